#pragma once

#include <QDialog>

#include <array>

class QLabel;
class QPushButton;

// The editor's Count All: words, lines and characters of the text and of the selection.
// Loaded once and hidden by Close, so the next count fills the same window.
class frmCountAll : public QDialog {
    Q_OBJECT
public:
    static frmCountAll& Instance();

    // Total words, lines, characters, characters without spaces, then the same four of
    // the selection; each written as "###,###,##0".
    void SetFigures(const std::array<qint64, 8>& figures);

    QLabel *lbW, *lbL, *lbC, *lbCN;
    QLabel *lbSelW, *lbSelL, *lbSelC, *lbSelCN;
    QPushButton* cmdClose;

private:
    frmCountAll();
};
