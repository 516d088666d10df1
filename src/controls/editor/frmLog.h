#pragma once

#include <QDialog>

class rtCM;

// Shows the program's debug log in a plain editor; it never writes the log.
class frmLog : public QDialog {
    Q_OBJECT
public:
    static frmLog* Get();
    rtCM* rtCM1 = nullptr;
    // Loads the log into the editor and shows the window without blocking.
    void ShowLog(QWidget* owner = nullptr);
    static QString LogPath();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    frmLog();
};
