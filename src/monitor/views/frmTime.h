#pragma once

#include <QDialog>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// "Select Time": the start and end of a custom window of the session history, each a date
// and an hour, minute and second stepped by up-downs. After OK the two ends read
// "YYYY/MM/DD HH:MI:SS"; the dialog is hidden, not destroyed, so the next opening shows them.
class frmTime : public QDialog {
    Q_OBJECT
public:
    explicit frmTime(QWidget* parent = nullptr);

    // 1 after OK with an end not before the start, 0 after Cancel or the title bar's close.
    int rtn = 0;
    QString gStarttime, gEndTime;

    // Shows the dialog modally; rtn tells how it ended.
    int Show();
    void OkClick();
    void CancelClick();

    QLabel* Label1;
    QLabel* Label2;
    QDateEdit* dpStart;
    QDateEdit* dpEnd;
    QLineEdit *txtHr, *txtMin, *txtSec, *txtHr1, *txtMin1, *txtSec1;
    QSpinBox *udHr, *udMin, *udSec, *udHr1, *udMin1, *udSec1;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    // "00" before the number, the last two characters kept.
    static QString TwoDigits(int value);

    // The title bar's close and Escape: as Cancel.
    void reject() override;
};
