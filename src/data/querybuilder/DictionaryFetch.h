#pragma once

#include "ora/OraPtr.h"

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

class QWidget;
class WorkerThread;

// One dictionary query of the builder: the values are bound on the database object, the
// statement runs and every row is read on the worker while the builder waits with the
// event loop running and takes no input; the binds are removed afterwards.
struct DictionaryFetch {
    using Binds = QVector<QPair<QString, QString>>;

    bool ran = false; // false: the worker was busy, nothing was sent
    bool ok = false;
    QString error;           // the server's text
    QStringList values;      // the first field of every row, as display text
    OraDynasetPtr dynaset;   // the statement's dynaset, kept for the host

    static DictionaryFetch Run(WorkerThread& worker, const OraDatabasePtr& db, const QString& sql,
                               const Binds& binds, QWidget* waiting);
};
