#include "monitor/MonitorDialog.h"

#include <QCloseEvent>

MonitorDialog::MonitorDialog(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
}

int MonitorDialog::ShowModal()
{
    // A modeless showing would not turn modal by exec alone.
    if (isVisible())
        hide();
    setWindowModality(Qt::ApplicationModal);
    exec();
    setWindowModality(Qt::NonModal);
    return rtn;
}

void MonitorDialog::CancelRequest()
{
    rtn = 0;
    hide();
}

void MonitorDialog::reject() { CancelRequest(); }

void MonitorDialog::closeEvent(QCloseEvent* event)
{
    event->ignore();
    CancelRequest();
}
