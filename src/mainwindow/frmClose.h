#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;
class QRadioButton;
class ucFrame;

// The question a window with several tabs asks when it closes. It only records the
// choice: rtn is 1 after OK, 0 after Cancel, and the option buttons tell which close.
// OK and Cancel hide it, so the caller reads it afterwards and the next show reuses it.
class frmClose : public QDialog {
    Q_OBJECT
public:
    explicit frmClose(QWidget* parent = nullptr);

    // The one dialog of the program.
    static frmClose* Get();

    int rtn = 0;
    QRadioButton* Option1;
    QRadioButton* Option2;
    QRadioButton* Option3;
    QCheckBox* chkDefault;
    QCheckBox* chkNoAsk;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;
    ucFrame* Frame1;

    // 1, 2 or 3: the option selected.
    int SelectedOption() const;

public slots:
    void cmdOk_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};
