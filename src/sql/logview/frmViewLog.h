#pragma once

#include <QDialog>

class ucLog;

// "VOR Urezaderu Execution Logs": one instance; shown again from the menu or the status
// bar while open, it comes to the front without loading the list again.
class frmViewLog : public QDialog {
    Q_OBJECT
public:
    static frmViewLog* Get();
    static frmViewLog* Current();
    // Without blocking (menu, status bar), or modal (the options' "..." button).
    static void ShowViewer(QWidget* owner, bool modal);

    ucLog* ucLog1 = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    frmViewLog();
};
