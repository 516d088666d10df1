#pragma once

#include "ora/OraPtr.h"

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

// One query of the Top SQL window and its panel, run on the window's worker: every row read
// as display text there, so the widgets only fill what came back.
struct SqlAreaFetch {
    QStringList fields;
    QVector<QStringList> rows;
    bool failed = false;
    QString error; // the server's text, or else the failure's description

    using Binds = QVector<QPair<QString, QString>>;
    // A worker's form: the binds (input text values) go with the statement and touch nothing
    // of the database; maxRows 0 reads every row.
    static SqlAreaFetch Run(const OraDatabasePtr& db, const QString& sql, const Binds& binds, int maxRows = 0);
};
