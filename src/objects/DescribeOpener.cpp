#include "objects/DescribeOpener.h"

#include "common/DialogOpeners.h"
#include "common/MainWindowHost.h"
#include "common/ObjectKinds.h"
#include "common/SqlScan.h"
#include "objects/DescribeTarget.h"
#include "objects/DetailPanelFactory.h"
#include "objects/frmDescObj.h"
#include "ora/OraDatabase.h"
#include "ora/core/OraError.h"
#include "platform/Dialogs.h"
#include "platform/WaitCursor.h"

#include <QCoreApplication>
#include <QPointer>

#include <exception>

DialogRequest DescribeOpener::Connection(const OraSessionPtr& session, const OraDatabasePtr& database,
                                         const QString& servername, const QString& username,
                                         const QString& password, int colorIndex, bool selectAnyTable)
{
    DialogRequest r;
    r.session = session;
    r.database = database;
    r.servername = servername;
    r.username = username;
    r.password = password;
    r.colorIndex = colorIndex;
    r.selectAnyTable = selectAnyTable;
    return r;
}

QString DescribeOpener::Open(const DialogRequest& request, const QString& synOwner, const QString& synObject)
{
    // A window without its opener's connection could only stay empty.
    if (!request.database)
        return QStringLiteral("Not connected.");
    const int kind = GetObjectTypeIndex(request.objectType);
    // A kind whose panel is not there would only give an empty window.
    if (kind < 0 || !DetailPanelFactory::Has(kind))
        return QStringLiteral("Describe object type ") + request.objectType + QStringLiteral(" is  not supported!");
    WaitCursor wait;
    try {
        MainWindowHost* host = MainWindowHost::Get();
        QPointer<frmDescObj> w = new frmDescObj(host ? host->Frame() : nullptr);
        w->oraDatabase = request.database;
        w->oraSession = request.session;
        w->username = request.username;
        w->servername = request.servername;
        w->password = request.password;
        w->sUser = request.schema;
        w->sObject = request.names.section(QLatin1Char('\t'), 0, 0);
        w->isSelectAnyTable = request.selectAnyTable;
        w->ColorIndex = request.colorIndex;
        bool syn = !synOwner.isEmpty() || !synObject.isEmpty();
        w->InitObjects(kind, syn, synOwner, synObject);
        w->show();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (w)
            w->DescObject();
    } catch (const OraError& e) {
        return e.Description();
    } catch (const std::exception& e) {
        return QString::fromStdString(e.what());
    }
    return QString();
}

QString DescribeOpener::ShowDescribeObject(const DialogRequest& request)
{
    const QString error = Open(request);
    if (!error.isEmpty())
        Dialogs::Get().MsgBox(error, Mb::OKOnly);
    return error;
}

QString DescribeOpener::DescribeObjectByName(const DialogRequest& request, const QString& text, int caret,
                                             const QString& name, QWidget* parent)
{
    QString error;
    {
        WaitCursor wait;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        try {
            if (!request.database)
                throw OraError::Program(QStringLiteral("Not connected."));
            const DescribeTarget t
                = DescribeTarget::Find(request.database, request.username, name.isEmpty() ? GetWordAt(text, caret) : name);
            error = t.error;
            if (error.isEmpty()) {
                DialogRequest r = request;
                r.schema = t.owner;
                r.names = t.name;
                r.objectType = t.type;
                error = Open(r);
            }
        } catch (const OraError& e) {
            error = e.Description();
        } catch (const std::exception& e) {
            error = QString::fromStdString(e.what());
        }
    }
    if (!error.isEmpty())
        Dialogs::Get().MsgBox(error, Mb::OKOnly, QString(), parent);
    return error;
}

void DescribeOpener::Register()
{
    DialogOpeners::Register(QStringLiteral("ShowDescribeObject"),
                            [](const DialogRequest& r) { ShowDescribeObject(r); });
    // For windows that know an object's name only ("OWNER.NAME" in names).
    DialogOpeners::Register(QStringLiteral("DescribeObjectByName"),
                            [](const DialogRequest& r) { DescribeObjectByName(r, QString(), 0, r.names); });
}
