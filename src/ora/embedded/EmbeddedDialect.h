#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// The small token-level rewrite from the Oracle dialect the programs send to SQLite's:
// SYSDATE, SYSTIMESTAMP, USER, ROWNUM, MINUS, sequence NEXTVAL/CURRVAL, q-quoted texts,
// identifiers holding "#", schema qualifiers (the user's own schema is SQLite's main),
// and bind placeholders in upper case. Offsets of the result map back to the input.
class EmbeddedDialect {
public:
    struct Result {
        QString sql;
        QVector<QPair<int, int>> offsets; // (offset in sql, offset in the input), ascending
        // A ROWNUM limit on a grouped or aggregated query: SQLite's LIMIT would count the
        // groups, not the rows, so such a statement is refused rather than answered wrongly.
        bool unsupportedRownum = false;
        // The tables of other schemas the statement names with their owner, "OWNER.TABLE".
        QSet<QString> qualified;
        // A query's columns as Oracle describes them ("NUMBER(8,2)", "CHAR(3)"), where the
        // front end knows more than the engine's declared types; empty where it does not.
        QStringList columnTypes;
        // A query translated for update whose rows are those of one table: that table
        // ("OWNER"."TABLE" or "TABLE", synonyms followed) and, for each column of the result,
        // the table's column it selects as it stands (empty for an expression); sql then
        // carries each row's ROWID after those columns. Empty for any other statement.
        QString updateTable;
        QStringList updateColumns;
        // An INSERT ... VALUES that applies its table's column rules in its own values
        // (EmbeddedColumnRules::Folded): token names the statement to those calls; the table
        // is in the given SQLite database; each call k writes columns[k] of types[k].
        struct FoldedRules {
            int token = 0;
            QString database, table;
            QStringList columns, types;
        } rules;
        // The input position that an offset of sql came from.
        int OriginalPosition(int rewritten) const;
    };
    // ownSchema: the logged-on user; schemas: every schema the connection attached.
    static Result Rewrite(const QString& input, const QString& ownSchema, const QStringList& schemas);
    // A quoted placeholder (:"Name") as SQLite gets it, and back: the server's name for
    // SQLite's, and whether it matches case-sensitively.
    static QString QuotedBindName(const QString& name);
    static QString BindNameOf(const QString& sqliteName, bool& caseSensitive);
    // A form that SQLite would run and the server refuses, with the server's error.
    struct Refusal {
        int code;
        QString text;
        int position;
    };
    static std::optional<Refusal> ForeignForm(const QString& input);
    // The first word, upper-cased.
    static QString FirstWord(const QString& sql);
};
