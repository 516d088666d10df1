#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// A general message window with Yes, No, Cancel and OK; its buttons only close it, and the
// title bar offers no close button, so a button is the only way out.
class frmMsgBox : public QDialog {
    Q_OBJECT
public:
    static frmMsgBox* Get();

    QLabel* lblMsg = nullptr;
    QPushButton* cmdYes = nullptr;
    QPushButton* cmdNo = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdOk = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    frmMsgBox();
    void Reset();
};
