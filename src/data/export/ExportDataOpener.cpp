/*
 * Registers an opener under the name frmExportData that fills the export dialog from the request,
 * resets it and shows it non-modally over the main window.
 */
#include "data/export/ExportDataOpener.h"

#include "common/DialogOpeners.h"
#include "common/MainWindowHost.h"
#include "data/export/frmExportData.h"

void RegisterExportDataOpener()
{
    DialogOpeners::Register(QStringLiteral("frmExportData"), [](const DialogRequest& r) {
        frmExportData* dlg = frmExportData::Get();
        dlg->oraDatabase = r.database;
        dlg->SelectTab(r.extra);
        dlg->sUser = r.username.toUpper();
        dlg->ShowObjectFrame(true);
        dlg->sType.clear();
        dlg->sObject.clear();
        dlg->InitObject(r.servername, r.username);
        dlg->Reset();
        MainWindowHost* host = MainWindowHost::Get();
        QWidget* owner = host ? host->Frame() : nullptr;
        // Without the flags, setParent would embed the dialog as a child widget. Reparenting also
        // hides it, so show must come after.
        if (owner && dlg->parentWidget() != owner)
            dlg->setParent(owner, dlg->windowFlags() | Qt::Dialog);
        dlg->setModal(false);
        dlg->show();
        dlg->raise();
        dlg->activateWindow();
    });
}
