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

    // Binds (removed first, added as input) are set on the calling thread, before the worker
    // starts; maxRows 0 reads every row.
    static void Bind(const OraDatabasePtr& db, const QVector<QPair<QString, QString>>& binds);
    static SqlAreaFetch Run(const OraDatabasePtr& db, const QString& sql, int maxRows = 0);
};
