#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// A table's CREATE TABLE text as the engine keeps it, read into its columns and constraints,
// each with where it stands in the text. The engine reads keys, foreign keys, CHECKs and NOT
// NULLs from this text alone, so a constraint is added, named or taken out by changing it; the
// edits leave every other character where it was.
class EmbeddedTableText {
public:
    enum class Kind { PrimaryKey, Unique, ForeignKey, Check, NotNull };
    struct Constraint {
        Kind kind = Kind::Check;
        QString name;          // its CONSTRAINT name as the dictionary holds it; empty without one
        QStringList columns;   // as the text names them (a column's own: that column)
        int from = 0, to = 0;  // the clause with its CONSTRAINT name; to is where the next begins
        int nameFrom = -1, nameTo = -1; // the name's characters, -1 without one
        int column = -1;       // the column whose definition holds it; -1 after the columns
        int item = 0;          // the entry of the column list it belongs to
        QString refTable;      // a foreign key's parent, as written (no owner: the engine has none)
        QStringList refColumns;
        QString onDelete;      // CASCADE, SET NULL, ...; empty when the text gives none
        bool deferrable = false, deferred = false;
        int conditionFrom = 0, conditionTo = 0; // a CHECK's condition between its parentheses
    };
    struct Column {
        QString name;     // as written, without quotes
        bool quoted = false;
        int from = 0, to = 0; // its whole definition
        QString declared;
    };
    struct Edit {
        int from = 0, to = 0;
        QString text;
    };

    // nullopt for a text that is no CREATE TABLE with a column list.
    static std::optional<EmbeddedTableText> Read(const QString& sql);

    const QString& Text() const { return m_text; }
    const QVector<Column>& Columns() const { return m_columns; }
    const QVector<Constraint>& Constraints() const { return m_constraints; }
    // The column of that name (as the dictionary compares names); -1 when none.
    int ColumnIndex(const QString& name) const;
    // The primary and unique keys in the order the engine numbers their indexes from 1
    // (sqlite_autoindex_T_n): a key with the columns of an earlier one has no index of its own.
    QVector<int> IndexedKeys() const;
    // The constraints of a kind in the order declared (the engine's id of the i-th foreign
    // key is count - 1 - i).
    QVector<int> OfKind(Kind kind) const;
    QVector<int> ForeignKeys() const { return OfKind(Kind::ForeignKey); }
    QVector<int> Checks() const { return OfKind(Kind::Check); }
    // The primary key; -1 when the table has none.
    int PrimaryKey() const;

    // The dictionary's name of each constraint: its own, else the one made up for it from the
    // table's row in the schema (SYS_C and seven digits) as the dictionary views make them.
    // cids: each column's number in the engine's table_info, by upper-cased name.
    QStringList Names(qint64 tableRowId, const QHash<QString, int>& cids) const;

    // Edits of this text, applied together by Apply.
    Edit Named(int constraint, const QString& name) const;
    // The constraint taken out: a table constraint with the comma before it.
    Edit Removed(int constraint) const;
    // A table constraint after the last entry.
    Edit Appended(const QString& tableConstraint) const;
    // A clause added at the end of a column's definition.
    Edit AddedToColumn(int column, const QString& clause) const;
    static QString Apply(const QString& text, QVector<Edit> edits);

    // The generated names the engine would make for an index number and a foreign key id.
    static QString GeneratedKeyName(qint64 tableRowId, int indexNumber);
    static QString GeneratedForeignKeyName(qint64 tableRowId, int id);
    static QString GeneratedCheckName(qint64 tableRowId, int ordinal);
    static QString GeneratedNotNullName(qint64 tableRowId, int cid);

private:
    QString m_text;
    QVector<Column> m_columns;
    QVector<Constraint> m_constraints;
    int m_close = 0; // the column list's closing parenthesis
};
