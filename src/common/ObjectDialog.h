#pragma once

#include "ora/OraPtr.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class WorkerThread;

// What the main window sets on a CREATE or assign dialog that it opens on a session of the
// dialog's own: the schema, the session pair, then InitObject with (server, user) or, with
// an extra argument (the table to index, the assign mode), (extra, server, user).
class ObjectDialog {
public:
    virtual ~ObjectDialog() = default;
    virtual QWidget* Form() = 0;
    // The caption the dialog opens with ("Create Table"); its session is named after it.
    virtual QString Caption() const = 0;
    virtual void InitObject(const QStringList& arguments) = 0;

    // Runs one statement on oraDatabase, on the given worker when there is one (the window
    // stays live): "" when it ran, else the server's text or, when the server gave none,
    // the failure's own description. An empty text (after trimming) is not sent and is
    // refused as a failure.
    QString GetRecordSet(const QString& statement, WorkerThread* worker = nullptr);

    QString sUser;
    OraSessionPtr oraSession;
    OraDatabasePtr oraDatabase;
    OraDynasetPtr sqldynaset; // the last look-up's result
};

// The dialogs by their class name ("frmCreateTable"); each dialog's folder registers its
// own at start-up. A name with no factory makes no dialog.
namespace ObjectDialogs {
using Factory = std::function<ObjectDialog*()>;
void Register(const QString& name, Factory factory);
void Unregister(const QString& name);
bool Has(const QString& name);
ObjectDialog* Create(const QString& name);
} // namespace ObjectDialogs
