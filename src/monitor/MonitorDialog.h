#pragma once

#include <QDialog>

class QLayout;
class QPushButton;

// A dialog of the monitor: one instance for the program's life, hidden rather than closed,
// without a close button, so that it ends only through its own buttons; Escape and the window
// manager's close act as its cancel button. rtn holds the outcome of the last showing
// (1 accepted, 0 cancelled).
class MonitorDialog : public QDialog {
    Q_OBJECT
public:
    explicit MonitorDialog(QWidget* parent = nullptr);

    int rtn = 0;

    // Shows the dialog modally, also when it is already shown modeless, and returns rtn.
    int ShowModal();

protected:
    // The dialog's two buttons at its bottom right, left and right as named; the row to add.
    QLayout* ButtonRow(QPushButton*& left, const QString& leftText, QPushButton*& right, const QString& rightText);
    // What Escape and a close request do: by default rtn = 0 and hide.
    virtual void CancelRequest();
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
};
