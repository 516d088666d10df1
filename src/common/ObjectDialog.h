#pragma once

#include "ora/OraPtr.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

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

    QString sUser;
    OraSessionPtr oraSession;
    OraDatabasePtr oraDatabase;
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
