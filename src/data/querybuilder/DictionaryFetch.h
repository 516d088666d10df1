#pragma once

#include "ora/OraPtr.h"

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

class QWidget;
class WorkerThread;

// One dictionary query of the builder: the statement takes its values with it, runs after
// what the worker was asked before, and every row is read on the worker while the builder
// waits with the event loop running; the user's input to the builder comes after it.
struct DictionaryFetch {
    using Binds = QVector<QPair<QString, QString>>;

    bool ran = false; // false: no answer came (the worker went away during the wait)
    bool ok = false;
    QString error;           // the server's text
    QStringList values;      // the first field of every row, as display text
    OraDynasetPtr dynaset;   // the statement's dynaset, kept for the host

    static DictionaryFetch Run(WorkerThread& worker, const OraDatabasePtr& db, const QString& sql,
                               const Binds& binds, QWidget* waiting);
};
