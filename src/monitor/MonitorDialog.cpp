#include "monitor/MonitorDialog.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>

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

QLayout* MonitorDialog::ButtonRow(QPushButton*& left, const QString& leftText, QPushButton*& right, const QString& rightText)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    left = new QPushButton(leftText, this);
    right = new QPushButton(rightText, this);
    row->addWidget(left);
    row->addWidget(right);
    return row;
}
