#include "plsql/ProcWindowKinds.h"

#include "common/CodeTemplates.h"
#include "common/ColorThemes.h"
#include "common/DialogOpeners.h"
#include "common/MainWindowHost.h"
#include "common/WindowKinds.h"
#include "platform/Dialogs.h"
#include "platform/WaitCursor.h"
#include "plsql/ProcWindowTexts.h"
#include "plsql/frmProcBuilder.h"

void RegisterProcWindowKinds()
{
    WindowKinds::Register(QStringLiteral("ProWin"), [] { return static_cast<ChildWindow*>(new frmProcBuilder); });
    DialogOpeners::Register(QStringLiteral("CreateProcWin"), [](const DialogRequest& r) {
        try {
            WaitCursor wait;
            const QString skeleton = GetObjectTemplate(r.username, r.objectType);
            auto* w = new frmProcBuilder;
            // The connection comes first, so that loading the window finds it.
            w->SetConnection(r.session, r.database, r.dynaset, r.servername, r.username, r.password);
            w->SetText(skeleton);
            w->ResizeObjects();
            ColorThemes::SetFormColor(w, -1, true);
            w->Show();
            if (MainWindowHost* host = MainWindowHost::Get())
                host->AddMenu(w, ProcWindowTexts::CreatedText(r.username, r.servername));
        } catch (const std::exception& e) {
            Dialogs::Get().MsgBox(QString::fromUtf8(e.what()));
        }
    });
}
