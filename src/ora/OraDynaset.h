#pragma once

#include "ora/OraFields.h"
#include "ora/OraPtr.h"
#include "ora/core/OraRowCache.h"
#include "ora/core/OraError.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <vector>

class OraCall;
class OraCursor;
struct OraBind;

// The result set of a query. Rows come from the server in batches as the caller moves on:
// opening costs one batch, RecordCount and MoveLast fetch the rest. Rows already fetched
// stay for moving back (not with option 8, no cache). Row numbers count from 1.
class OraDynaset : public std::enable_shared_from_this<OraDynaset> {
public:
    static constexpr int kFetchBatch = 256;

    // heldByParameter: the rows of a REF CURSOR parameter, which holds the database weakly.
    OraDynaset(OraDatabasePtr db, QString sql, int options, std::shared_ptr<OraCursor> cursor, bool heldByParameter = false);
    ~OraDynaset();

    // EOF is a macro of the C library, hence the Is.
    bool IsEOF() const { return m_eof; }
    bool IsBOF() const { return m_bof; }
    bool BOF() const { return m_bof; }

    void MoveFirst();
    void MoveNext();
    void MovePrevious();
    void MoveLast();
    // Moves to row n; past the last row the dynaset stands at EOF, below 1 at BOF.
    void MoveTo(qint64 row);
    void dbmovefirst() { MoveFirst(); }
    void dbmovenext() { MoveNext(); }
    void dbmoveprevious() { MovePrevious(); }
    void dbmovelast() { MoveLast(); }

    // The current row's number, from 1; 0 at BOF, RecordCount + 1 at EOF.
    qint64 RowPosition() const;
    // Fetches every remaining row; the count of row numbers, a deleted row's included.
    qint64 RecordCount();
    // Rows fetched from the server so far.
    qint64 FetchedCount() const { return m_fetchedTotal; }

    OraFields& Fields() { return m_fields; }
    const QString& SQL() const { return m_sql; }
    int Options() const { return m_options; }
    OraDatabasePtr Database() const { return m_db ? m_db : m_parent.lock(); }

    // Changing rows (not for read-only results or results that are not of one table):
    // Edit / AddNew, set field values, then Update; Delete removes the current row and moves
    // on to the next. The other rows keep their numbers: moving skips a deleted row, and
    // MoveTo a deleted row's number stands on the next row there is.
    // Updatable when the rows carry their ROWID and at least one column is a column of the
    // table as it stands; an expression's column is read-only (ORA-01733 when set).
    bool Updatable() const;
    bool ColumnUpdatable(int column) const;
    // The table's column a change of the field writes; empty for a read-only one.
    QString SourceColumn(int column) const;
    void Edit();
    void AddNew();
    void Update();
    void CancelUpdate();
    void Delete();
    // Runs the query again and stands on its first row.
    void Refresh();
    // 0 none, 1 Edit, 2 AddNew.
    int EditMode() const { return m_editMode; }

    // For the database: the rows of a call with its own binds. Refresh runs it again with
    // them, and failures leave the database's last error alone.
    void KeepCall(const OraCall& call);

    // For OraField.
    OraValue CurrentValue(int column) const;
    // CurrentValue (column).ToInvariantString () of a NULL, a whole number or a text, with no
    // value made on the way; false for a value of another kind.
    bool CurrentPlainText(int column, QString& out) const;
    void SetPendingValue(int column, const OraValue& v);

private:
    bool EnsureRow(qint64 index); // true when the 0-based row index has been fetched
    bool IsDeleted(qint64 index) const { return !m_deleted.isEmpty() && m_deleted.contains(index); }
    // The first row at index or after it that is not deleted, fetching as needed; -1 none.
    qint64 LiveRowFrom(qint64 index);
    void StandOn(qint64 index); // a live row's index, or -1 for EOF
    void FetchMore();
    void Open(std::shared_ptr<OraCursor> cursor);
    [[noreturn]] void Fail(const OraError& e) const;
    // The current row's value from the cache.
    OraValue CachedValue(int column) const;

    OraDatabasePtr Db() const; // raises when a result held by a parameter outlived its database
    std::unique_ptr<OraCursor> RunRowStatement(const QString& sql, QVector<OraBind>& binds);
    std::unique_ptr<OraCall> m_call; // of a call with its own binds
    OraDatabasePtr m_db;
    // A REF CURSOR's rows live in a parameter of the database: they hold it weakly.
    std::weak_ptr<OraDatabase> m_parent;
    QString m_sql;
    int m_options;
    std::shared_ptr<OraCursor> m_cursor;
    OraFields m_fields;
    OraRowCache m_rows; // fetched rows; with no cache only the current batch
    qint64 m_firstCached = 0;           // row index of m_rows[0]
    qint64 m_fetchedTotal = 0;
    bool m_exhausted = false;
    qint64 m_pos = -1; // 0-based current row; -1 BOF
    bool m_eof = true;
    bool m_bof = true;
    int m_editMode = 0;
    QSet<qint64> m_deleted; // 0-based indexes of rows this dynaset deleted
    QVector<OraValue> m_pending;
    QVector<bool> m_changed;
    // Updatable results carry the ROWID in a hidden last column.
    int m_rowidColumn = -1;
    QString m_table;
    QString m_rowidName;
    QStringList m_sources; // by visible column: the table's column it writes, or empty
    int m_visibleColumns = 0;
    std::vector<bool> m_strip; // by visible column: its texts come without trailing blanks
};
