#include "dba/sessions/clsMyTable.h"

#include "dba/sessions/RecordTableError.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr quint32 kBase = 0x80040000u;
const char kSignature[] = "KGrid003.000.000";
constexpr int kSignatureSize = 16;

QString Source()
{
    const QString program =
        QCoreApplication::instance() ? QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() : QString();
    return program + QStringLiteral(".clsMyTable");
}

qint32 RoundHalfEven(double v)
{
    const double r = std::nearbyint(v); // the default rounding mode: to nearest, ties to even
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        return 0;
    return qint32(r);
}

// The table file's writer: little-endian numbers, UTF-8 texts with a 2-byte byte count.
class Writer {
public:
    explicit Writer(QByteArray& out) : m_out(out) {}
    void I16(qint16 v) { Raw(qToLittleEndian(v)); }
    void I32(qint32 v) { Raw(qToLittleEndian(v)); }
    void I64(qint64 v) { Raw(qToLittleEndian(v)); }
    void F64(double v)
    {
        qint64 bits;
        std::memcpy(&bits, &v, 8);
        I64(bits);
    }
    void F32(float v)
    {
        qint32 bits;
        std::memcpy(&bits, &v, 4);
        I32(bits);
    }
    // False when the text is longer than the length field can say.
    bool Text(const QString& s)
    {
        const QByteArray bytes = s.toUtf8();
        if (bytes.size() > 0xFFFF)
            return false;
        Raw(qToLittleEndian(quint16(bytes.size())));
        m_out.append(bytes);
        return true;
    }
    bool Value(const RecordValue& v)
    {
        I16(qint16(v.type()));
        switch (v.type()) {
        case RecordValue::Int16:
        case RecordValue::Bool: I16(qint16(v.IntegerPart())); break;
        case RecordValue::Int32: I32(qint32(v.IntegerPart())); break;
        case RecordValue::Single: F32(float(v.RealPart())); break;
        case RecordValue::Double:
        case RecordValue::Date: F64(v.RealPart()); break;
        case RecordValue::Currency: I64(v.IntegerPart()); break;
        case RecordValue::Text: return Text(v.ToText());
        case RecordValue::Byte: m_out.append(char(quint8(v.IntegerPart()))); break;
        default: break;
        }
        return true;
    }

private:
    template <typename T>
    void Raw(T v)
    {
        m_out.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    QByteArray& m_out;
};

// The reader: every read checks the bytes left, so a short file ends as a failed read.
class Reader {
public:
    Reader(const QByteArray& in, qint64 end) : m_in(in), m_end(end) {}
    qint64 Left() const { return m_end - m_pos; }
    qint64 Position() const { return m_pos; }
    void Seek(qint64 pos) { m_pos = pos; }
    bool I16(qint16& v) { return Raw(v); }
    bool I32(qint32& v) { return Raw(v); }
    bool I64(qint64& v) { return Raw(v); }
    bool Text(QString& s)
    {
        quint16 n;
        if (!Raw(n) || Left() < n)
            return false;
        s = QString::fromUtf8(m_in.constData() + m_pos, n);
        m_pos += n;
        return true;
    }
    bool Value(RecordValue& v)
    {
        qint16 type;
        if (!I16(type))
            return false;
        switch (type) {
        case RecordValue::Empty: v = RecordValue(); return true;
        case RecordValue::Null: v = RecordValue::MakeNull(); return true;
        case RecordValue::Int16: {
            qint16 x;
            if (!I16(x))
                return false;
            v = RecordValue::FromInt16(x);
            return true;
        }
        case RecordValue::Bool: {
            qint16 x;
            if (!I16(x))
                return false;
            v = RecordValue::FromBool(x != 0);
            return true;
        }
        case RecordValue::Int32: {
            qint32 x;
            if (!I32(x))
                return false;
            v = RecordValue(x);
            return true;
        }
        case RecordValue::Single: {
            qint32 bits;
            if (!I32(bits))
                return false;
            float f;
            std::memcpy(&f, &bits, 4);
            v = RecordValue::FromSingle(f);
            return true;
        }
        case RecordValue::Double:
        case RecordValue::Date: {
            qint64 bits;
            if (!I64(bits))
                return false;
            double d;
            std::memcpy(&d, &bits, 8);
            v = type == RecordValue::Date ? RecordValue::FromDate(d) : RecordValue(d);
            return true;
        }
        case RecordValue::Currency: {
            qint64 x;
            if (!I64(x))
                return false;
            v = RecordValue::FromCurrency(x);
            return true;
        }
        case RecordValue::Text: {
            QString s;
            if (!Text(s))
                return false;
            v = RecordValue(s);
            return true;
        }
        case RecordValue::Byte:
            if (Left() < 1)
                return false;
            v = RecordValue::FromByte(quint8(m_in.at(int(m_pos++))));
            return true;
        }
        return false; // a type code the file format does not have
    }

private:
    template <typename T>
    bool Raw(T& v)
    {
        if (Left() < qint64(sizeof v))
            return false;
        std::memcpy(&v, m_in.constData() + m_pos, sizeof v);
        v = qFromLittleEndian(v);
        m_pos += qint64(sizeof v);
        return true;
    }
    const QByteArray& m_in;
    qint64 m_end;
    qint64 m_pos = 0;
};

} // namespace

void clsMyTable::Fail(quint32 code, const QString& description) const
{
    throw RecordTableError(kBase + code, Source(), description);
}

qint32 clsMyTable::Strict(const RecordValue& column) const
{
    double n;
    if (column.ReadsAsNumber(&n)) {
        const qint32 c = RoundHalfEven(n);
        if (isValidColumn(c))
            return c;
    } else if (const qint32 c = ColumnIndexByKey(column.ToText()); c > 0) {
        return c;
    }
    Fail(9, QStringLiteral("Column not found"));
}

qint32 clsMyTable::Lenient(const RecordValue& column) const
{
    double n;
    if (column.ReadsAsNumber(&n))
        return RoundHalfEven(n);
    return Strict(column);
}

void clsMyTable::CheckKey(const QString& key, qint32 except) const
{
    if (key.isEmpty())
        return;
    for (qint32 c = 1; c <= m_columnCount; ++c)
        if (c != except && m_columns[size_t(c)].key == key)
            Fail(457, QStringLiteral("Key already exists in column collection"));
}

RecordValue& clsMyTable::Cell(qint32 slot, qint32 column)
{
    return m_cells[size_t(slot - 1) * size_t(m_columnCount) + size_t(column - 1)];
}

const RecordValue& clsMyTable::Cell(qint32 slot, qint32 column) const
{
    return m_cells[size_t(slot - 1) * size_t(m_columnCount) + size_t(column - 1)];
}

void clsMyTable::BlankSlot(qint32 slot)
{
    for (qint32 c = 1; c <= m_columnCount; ++c)
        Cell(slot, c) = RecordValue();
}

void clsMyTable::Clear(bool removeColumns)
{
    m_cells.clear();
    m_free.clear();
    m_rows.assign(1, Row());
    m_rowCount = 0;
    m_capacity = 0;
    if (removeColumns) {
        m_columns.assign(1, Column());
        m_columnCount = 0;
    }
}

void clsMyTable::setRows(qint32 n)
{
    if (n <= 0)
        Fail(9, QStringLiteral("Row subscript out of range"));
    if (m_columnCount == 0)
        Fail(9, QStringLiteral("Attempt to add rows with no columns."));
    for (qint32 r = n + 1; r <= m_rowCount; ++r)
        m_free.push_back(m_rows[size_t(r)].slot);
    const qint32 old = m_rowCount;
    m_rows.resize(size_t(n) + 1);
    if (m_capacity < n) {
        m_cells.resize(size_t(n) * size_t(m_columnCount));
        m_capacity = n;
    }
    for (qint32 i = old + 1; i <= n; ++i) {
        Row row;
        if (!m_free.empty()) {
            row.slot = m_free.front();
            m_free.pop_front();
        } else {
            row.slot = i;
        }
        m_rows[size_t(i)] = row;
        BlankSlot(row.slot);
    }
    m_rowCount = n;
}

void clsMyTable::setColumns(qint32 n)
{
    if (n == m_columnCount)
        return;
    while (m_columnCount > std::max(n, 0))
        RemoveColumn(m_columnCount);
    while (m_columnCount < n)
        AddColumn(QString());
}

QString clsMyTable::ColumnKey(const RecordValue& column) const
{
    return m_columns[size_t(Strict(column))].key;
}

void clsMyTable::setColumnKey(const RecordValue& column, const QString& key)
{
    const qint32 c = Strict(column);
    if (m_columns[size_t(c)].key == key)
        return;
    CheckKey(key, c);
    m_columns[size_t(c)].key = key;
}

RecordValue clsMyTable::ColumnTag(const RecordValue& column) const
{
    return m_columns[size_t(Strict(column))].tag;
}

bool clsMyTable::StoreText(RecordValue& field, const RecordValue& value)
{
    if (field.IsNull() || value.IsNull() || field.ToText() == value.ToText())
        return false;
    field = value;
    return true;
}

bool clsMyTable::StoreText(QString& field, const RecordValue& value)
{
    if (value.IsNull() || field == value.ToText())
        return false;
    field = value.ToText();
    return true;
}

void clsMyTable::setColumnTag(const RecordValue& column, const RecordValue& value)
{
    StoreText(m_columns[size_t(Strict(column))].tag, value);
}

QString clsMyTable::ColumnClass(const RecordValue& column) const
{
    return m_columns[size_t(Strict(column))].cls;
}

void clsMyTable::setColumnClass(const RecordValue& column, const RecordValue& value)
{
    StoreText(m_columns[size_t(Strict(column))].cls, value);
}

QString clsMyTable::ColumnName(const RecordValue& column) const
{
    return m_columns[size_t(Strict(column))].name;
}

void clsMyTable::setColumnName(const RecordValue& column, const RecordValue& value)
{
    StoreText(m_columns[size_t(Strict(column))].name, value);
}

qint32 clsMyTable::ColumnItemData(const RecordValue& column) const
{
    return m_columns[size_t(Strict(column))].itemData;
}

void clsMyTable::setColumnItemData(const RecordValue& column, qint32 value)
{
    m_columns[size_t(Strict(column))].itemData = value;
}

qint32 clsMyTable::ColumnIndexByKey(const QString& key) const
{
    for (qint32 c = 1; c <= m_columnCount; ++c)
        if (m_columns[size_t(c)].key == key)
            return c;
    return 0;
}

qint32 clsMyTable::AddColumn(const QString& key, const RecordValue* before)
{
    CheckKey(key, 0);
    const qint32 b = before ? Strict(*before) : m_columnCount + 1;
    const qint32 oldCount = m_columnCount;
    Column record;
    record.key = key;
    m_columns.insert(m_columns.begin() + b, record);
    for (qint32 c = b; c <= oldCount + 1; ++c)
        m_columns[size_t(c)].position = c;
    m_columnCount = oldCount + 1;
    if (m_capacity > 0) {
        std::vector<RecordValue> cells(size_t(m_capacity) * size_t(m_columnCount));
        for (qint32 s = 0; s < m_capacity; ++s)
            for (qint32 c = 1; c <= oldCount; ++c)
                cells[size_t(s) * size_t(m_columnCount) + size_t(c < b ? c - 1 : c)] =
                    std::move(m_cells[size_t(s) * size_t(oldCount) + size_t(c - 1)]);
        m_cells.swap(cells);
    }
    return b;
}

void clsMyTable::AddRow(qint32 before)
{
    if (m_columnCount == 0)
        Fail(9, QStringLiteral("Attempt to add rows with no columns."));
    const qint32 n = m_rowCount + 1;
    Row row;
    if (!m_free.empty()) {
        row.slot = m_free.front();
        m_free.pop_front();
    } else {
        if (m_capacity <= n) {
            m_capacity += 128;
            m_cells.resize(size_t(m_capacity) * size_t(m_columnCount));
        }
        row.slot = n;
    }
    if (before >= 1 && before <= m_rowCount)
        m_rows.insert(m_rows.begin() + before, row);
    else
        m_rows.push_back(row);
    m_rowCount = n;
    BlankSlot(row.slot);
}

void clsMyTable::RemoveColumn(const RecordValue& column)
{
    const qint32 c = Strict(column);
    if (m_columnCount == 1) {
        Clear(true);
        return;
    }
    const qint32 oldCount = m_columnCount;
    m_columns.erase(m_columns.begin() + c);
    m_columnCount = oldCount - 1;
    for (qint32 k = c; k <= m_columnCount; ++k)
        m_columns[size_t(k)].position = k;
    if (m_capacity > 0) {
        std::vector<RecordValue> cells(size_t(m_capacity) * size_t(m_columnCount));
        for (qint32 s = 0; s < m_capacity; ++s)
            for (qint32 k = 1; k <= oldCount; ++k)
                if (k != c)
                    cells[size_t(s) * size_t(m_columnCount) + size_t(k < c ? k - 1 : k - 2)] =
                        std::move(m_cells[size_t(s) * size_t(oldCount) + size_t(k - 1)]);
        m_cells.swap(cells);
    }
}

void clsMyTable::RemoveRow(qint32 row)
{
    if (!isValidRow(row))
        Fail(9, QStringLiteral("Invalid Row Subscript"));
    if (m_rowCount == 1) {
        Clear(false);
        return;
    }
    m_free.push_back(m_rows[size_t(row)].slot);
    m_rows.erase(m_rows.begin() + row);
    --m_rowCount;
}

RecordValue clsMyTable::CellText(qint32 row, const RecordValue& column) const
{
    const qint32 c = Lenient(column);
    return isValidCell(row, c) ? Cell(m_rows[size_t(row)].slot, c) : RecordValue();
}

void clsMyTable::setCellText(qint32 row, const RecordValue& column, const RecordValue& value)
{
    const qint32 c = Lenient(column);
    if (isValidCell(row, c))
        Cell(m_rows[size_t(row)].slot, c) = value;
}

qint32 clsMyTable::CellLong(qint32 row, qint32 column) const
{
    double v;
    return isValidCell(row, column) && Cell(m_rows[size_t(row)].slot, column).ReadsAsNumber(&v) ? RoundHalfEven(v) : 0;
}

double clsMyTable::CellDouble(qint32 row, const RecordValue& column) const
{
    const qint32 c = Lenient(column);
    double v;
    return isValidCell(row, c) && Cell(m_rows[size_t(row)].slot, c).ReadsAsNumber(&v) ? v : 0;
}

double clsMyTable::CellDoubleLast(const RecordValue& column) const
{
    return CellDouble(m_rowCount, column);
}

RecordValue clsMyTable::CellTextLast(const RecordValue& column) const
{
    return CellText(m_rowCount, column);
}

double clsMyTable::CellValue(qint32 row, const RecordValue& column, bool delta) const
{
    if (!delta)
        return CellDouble(row, column);
    const qint32 c = Lenient(column);
    if (row == 1)
        return 0;
    return CellDouble(row, c) - CellDouble(row - 1, c);
}

RecordValue clsMyTable::RowTag(qint32 row) const
{
    if (!isValidRow(row))
        Fail(9, QStringLiteral("Invalid Row Subscript"));
    return m_rows[size_t(row)].tag;
}

void clsMyTable::setRowTag(qint32 row, const RecordValue& value)
{
    if (!isValidRow(row))
        Fail(9, QStringLiteral("Invalid Row Subscript"));
    m_rows[size_t(row)].tag = value;
}

qint32 clsMyTable::RowItemData(qint32 row) const
{
    if (!isValidRow(row))
        Fail(9, QStringLiteral("Invalid Row Subscript"));
    return m_rows[size_t(row)].itemData;
}

void clsMyTable::setRowItemData(qint32 row, qint32 value)
{
    if (!isValidRow(row))
        Fail(9, QStringLiteral("Invalid Row Subscript"));
    m_rows[size_t(row)].itemData = value;
}

void clsMyTable::SaveGridData(const QString& file) const
{
    QByteArray out;
    out.reserve(64 + int(m_cells.size()) * 4);
    Writer w(out);
    out.append(kSignature, kSignatureSize);
    w.I32(0);
    w.I32(m_rowCount);
    w.I32(m_columnCount);
    w.I32(m_capacity);
    w.I32(qint32(m_free.size()));
    bool fits = true;
    for (const Row& r : m_rows) {
        w.I32(r.slot);
        w.I32(r.itemData);
        fits &= w.Value(r.tag);
    }
    for (const Column& c : m_columns) {
        w.I32(c.position);
        w.I32(c.itemData);
        fits &= w.Text(c.key);
        fits &= w.Value(c.tag);
        fits &= w.Text(c.cls);
        fits &= w.Text(c.name);
    }
    for (const RecordValue& v : m_cells)
        fits &= w.Value(v);
    for (qint32 s : m_free)
        w.I32(s);
    if (!fits)
        Fail(6, QStringLiteral("A text longer than 65535 bytes cannot be saved in a table file"));
    const qint32 payload = qToLittleEndian(qint32(out.size() - kSignatureSize - 4));
    std::memcpy(out.data() + kSignatureSize, &payload, 4);

    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        Fail(quint32(f.error()), f.errorString());
    if (f.write(out) != out.size() || !f.commit())
        Fail(quint32(f.error()), f.errorString());
}

void clsMyTable::LoadGridData(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        Fail(quint32(f.error()), f.errorString());
    const QByteArray in = f.readAll();
    if (f.error() != QFileDevice::NoError)
        Fail(quint32(f.error()), f.errorString());
    f.close();
    Clear(false);
    const auto unsupported = [this]() { Fail(502, QStringLiteral("Unsupported data version")); };
    if (in.size() < kSignatureSize || std::memcmp(in.constData(), kSignature, kSignatureSize) != 0)
        unsupported();

    Reader head(in, in.size());
    qint32 payload = 0, r = 0, c = 0, p = 0, freeCount = 0;
    head.Seek(kSignatureSize);
    if (!head.I32(payload) || !head.I32(r) || !head.I32(c))
        unsupported();
    if (r <= 0 || c <= 0)
        return;
    // The payload length marks where the table ends; the counts must fit inside it before
    // anything is allocated for them.
    const qint64 end = qint64(kSignatureSize) + 4 + payload;
    if (payload < 0 || end > in.size() || !head.I32(p) || !head.I32(freeCount) || p < r || freeCount < 0
        || qint64(r) + freeCount > p)
        unsupported();
    const qint64 room = end - head.Position();
    if (p > room || c > room)
        unsupported();
    const qint64 least = qint64(r + 1) * 10 + qint64(c + 1) * 16 + qint64(p) * c * 2 + qint64(freeCount) * 4;
    if (least > room)
        unsupported();

    Reader rd(in, end);
    rd.Seek(head.Position());
    std::vector<Row> rows(size_t(r) + 1);
    std::vector<Column> columns(size_t(c) + 1);
    std::vector<RecordValue> cells(size_t(p) * size_t(c));
    std::deque<qint32> freeSlots;
    bool ok = true;
    for (Row& row : rows)
        ok = ok && rd.I32(row.slot) && rd.I32(row.itemData) && rd.Value(row.tag);
    for (Column& col : columns)
        ok = ok && rd.I32(col.position) && rd.I32(col.itemData) && rd.Text(col.key) && rd.Value(col.tag)
             && rd.Text(col.cls) && rd.Text(col.name);
    for (RecordValue& v : cells)
        ok = ok && rd.Value(v);
    for (qint32 i = 0; ok && i < freeCount; ++i) {
        qint32 s;
        ok = rd.I32(s);
        freeSlots.push_back(s);
    }
    if (!ok || rd.Left() != 0)
        unsupported();
    // Every slot from 1 to rows + free exactly once, each column at its own position, and
    // no key twice: otherwise the next append would overwrite a row's cells.
    std::vector<bool> seen(size_t(r) + size_t(freeCount) + 1, false);
    const auto take = [&](qint32 s) {
        if (s < 1 || s > r + freeCount || seen[size_t(s)])
            return false;
        seen[size_t(s)] = true;
        return true;
    };
    for (qint32 i = 1; ok && i <= r; ++i)
        ok = take(rows[size_t(i)].slot);
    for (qint32 s : freeSlots)
        ok = ok && take(s);
    for (qint32 k = 1; ok && k <= c; ++k) {
        ok = columns[size_t(k)].position == k;
        for (qint32 j = 1; ok && j < k; ++j)
            ok = columns[size_t(k)].key.isEmpty() || columns[size_t(j)].key != columns[size_t(k)].key;
    }
    if (!ok)
        unsupported();
    rows[0] = Row();
    columns[0] = Column();
    m_rows.swap(rows);
    m_columns.swap(columns);
    m_cells.swap(cells);
    m_free.swap(freeSlots);
    m_rowCount = r;
    m_columnCount = c;
    m_capacity = p;
}
