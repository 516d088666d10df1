#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

// Oracle's column rules on a table of the demo instance, as triggers SQLite runs before each
// row is written: a text into a NUMBER (ORA-01722), a number past NUMBER(p, s) (ORA-01438), a
// text past VARCHAR2(n) or CHAR(n) (ORA-12899), NULL in a primary key (ORA-01400), and a
// composite unique key with some NULLs, which the server compares on its other columns (ORA-00001).
class EmbeddedColumnRules {
public:
    // tvk_column_check(value, type, owner, table, column), which the triggers call, and
    // ora_fit(value, type): the value as a column of the type keeps it (NUMBER(p, s) rounded
    // to its scale, CHAR(n) padded, a text in a NUMBER made a number), for the statements that write.
    // tvk_default_text(dflt_value): a DEFAULT the engine keeps fitted, as it was written.
    static void Register(sqlite3* db);
    // Whether ora_fit can change a value written to a column so declared (a NUMBER, a CHAR),
    // so that the statements that write wrap their values in it.
    static bool Fits(const QString& declared);
    // Whether a column so declared is VARCHAR2 text, which ora_fit leaves as it is but for a
    // number, kept as Oracle prints it (.25, not 0.25).
    static bool IsVaryingText(const QString& declared);
    // Whether the triggers check a column so declared (a NUMBER, a text, a CHAR).
    static bool Checked(const QString& declared);
    // An INSERT ... VALUES may apply its table's rules in its own values, as
    // tvk_column_rule(value, type, token, k, flags) for columns[k] of types[k]; the row's first
    // value too large is raised after its other values, as the trigger would. True when the
    // table's rules are exactly those checks (no other trigger, no key rule), so that the
    // statement may be prepared without the table's triggers; the calls then name their
    // columns. Otherwise they fit as ora_fit does and leave the checks to the triggers.
    static bool Folded(sqlite3* db, const QString& database, const QString& table, int token, const QStringList& columns,
                       const QStringList& types);
    // The calls of that statement fit as ora_fit does, for a run with the triggers.
    static void Unfold(sqlite3* db, int token);
    // (Re)makes the triggers of a table after its CREATE or ALTER; database is where it is kept.
    static void Install(sqlite3* db, const QString& database, const QString& owner, const QString& table);
    // Drops them before a change they would stand in the way of (a column dropped, the table
    // renamed); Install makes them again for the table as it is after.
    static void Remove(sqlite3* db, const QString& database, const QString& table);
    // The name of the key (primary or unique) an index of a table stands for, as the server
    // names it: the CONSTRAINT name the table's text gives, else SYS_C and a number of the
    // table's; an index made by CREATE INDEX keeps its own. An empty index is a rowid key.
    // Registered as tvk_key_name(sql, rowid, index) for the dictionary.
    static QString KeyName(const QString& tableSql, qint64 tableRowId, const QString& index);
    // The name of foreign key id of a table that has count of them (SQLite numbers them from
    // the last declared): the CONSTRAINT name its text gives, else SYS_C and a number of the
    // table's. Registered as tvk_fk_name(sql, rowid, id, count).
    static QString ForeignKeyName(const QString& tableSql, qint64 tableRowId, int id, int count);
    // DEFERRABLE (DEFERRABLE or NOT DEFERRABLE) or DEFERRED (DEFERRED or IMMEDIATE) of that
    // foreign key. Registered as tvk_fk_part(sql, id, count, part).
    static QString ForeignKeyPart(const QString& tableSql, int id, int count, const QString& part);
    // The CONSTRAINT name a table's text gives the NOT NULL of a column; empty when none.
    // Registered as tvk_not_null_name(sql, column).
    static QString NotNullName(const QString& tableSql, const QString& column);
    // Whether a condition names the column. Registered as tvk_names_column(condition, column).
    static bool NamesColumn(const QString& condition, const QString& column);
};
