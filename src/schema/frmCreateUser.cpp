#include "schema/frmCreateUser.h"

#include "common/DisplayRoutines.h"
#include "common/MainWindowHost.h"
#include "ora/OraDatabase.h"
#include "platform/Twips.h"
#include "schema/CreateDialogFrame.h"
#include "schema/ModalWindow.h"
#include "schema/SecurityEditorPanels.h"

#include <QCloseEvent>
#include <QPointer>

frmCreateUser::frmCreateUser(const QString& kind, UserEditorPanel* editor, QWidget* parent)
    : SecurityWindow(parent), ucUser1(editor ? editor : SecurityEditorPanels::NewUserEditor(this)), m_kind(kind)
{
    const bool user = kind == QLatin1String("USER");
    setObjectName(user ? QStringLiteral("frmCreateUser") : QStringLiteral("frmCreateRole"));
    setWindowTitle(Caption());
    if (ucUser1 && ucUser1->Widget())
        ucUser1->Widget()->setParent(this);
    if (user) {
        resize(Twips::ToPixelsX(11775), Twips::ToPixelsY(8175));
    } else {
        m_centreOnOwner = true;
        // a fixed border
        setFixedSize(Twips::ToPixelsX(11520), Twips::ToPixelsY(7125));
        setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    }
}

frmCreateUser::~frmCreateUser() = default;

QString frmCreateUser::Caption() const
{
    return m_kind == QLatin1String("USER") ? QStringLiteral("Create User") : QStringLiteral("Create Role");
}

void frmCreateUser::Register()
{
    for (const char* kind : {"USER", "ROLE"}) {
        const QString k = QString::fromLatin1(kind);
        CreateDialogFrame::RegisterDialog(k == QLatin1String("USER") ? QStringLiteral("frmCreateUser") : QStringLiteral("frmCreateRole"),
                                          [k] { return new frmCreateUser(k); }, false);
    }
}

void frmCreateUser::InitObject(const QStringList& arguments)
{
    if (!ucUser1)
        return;
    // each step on its own: the window opens even when preparing the editor fails
    const auto step = [](const auto& f) {
        try {
            f();
        } catch (const std::exception&) {
        }
    };
    step([&] { ucUser1->SetDatabase(oraDatabase); });
    step([&] { ucUser1->InitObject(m_kind, QStringLiteral("NEW")); });
    if (!arguments.value(2).isEmpty())
        step([&] { ucUser1->CopyUser(arguments.value(2)); });
    step([&] {
        if (oraDatabase)
            setWindowTitle(oraDatabase->Connect() + u'@' + oraDatabase->DatabaseName() + QStringLiteral(" - ") + Caption());
    });
}

frmCreateUser* frmCreateUser::Shared(const QString& kind)
{
    static QPointer<frmCreateUser> user, role;
    QPointer<frmCreateUser>& w = kind == QLatin1String("USER") ? user : role;
    if (!w) {
        MainWindowHost* host = MainWindowHost::Get();
        w = new frmCreateUser(kind, nullptr, host ? host->Frame() : nullptr);
    }
    return w;
}

void frmCreateUser::ShowShared(const QString& kind, const OraDatabasePtr& db, const QString& asUser)
{
    frmCreateUser* w = Shared(kind);
    w->oraSession.reset();
    w->oraDatabase = db;
    w->InitObject({QString(), QString(), asUser});
    DisplayRoutines::ApplyActiveFormColor(w);
    ModalWindow::Run(w);
}

void frmCreateUser::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (ucUser1 && ucUser1->Widget())
        ucUser1->Widget()->setGeometry(rect());
}
