#pragma once

#include "dba/security/ChangeScript.h"

#include <QString>
#include <QVector>

// One tablespace of a user's quota list: the state shown and the state loaded.
struct QuotaRow {
    enum Loaded { Unchecked = 0, Checked = 1, FromTemplate = -1 };
    QString tablespace;
    bool unlimited = false;
    int loadedCheck = Unchecked; // FromTemplate: a copy's quota, scripted whatever it shows
    QString quota;               // as typed, written unchanged
    QString loadedQuota;
};

// A user's tablespace quotas as the Quota tab and the DDL script write them, and the edits
// of a quota row. Byte counts are 64-bit: a quota of 2 GB and more loads like any other.
class QuotaClauses {
public:
    // The tab's text of DBA_TS_QUOTAS.MAX_BYTES: whole megabytes above 1024K, else whole
    // kilobytes, else the bytes, so that a copy writes back a size the server takes.
    // "" for an empty value or one that is no number.
    static QString PanelText(const QString& maxBytes);
    // The script's: whole kilobytes, else the bytes; "UNLIMITED" for -1.
    static QString ScriptText(const QString& maxBytes);

    // A row as DBA_TS_QUOTAS gives it (maxBytes "" for a tablespace without quota).
    static QuotaRow Load(const QString& tablespace, const QString& maxBytes, bool asNew);
    static bool Changed(const QuotaRow& row);
    // A click on "Unlimited": unchecking leaves the quota "0".
    static void ToggleUnlimited(QuotaRow& row);
    // The end of an edit: an empty text keeps the quota; a quota typed is not unlimited.
    static void Commit(QuotaRow& row, const QString& text);
    // " QUOTA ... ON "T" " of a changed row, "" for none.
    static QString Clause(const QuotaRow& row);
    // The one ALTER USER of every changed row, in the rows' order; empty when none changed.
    static ScriptSection Statement(const QString& user, const QVector<QuotaRow>& rows);
};
