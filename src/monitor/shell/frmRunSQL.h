#pragma once

#include "ora/OraPtr.h"

#include <QString>

#include <functional>

class frmPerfMain;

// The views' query runner: one statement on the monitor's database, on the main window's
// worker while the window stays live (at once in debug mode), with the refresh timer paused
// meanwhile. A refresh that fell due runs when the statement has ended: at once, or, while a
// view has greyed the window out for its load, right after that load.
class frmRunSQL {
public:
    explicit frmRunSQL(frmPerfMain& main) : m_main(main) {}

    OraDatabasePtr SQLoraDatabase;
    // The rows of the last successful statement with flag 0; the caller drops them when read.
    OraDynasetPtr SQLsqldynaset;

    // Flag 0 opens a read-only query into SQLsqldynaset, 1 executes, any other runs nothing.
    // "" on success, else the server's text (or the failure's own); a failure keeps the
    // previous rows. A row limit of 0 or more fetches only the rows a view will read (and the
    // one after them), not the whole result.
    QString GetRecordSet(const QString& sql, int flag, qint64 rowLimit = -1);
    // Work of several calls on the monitor's database, run the same way as one statement;
    // "" or the failure's text.
    QString Run(const std::function<void(const OraDatabasePtr& db)>& work);
    // Drops the parameters bound on the database, and the database and rows.
    void Unload();
    // The main window whose database and timer this runner uses; it owns the views' windows.
    frmPerfMain& Main() const { return m_main; }

private:
    frmPerfMain& m_main;
};
