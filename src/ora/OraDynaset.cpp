#include "ora/OraDynaset.h"
#include "ora/OraCall.h"

#include "ora/OraDatabase.h"
#include "ora/OraRetiredCursors.h"
#include "ora/OraSession.h"
#include "ora/core/OraConnection.h"
#include "ora/core/OraCursor.h"
#include "ora/core/OraDateTimeValue.h"
#include "ora/core/OraError.h"
#include "ora/core/OraFetchedLob.h"
#include "ora/core/OraLob.h"
#include "ora/core/OraTypes.h"

namespace {
OraError NoCurrentRow()
{
    return OraError::Program(QStringLiteral("No current record"));
}
// A row added through a driver that did not give its row id back.
OraError NoRowId()
{
    return OraError::Program(QStringLiteral("The added row has no ROWID to find it by; refresh the result to change it"));
}
OraError RowLost()
{
    return OraError::Program(QStringLiteral("the row was changed or deleted by another session"));
}
bool IsCharacterType(int code)
{
    return code == OraType::Varchar2 || code == OraType::Char || code == OraType::Varchar
           || code == OraType::CharZ || code == OraType::NullTerminated;
}
} // namespace

OraDynaset::OraDynaset(OraDatabasePtr db, QString sql, int options, std::shared_ptr<OraCursor> cursor, bool heldByParameter)
    : m_sql(std::move(sql)), m_options(options)
{
    if (heldByParameter)
        m_parent = db;
    else
        m_db = std::move(db);
    Open(std::move(cursor));
}

OraDatabasePtr OraDynaset::Db() const
{
    if (m_db)
        return m_db;
    if (auto db = m_parent.lock())
        return db;
    throw OraError::Program(QStringLiteral("The database of this result is closed"));
}

OraDynaset::~OraDynaset()
{
    // A driver takes one call of a connection at a time, closing a cursor included: the
    // cursor goes under the session's lock, or waits for its next call when another thread
    // holds it.
    const OraDatabasePtr db = m_db ? m_db : m_parent.lock();
    if (!m_cursor || !db)
        return;
    OraCallMutex& lock = db->Session()->CallMutex();
    if (lock.try_lock()) {
        m_cursor.reset();
        lock.unlock();
    } else {
        OraRetiredCursors::Retire(db.get(), std::move(m_cursor));
    }
}

void OraDynaset::Open(std::shared_ptr<OraCursor> cursor)
{
    m_cursor = std::move(cursor);
    m_rows.Clear();
    m_firstCached = 0;
    m_fetchedTotal = 0;
    m_exhausted = !m_cursor || m_cursor->Columns().isEmpty();
    m_editMode = 0;
    m_deleted.clear();
    m_rowidColumn = -1;
    m_table.clear();
    QVector<OraColumnInfo> cols = m_cursor ? m_cursor->Columns() : QVector<OraColumnInfo>();
    m_sources.clear();
    if (m_cursor && !(m_options & OraDyn::ReadOnly) && m_cursor->RowIdColumn() >= 0) {
        m_rowidColumn = m_cursor->RowIdColumn();
        m_table = m_cursor->BaseTable();
        m_rowidName = m_cursor->RowIdName();
        cols.resize(m_rowidColumn);
        for (int c = 0; c < m_rowidColumn; ++c)
            m_sources << m_cursor->SourceColumn(c);
    }
    m_visibleColumns = cols.size();
    m_fields.Reset(this, cols);
    // Worked out here, not for every value read.
    m_strip.assign(size_t(m_visibleColumns), false);
    for (int c = 0; c < m_visibleColumns; ++c)
        m_strip[size_t(c)] = !(m_options & OraDyn::NoBlankStrip) && IsCharacterType(m_fields[c].OraIDataType());
    m_pos = -1;
    m_bof = true;
    m_eof = true;
    if (EnsureRow(0)) {
        m_pos = 0;
        m_bof = m_eof = false;
    }
}

void OraDynaset::Fail(const OraError& e) const
{
    if (!m_call)
        Db()->SetServerError(e);
    throw e;
}

void OraDynaset::KeepCall(const OraCall& call)
{
    m_call = std::make_unique<OraCall>(call);
}

std::unique_ptr<OraCursor> OraDynaset::RunRowStatement(const QString& sql, QVector<OraBind>& binds)
{
    return Db()->RunWith(sql, binds, !m_call);
}

void OraDynaset::FetchMore()
{
    if (m_exhausted)
        return;
    std::lock_guard<OraCallMutex> lock(Db()->Session()->CallMutex());
    if ((m_options & OraDyn::NoCache) && m_pos > m_firstCached) {
        // Forward only: keep the current row, drop what lies before it.
        const qint64 drop = qMin<qint64>(m_pos - m_firstCached, m_rows.Size());
        m_rows.RemoveFirst(int(drop));
        m_firstCached += drop;
    }
    bool more = false;
    const int before = m_rows.Size();
    try {
        more = m_cursor->FetchInto(kFetchBatch, m_rows);
    } catch (const OraError& e) {
        m_exhausted = true;
        m_fetchedTotal += m_rows.Size() - before;
        Fail(e);
    }
    m_fetchedTotal += m_rows.Size() - before;
    if (!more)
        m_exhausted = true;
}

bool OraDynaset::EnsureRow(qint64 index)
{
    while (index >= m_firstCached + m_rows.Size() && !m_exhausted)
        FetchMore();
    return index >= m_firstCached && index < m_firstCached + m_rows.Size();
}

qint64 OraDynaset::LiveRowFrom(qint64 index)
{
    while (EnsureRow(index)) {
        if (!IsDeleted(index))
            return index;
        ++index;
    }
    return -1;
}

void OraDynaset::StandOn(qint64 index)
{
    if (index >= 0) {
        m_pos = index;
        m_bof = m_eof = false;
    } else {
        m_pos = m_fetchedTotal;
        m_eof = true;
        m_bof = m_fetchedTotal == qint64(m_deleted.size());
    }
}

void OraDynaset::MoveFirst()
{
    if ((m_options & OraDyn::NoCache) && m_firstCached > 0)
        Fail(OraError::Program(QStringLiteral("Cannot move back in a result without cache")));
    const qint64 first = LiveRowFrom(0);
    if (first >= 0) {
        StandOn(first);
    } else {
        m_pos = -1;
        m_bof = m_eof = true;
    }
}

void OraDynaset::MoveNext()
{
    if (m_eof)
        return;
    StandOn(LiveRowFrom(m_pos + 1));
}

void OraDynaset::MovePrevious()
{
    if (m_bof)
        return;
    if (m_pos - 1 < m_firstCached && m_pos - 1 >= 0)
        Fail(OraError::Program(QStringLiteral("Cannot move back in a result without cache")));
    --m_pos;
    while (m_pos >= m_firstCached && IsDeleted(m_pos))
        --m_pos;
    if (m_pos < 0) {
        m_pos = -1;
        m_bof = true;
        m_eof = m_fetchedTotal == 0;
    } else {
        m_eof = false;
    }
}

void OraDynaset::MoveLast()
{
    while (!m_exhausted)
        FetchMore();
    if (m_fetchedTotal == 0) {
        m_pos = -1;
        m_bof = m_eof = true;
        return;
    }
    m_pos = m_fetchedTotal - 1;
    while (m_pos >= 0 && IsDeleted(m_pos))
        --m_pos;
    m_bof = m_eof = m_pos < 0;
}

void OraDynaset::MoveTo(qint64 row)
{
    if (row < 1) {
        m_pos = -1;
        m_bof = true;
        m_eof = m_fetchedTotal == 0 && m_exhausted;
        return;
    }
    if (row - 1 < m_firstCached)
        Fail(OraError::Program(QStringLiteral("Cannot move back in a result without cache")));
    StandOn(LiveRowFrom(row - 1));
}

qint64 OraDynaset::RowPosition() const
{
    return m_pos + 1;
}

qint64 OraDynaset::RecordCount()
{
    while (!m_exhausted)
        FetchMore();
    return m_fetchedTotal;
}

OraValue OraDynaset::CurrentValue(int column) const
{
    if (m_eof || m_bof || m_pos < m_firstCached || m_pos >= m_firstCached + m_rows.Size())
        Fail(NoCurrentRow());
    if (m_editMode && column < m_changed.size() && m_changed[column])
        return m_pending[column];
    return CachedValue(column);
}

bool OraDynaset::CurrentPlainText(int column, QString& out) const
{
    if (m_eof || m_bof || m_pos < m_firstCached || m_pos >= m_firstCached + m_rows.Size())
        Fail(NoCurrentRow());
    if (m_editMode && column < m_changed.size() && m_changed[column])
        return false;
    int columns = 0;
    const bool strip = column >= 0 && column < int(m_strip.size()) && m_strip[size_t(column)];
    const bool plain = m_rows.PlainText(int(m_pos - m_firstCached), column, out, &columns, strip);
    if (column < 0 || column >= columns)
        Fail(OraError::Program(QStringLiteral("Invalid field index: %1").arg(column)));
    return plain;
}

OraValue OraDynaset::CachedValue(int column) const
{
    // One named result and one way out, so that the value is made where the caller takes it
    // rather than moved and destroyed on the way: this runs for every value read.
    int columns = 0;
    const bool strip = column >= 0 && column < int(m_strip.size()) && m_strip[size_t(column)];
    OraValue v = m_rows.Value(int(m_pos - m_firstCached), column, &columns, strip);
    if (column < 0 || column >= columns)
        Fail(OraError::Program(QStringLiteral("Invalid field index: %1").arg(column)));
    return v;
}

bool OraDynaset::Updatable() const
{
    if ((m_options & OraDyn::ReadOnly) || m_rowidColumn < 0 || m_table.isEmpty())
        return false;
    for (const QString& source : m_sources)
        if (!source.isEmpty())
            return true;
    return false;
}

bool OraDynaset::ColumnUpdatable(int column) const
{
    return Updatable() && !m_sources.value(column).isEmpty();
}

QString OraDynaset::SourceColumn(int column) const
{
    return m_sources.value(column);
}

void OraDynaset::SetPendingValue(int column, const OraValue& v)
{
    if (!m_editMode)
        Fail(OraError::Program(QStringLiteral("Not in edit mode; call Edit or AddNew first")));
    if (column < 0 || column >= m_pending.size())
        Fail(OraError::Program(QStringLiteral("Invalid field index: %1").arg(column)));
    // An expression, a literal or a column of no known source has no column to be written to.
    if (m_sources.value(column).isEmpty())
        Fail(OraError::Server(1733, QStringLiteral("virtual column not allowed here")));
    m_pending[column] = v;
    m_changed[column] = true;
}

void OraDynaset::Edit()
{
    if (!Updatable())
        Fail(OraError::Program(QStringLiteral("The result set is read-only")));
    if (m_eof || m_bof)
        Fail(NoCurrentRow());
    if (m_rows.Value(int(m_pos - m_firstCached), m_rowidColumn).IsNull())
        Fail(NoRowId());
    m_editMode = 1;
    m_pending = m_rows.Row(int(m_pos - m_firstCached));
    m_pending.resize(m_visibleColumns);
    m_changed = QVector<bool>(m_visibleColumns, false);
}

void OraDynaset::AddNew()
{
    if (!Updatable())
        Fail(OraError::Program(QStringLiteral("The result set is read-only")));
    m_editMode = 2;
    m_pending = QVector<OraValue>(m_visibleColumns);
    m_changed = QVector<bool>(m_visibleColumns, false);
}

void OraDynaset::CancelUpdate()
{
    m_editMode = 0;
    m_pending.clear();
    m_changed.clear();
}

void OraDynaset::Update()
{
    // its statements' cursors are closed under the lock as well
    const std::lock_guard<OraCallMutex> held(Db()->Session()->CallMutex());
    if (!m_editMode)
        Fail(OraError::Program(QStringLiteral("Not in edit mode; call Edit or AddNew first")));
    QVector<OraBind> binds;
    QStringList names;
    for (int c = 0; c < m_visibleColumns; ++c) {
        // An object or collection changes in place (its holders share it): written whenever
        // the row is. A REF is written only when the field was set.
        if (m_pending[c].IsStructured() && !m_pending[c].Ref() && !m_sources.value(c).isEmpty())
            m_changed[c] = true;
        if (!m_changed[c])
            continue;
        // Anything but a value of its kind would be kept as text the column cannot read back.
        const int code = m_fields[c].OraIDataType();
        const bool structured = code == OraType::Object || code == OraType::Ref || code == OraType::Varray || code == OraType::Table;
        if (structured && m_pending[c].GetKind() != OraValue::Kind::Null && !m_pending[c].IsStructured())
            Fail(OraError::Server(932, QStringLiteral("inconsistent datatypes: expected %1 got CHAR")
                                           .arg(code == OraType::Object ? QStringLiteral("an object")
                                                : code == OraType::Ref  ? QStringLiteral("REF")
                                                                        : QStringLiteral("a collection"))));
        OraBind b;
        b.name = QStringLiteral("TVK_%1").arg(c + 1);
        b.value = m_pending[c];
        b.serverType = m_fields[c].OraIDataType();
        // The column's precision decides the digits the server keeps.
        if (const auto dt = b.value.DateTimeValue(); dt && OraType::IsDateTime(b.serverType))
            b.value = OraValue::FromDateTime(std::make_shared<OraDateTimeValue>(
                dt->WithPrecision(m_fields[c].Precision() > 0 ? m_fields[c].Precision() : 2, m_fields[c].Scale())));
        binds.push_back(b);
        names << m_sources[c];
    }
    if (binds.isEmpty()) {
        CancelUpdate();
        return;
    }
    QString sql;
    QVector<OraValue> row;
    if (m_editMode == 1) {
        QStringList sets;
        for (int i = 0; i < binds.size(); ++i)
            sets << QStringLiteral("\"%1\" = :%2").arg(names[i], binds[i].name);
        row = m_rows.Row(int(m_pos - m_firstCached));
        OraBind rid;
        rid.name = QStringLiteral("TVK_ROWID");
        rid.value = row.value(m_rowidColumn);
        binds.push_back(rid);
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :TVK_ROWID").arg(m_table, sets.join(QStringLiteral(", ")), m_rowidName);
    } else {
        QStringList cols, vals;
        for (int i = 0; i < binds.size(); ++i) {
            cols << QStringLiteral("\"%1\"").arg(names[i]);
            vals << QLatin1Char(':') + binds[i].name;
        }
        // The new row's ROWID comes back, so a later Edit or Delete of it finds it.
        OraBind rid;
        rid.name = QStringLiteral("TVK_ROWID");
        rid.direction = 2;
        binds.push_back(rid);
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4 INTO :TVK_ROWID")
                  .arg(m_table, cols.join(QStringLiteral(", ")), vals.join(QStringLiteral(", ")), m_rowidName);
    }
    // Raises with the server's text; the edit stays pending.
    const auto done = RunRowStatement(sql, binds);
    if (m_editMode == 1 && (!done || done->RowsAffected() == 0))
        Fail(RowLost());
    // A LOB column set from text or bytes stays a LOB value.
    for (int c = 0; c < m_visibleColumns; ++c) {
        const int type = m_fields[c].OraIDataType();
        if (m_changed[c] && (type == OraType::Clob || type == OraType::Blob) && !m_pending[c].IsNull() && !m_pending[c].Lob()) {
            const bool clob = type == OraType::Clob;
            m_pending[c] = OraValue::FromLob(std::make_shared<OraLob>(
                type, std::make_shared<OraFetchedLob>(clob ? m_pending[c].ToString().toUtf8() : m_pending[c].ToBytes(), clob)));
        }
    }
    // A date-time or interval value is kept as the column's precision stores it: read back.
    {
        QStringList timed;
        QVector<int> timedColumns;
        for (int c = 0; c < m_visibleColumns; ++c) {
            const int type = m_fields[c].OraIDataType();
            if (m_changed[c] && !m_pending[c].IsNull() && OraType::IsDateTime(type)) {
                timed << QStringLiteral("\"%1\"").arg(m_sources[c]);
                timedColumns << c;
            }
        }
        const OraValue rowid = m_editMode == 1 ? row.value(m_rowidColumn) : binds.last().value;
        if (!timed.isEmpty() && !rowid.IsNull()) {
            QVector<OraBind> key(1);
            key[0].name = QStringLiteral("TVK_ROWID");
            key[0].value = rowid;
            const auto back = RunRowStatement(
                QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :TVK_ROWID").arg(timed.join(QStringLiteral(", ")), m_table, m_rowidName),
                key);
            QVector<QVector<OraValue>> stored;
            if (back)
                back->Fetch(1, stored);
            if (!stored.isEmpty())
                for (int k = 0; k < timedColumns.size() && k < stored[0].size(); ++k)
                    m_pending[timedColumns[k]] = stored[0][k];
        }
    }
    if (m_editMode == 1) {
        for (int c = 0; c < m_visibleColumns && c < row.size(); ++c)
            if (m_changed[c])
                row[c] = m_pending[c];
        m_rows.Replace(int(m_pos - m_firstCached), row);
    } else {
        QVector<OraValue> added = m_pending;
        added.resize(m_rowidColumn + 1);
        added[m_rowidColumn] = binds.last().value;
        if (m_exhausted) {
            m_rows.Append(added);
            ++m_fetchedTotal;
            m_pos = m_firstCached + m_rows.Size() - 1;
            m_bof = m_eof = false;
        }
    }
    CancelUpdate();
}

void OraDynaset::Delete()
{
    const std::lock_guard<OraCallMutex> held(Db()->Session()->CallMutex());
    if (!Updatable())
        Fail(OraError::Program(QStringLiteral("The result set is read-only")));
    if (m_eof || m_bof)
        Fail(NoCurrentRow());
    if (m_rows.Value(int(m_pos - m_firstCached), m_rowidColumn).IsNull())
        Fail(NoRowId());
    CancelUpdate();
    QVector<OraBind> binds(1);
    binds[0].name = QStringLiteral("TVK_ROWID");
    binds[0].value = m_rows.Value(int(m_pos - m_firstCached), m_rowidColumn);
    const auto done = RunRowStatement(QStringLiteral("DELETE FROM %1 WHERE %2 = :TVK_ROWID").arg(m_table, m_rowidName), binds);
    if (!done || done->RowsAffected() == 0)
        Fail(RowLost());
    // The row stays in the cache under its number, so every other row keeps its own.
    m_deleted.insert(m_pos);
    StandOn(LiveRowFrom(m_pos + 1));
}

void OraDynaset::Refresh()
{
    if (m_sql.isEmpty())
        return;
    // the cursor it replaces is closed under the lock
    const std::lock_guard<OraCallMutex> held(Db()->Session()->CallMutex());
    if (m_call) {
        OraCall again = *m_call;
        Open(std::shared_ptr<OraCursor>(Db()->Run(again, !(m_options & OraDyn::ReadOnly))));
        return;
    }
    Open(std::shared_ptr<OraCursor>(Db()->Run(m_sql, !(m_options & OraDyn::ReadOnly))));
}
