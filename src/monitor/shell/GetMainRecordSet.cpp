#include "monitor/shell/GetMainRecordSet.h"

#include "monitor/shell/frmPerfMain.h"

#include <QPointer>

namespace {
QPointer<frmPerfMain> gMain;
}

QString GetMainRecordSet(const QString& sql, int flag)
{
    if (!gMain)
        return QStringLiteral("Not connected to a database.");
    return gMain->GetRecordSet(sql, flag);
}

void SetMainRecordSetWindow(frmPerfMain* window) { gMain = window; }
