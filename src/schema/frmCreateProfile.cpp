#include "schema/frmCreateProfile.h"

#include "common/DisplayRoutines.h"
#include "common/MainWindowHost.h"
#include "ora/OraDatabase.h"
#include "platform/Twips.h"
#include "schema/CreateDialogFrame.h"
#include "schema/ModalWindow.h"
#include "schema/SecurityEditorPanels.h"

#include <QCloseEvent>
#include <QPointer>

frmCreateProfile::frmCreateProfile(ProfileEditorPanel* editor, QWidget* parent)
    : SecurityWindow(parent), ucProfile1(editor ? editor : SecurityEditorPanels::NewProfileEditor(this))
{
    setObjectName(QStringLiteral("frmCreateProfile"));
    setWindowTitle(Caption());
    setFixedSize(Twips::ToPixelsX(7710), Twips::ToPixelsY(7470));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    if (ucProfile1) {
        if (ucProfile1->Widget())
            ucProfile1->Widget()->setParent(this);
        // the editor's own Close hides the window; one with a session of its own closes and
        // releases it
        ucProfile1->OnCloseWin([this] {
            if (oraSession)
                close();
            else
                hide();
        });
    }
}

frmCreateProfile::~frmCreateProfile() = default;

void frmCreateProfile::Register()
{
    CreateDialogFrame::RegisterDialog(QStringLiteral("frmCreateProfile"), [] { return new frmCreateProfile; }, false);
}

void frmCreateProfile::InitControls()
{
    if (!ucProfile1)
        return;
    ucProfile1->SetDatabase(oraDatabase);
    ucProfile1->ProfileMode(true);
}

void frmCreateProfile::InitObject(const QStringList& arguments)
{
    try {
        InitControls();
    } catch (const std::exception&) {
    }
    setWindowTitle(arguments.value(1) + u'@' + arguments.value(0) + QStringLiteral(" - ") + Caption());
}

frmCreateProfile* frmCreateProfile::Shared()
{
    static QPointer<frmCreateProfile> w;
    if (!w) {
        MainWindowHost* host = MainWindowHost::Get();
        w = new frmCreateProfile(nullptr, host ? host->Frame() : nullptr);
    }
    return w;
}

void frmCreateProfile::ShowShared(const OraDatabasePtr& db)
{
    frmCreateProfile* w = Shared();
    w->oraSession.reset();
    w->oraDatabase = db;
    w->InitControls(); // the caption stays the title
    DisplayRoutines::ApplyActiveFormColor(w);
    ModalWindow::Run(w);
}

void frmCreateProfile::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (ucProfile1 && ucProfile1->Widget())
        ucProfile1->Widget()->setGeometry(Twips::ToPixelsX(20), Twips::ToPixelsY(20), width() - Twips::ToPixelsX(60),
                                          height() - Twips::ToPixelsY(60));
}

void frmCreateProfile::closeEvent(QCloseEvent* e)
{
    if (MainWindowHost* host = MainWindowHost::Get())
        host->ResetButtons();
    SecurityWindow::closeEvent(e);
}
