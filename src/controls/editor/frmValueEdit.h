#pragma once

#include <QDialog>

class rtCM;
class QPushButton;

// The value editor: one window for the whole program that edits a text with Save and Close.
// ExitState is 1 after Save, otherwise 0.
class frmValueEdit : public QDialog {
    Q_OBJECT
public:
    static frmValueEdit* Get();

    rtCM* Text1 = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdClose = nullptr;
    int ExitState = 0;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    frmValueEdit();
    void Layout();
};
