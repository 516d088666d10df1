#include "TestWindows.h"

#include "common/MainWindowHost.h"
#include "common/WindowKinds.h"
#include "mainwindow/MDIForm1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHash>

TestChild::TestChild(const QString& kind, const QString& user, const QString& server)
{
    static const QHash<QString, QString> types = {
        {"SqlWin", "SQLform"},      {"SQLWIN", "SQLform"},    {"ProWin", "frmProcBuilder"}, {"DebWin", "frmDebug"},
        {"DatWin", "frmViewData"},  {"SesWin", "frmViewSess"}, {"TopSQL", "frmTopSQL"},     {"SrhObj", "frmViewAllObject"},
        {"Storage", "frmStorage"},  {"ObjWin", "frmViewObj"}, {"ParWin", "frmParameter"},   {"BinWin", "frmRecycle"},
        {"Security", "frmSecurity"}};
    formType = types.value(kind, QStringLiteral("TestChild"));
    gType = kind;
    username = user;
    servername = server;
    resize(400, 300);
}

bool TestChild::Invoke(const QString& name, const QVariantList& args)
{
    invoked << name;
    invokedArgs << args;
    return true;
}

QVariant TestChild::Property(const QString& name) const
{
    if (name == QLatin1String("GetCurrentFile"))
        return currentFile;
    return name == QLatin1String("EditorMode") ? editorMode : QVariant();
}

void TestChild::closeEvent(QCloseEvent* e)
{
    ++closeAsked;
    if (refuseClose) {
        e->ignore();
        return;
    }
    if (MainWindowHost* host = MainWindowHost::Get()) {
        host->ResetButtons();
        if (fidx > 0)
            host->DelTab(QString::number(fidx));
    }
    e->accept();
}

KindsRegistered::KindsRegistered(const QStringList& codes)
{
    for (const QString& code : codes) {
        if (WindowKinds::Has(code))
            continue;
        WindowKinds::Register(code, [code] { return static_cast<ChildWindow*>(new TestChild(code)); });
        m_added << code;
    }
}

KindsRegistered::~KindsRegistered()
{
    for (const QString& code : m_added)
        WindowKinds::Unregister(code);
}

void Pump()
{
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::unique_ptr<MDIForm1> LoadedFrame(int width, int height)
{
    auto form = std::make_unique<MDIForm1>();
    form->Load();
    form->resize(width, height);
    form->show();
    QApplication::setActiveWindow(form.get());
    return form;
}

TestChild* OpenChild(MDIForm1& form, const QString& kind, const QString& user)
{
    auto* child = new TestChild(kind, user);
    child->setAttribute(Qt::WA_DeleteOnClose);
    form.ShowChild(child);
    form.AddMenu(child, user + QStringLiteral("@DEMO"));
    Pump();
    return child;
}
