#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

// A Yes/No question that offers "Do not ask me anymore.". No has the focus, so Enter
// answers No; closing the window counts as No.
class frmYesNo : public QDialog {
    Q_OBJECT
public:
    explicit frmYesNo(QWidget* parent = nullptr);

    QLabel* lbText;
    QCheckBox* chkNoAskMe;
    QPushButton* cmdNo;
    QPushButton* cmdYes;
    // 1 after Yes, 0 after No or the close box.
    int rtn = 0;

protected:
    void showEvent(QShowEvent* e) override;
};

// Asks unless dontAsk is already set (then answers Yes at once). A Yes with the box ticked
// sets dontAsk, so the caller is not asked again; a No is always asked again.
bool AskYesNoOnce(const QString& caption, const QString& text, bool& dontAsk, QWidget* owner = nullptr);
