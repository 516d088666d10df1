#include "controls/flexgrid/FlexCellStore.h"

#include "platform/Varint.h"

#include <algorithm>
#include <cstring>

namespace {

bool IsAscii(const QString& s)
{
    const ushort* p = s.utf16();
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i)
        if (p[i] >= 0x80)
            return false;
    return true;
}

// Sets one field of a cell's style; a style left plain is dropped, so that plain cells cost nothing.
template <typename Style, typename Field, typename Value>
void PutStyle(QHash<quint64, Style>& styles, quint64 key, Field Style::*field, Value value)
{
    Style& st = styles[key];
    st.*field = value;
    if (st.Plain())
        styles.remove(key);
}
} // namespace

FlexCellStore::FlexCellStore()
{
    m_emptyRow = Encode(nullptr, 0);
    m_rows.push_back(m_emptyRow);
    m_cols = 1;
}

FlexCellStore::RowRef FlexCellStore::Encode(const QString* cells, int n)
{
    // Trailing empty cells read back as empty anyway.
    while (n > 0 && cells[n - 1].isEmpty())
        --n;
    RowRef ref;
    if (n == 0 && !m_pages.IsEmpty()) {
        ref = m_emptyRow;
        return ref;
    }
    // Worst case: 3 UTF-8 bytes per UTF-16 unit plus a 10-byte length per cell.
    size_t worst = 10;
    for (int i = 0; i < n; ++i)
        worst += 10 + size_t(cells[i].size()) * 3;
    PageArena::Ref at;
    char* out = m_pages.Reserve(worst, &at);
    size_t len = Varint::Put(out, quint64(n));
    for (int i = 0; i < n; ++i) {
        const QString& s = cells[i];
        if (IsAscii(s)) {
            len += Varint::Put(out + len, quint64(s.size()) << 1);
            const ushort* u = s.utf16();
            for (qsizetype k = 0; k < s.size(); ++k)
                out[len++] = char(u[k]);
        } else {
            const QByteArray b = s.toUtf8();
            len += Varint::Put(out + len, (quint64(b.size()) << 1) | 1);
            std::memcpy(out + len, b.constData(), size_t(b.size()));
            len += size_t(b.size());
        }
    }
    m_pages.GiveBack(worst - len);
    ref.page = at.page;
    ref.offset = at.offset;
    return ref;
}

const char* FlexCellStore::Locate(const RowRef& ref, int c, size_t* len, bool* utf8) const
{
    const char* p = m_pages.At({ref.page, ref.offset});
    const int n = int(Varint::Get(p));
    if (c < 0 || c >= n)
        return nullptr;
    for (int i = 0;; ++i) {
        const quint64 h = Varint::Get(p);
        if (i == c) {
            *len = size_t(h >> 1);
            *utf8 = h & 1;
            return p;
        }
        p += h >> 1;
    }
}

void FlexCellStore::Decode(const RowRef& ref, std::vector<QString>& out) const
{
    const char* p = m_pages.At({ref.page, ref.offset});
    const int n = int(Varint::Get(p));
    out.assign(size_t(n), QString());
    for (int i = 0; i < n; ++i) {
        const quint64 h = Varint::Get(p);
        const qsizetype len = qsizetype(h >> 1);
        out[size_t(i)] = (h & 1) ? QString::fromUtf8(p, len) : QString::fromLatin1(p, len);
        p += len;
    }
}

void FlexCellStore::SetRows(int rows)
{
    if (rows < 0)
        rows = 0;
    const int old = Rows();
    if (rows < old) {
        for (auto it = m_styles.begin(); it != m_styles.end();)
            it = int(it.key() >> 32) >= rows ? m_styles.erase(it) : std::next(it);
        m_rows.resize(size_t(rows));
        if (rows <= 1) {
            ForgetTexts();
            // Only the header (or nothing) is left: give the pages back.
            std::vector<QString> header;
            if (rows == 1)
                Decode(m_rows[0], header);
            m_pages.Clear();
            m_emptyRow = Encode(nullptr, 0);
            if (rows == 1)
                m_rows[0] = header.empty() ? m_emptyRow : Encode(header.data(), int(header.size()));
        }
    } else {
        m_rows.resize(size_t(rows), m_emptyRow);
    }
}

QString FlexCellStore::Text(int r, int c) const
{
    if (r < 0 || r >= Rows() || c < 0 || c >= m_cols)
        return QString();
    const RowRef& ref = m_rows[size_t(r)];
    if (ref.flags & kByKey) {
        if (c == 0)
            return QString::number(KeyOf(ref));
        const std::vector<QString>* cells = KeptRow(KeyOf(ref));
        return cells && size_t(c) < cells->size() ? (*cells)[size_t(c)] : QString();
    }
    size_t len = 0;
    bool utf8 = false;
    const char* p = Locate(ref, c, &len, &utf8);
    if (!p)
        return QString();
    return utf8 ? QString::fromUtf8(p, qsizetype(len)) : QString::fromLatin1(p, qsizetype(len));
}

void FlexCellStore::SetText(int r, int c, const QString& text)
{
    if (r < 0 || r >= Rows() || c < 0 || c >= m_cols)
        return;
    RowRef& ref = m_rows[size_t(r)];
    std::vector<QString> cells;
    if (ref.flags & kByKey) {
        if (const std::vector<QString>* kept = KeptRow(KeyOf(ref)))
            cells = *kept;
        if (cells.empty())
            cells.resize(1);
        cells[0] = QString::number(KeyOf(ref));
    } else {
        Decode(ref, cells);
    }
    if (size_t(c) >= cells.size()) {
        if (text.isEmpty())
            return;
        cells.resize(size_t(c) + 1);
    }
    cells[size_t(c)] = text;
    const RowRef enc = Encode(cells.data(), int(cells.size()));
    ref.page = enc.page;
    ref.offset = enc.offset;
    ref.flags &= ~kByKey;
}

void FlexCellStore::SetSource(std::shared_ptr<FlexRowSource> source)
{
    m_source = std::move(source);
    ForgetTexts();
}

void FlexCellStore::ForgetTexts() const
{
    m_kept.clear();
    m_lastKept = 0;
}

const std::vector<QString>* FlexCellStore::KeptRow(qint64 key) const
{
    if (!m_source || key < 0)
        return nullptr;
    const qint64 block = key / kBlockRows;
    const size_t at = size_t(key - block * kBlockRows);
    if (m_lastKept < m_kept.size() && m_kept[m_lastKept].block == block)
        return &m_kept[m_lastKept].rows[at];
    size_t slot = m_kept.size();
    for (size_t i = 0; i < m_kept.size(); ++i) {
        if (m_kept[i].block == block) {
            m_kept[i].used = ++m_tick;
            m_lastKept = i;
            return &m_kept[i].rows[at];
        }
    }
    std::vector<std::vector<QString>> rows;
    if (!m_source->Texts(block * kBlockRows, kBlockRows, rows))
        return nullptr;
    rows.resize(size_t(kBlockRows));
    if (m_kept.size() >= kKeptBlocks) {
        slot = 0;
        for (size_t i = 1; i < m_kept.size(); ++i)
            if (m_kept[i].used < m_kept[slot].used)
                slot = i;
    } else {
        m_kept.emplace_back();
    }
    KeptBlock& kept = m_kept[slot];
    kept.block = block;
    kept.used = ++m_tick;
    kept.rows = std::move(rows);
    m_lastKept = slot;
    return &kept.rows[at];
}

qint64 FlexCellStore::RowData(int r) const
{
    return r >= 0 && r < Rows() ? m_rows[size_t(r)].rowData : 0;
}

void FlexCellStore::SetRowData(int r, qint64 v)
{
    if (r >= 0 && r < Rows())
        m_rows[size_t(r)].rowData = v;
}

quint32 FlexCellStore::BackColor(int r, int c) const
{
    if (r < 0 || r >= Rows())
        return kNoColour;
    if (!m_styles.isEmpty()) {
        auto it = m_styles.constFind(Key(r, c));
        if (it != m_styles.constEnd() && it->backColor != kNoColour)
            return it->backColor;
    }
    return c > 0 ? m_rows[size_t(r)].backColor : kNoColour;
}

void FlexCellStore::SetCellBackColor(int r, int c, quint32 colour)
{
    if (r < 0 || r >= Rows() || c < 0 || c >= m_cols)
        return;
    PutStyle(m_styles, Key(r, c), &CellStyle::backColor, colour);
}

void FlexCellStore::SetRowBackColor(int r, quint32 colour)
{
    if (r >= 0 && r < Rows())
        m_rows[size_t(r)].backColor = colour;
}

bool FlexCellStore::Bold(int r, int c) const
{
    if (m_styles.isEmpty())
        return false;
    auto it = m_styles.constFind(Key(r, c));
    return it != m_styles.constEnd() && it->bold;
}

void FlexCellStore::SetBold(int r, int c, bool bold)
{
    if (r < 0 || r >= Rows() || c < 0 || c >= m_cols)
        return;
    PutStyle(m_styles, Key(r, c), &CellStyle::bold, bold);
}

quint32 FlexCellStore::ForeColor(int r, int c) const
{
    if (m_styles.isEmpty())
        return kNoColour;
    auto it = m_styles.constFind(Key(r, c));
    return it != m_styles.constEnd() ? it->foreColor : kNoColour;
}

void FlexCellStore::SetCellForeColor(int r, int c, quint32 colour)
{
    if (r < 0 || r >= Rows() || c < 0 || c >= m_cols)
        return;
    PutStyle(m_styles, Key(r, c), &CellStyle::foreColor, colour);
}

template <typename RowTo> void FlexCellStore::RemapStyles(RowTo rowTo)
{
    if (m_styles.isEmpty())
        return;
    QHash<quint64, CellStyle> moved;
    for (auto it = m_styles.cbegin(); it != m_styles.cend(); ++it) {
        const int to = rowTo(int(it.key() >> 32));
        if (to >= 0)
            moved.insert(Key(to, int(quint32(it.key()))), *it);
    }
    m_styles = std::move(moved);
}

void FlexCellStore::ShiftStyles(int from, int by)
{
    // A removed row (by < 0) takes its styles with it.
    RemapStyles([from, by](int r) { return r < from ? r : by > 0 || r > from ? r + by : -1; });
}

void FlexCellStore::Insert(int index, const std::vector<Row>& rows)
{
    if (index < 0 || index > Rows() || rows.empty())
        return;
    std::vector<RowRef> refs;
    refs.reserve(rows.size());
    for (const Row& row : rows) {
        RowRef ref;
        if (row.byKey) {
            ref.page = quint32(quint64(row.rowData) >> 32);
            ref.offset = quint32(quint64(row.rowData));
            ref.flags = kByKey;
        } else {
            ref = Encode(row.cells.data(), int(row.cells.size()));
        }
        ref.rowData = row.rowData;
        ref.backColor = row.backColor;
        refs.push_back(ref);
    }
    ShiftStyles(index, int(rows.size()));
    m_rows.insert(m_rows.begin() + index, refs.begin(), refs.end());
}

void FlexCellStore::Remove(int r)
{
    if (r < 0 || r >= Rows())
        return;
    ShiftStyles(r, -1);
    m_rows.erase(m_rows.begin() + r);
}

void FlexCellStore::Permute(int first, const std::vector<int>& order)
{
    const int n = int(order.size());
    if (first < 0 || first + n > Rows() || n < 2)
        return;
    std::vector<RowRef> moved(static_cast<size_t>(n));
    std::vector<int> place(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        moved[size_t(i)] = m_rows[size_t(first + order[size_t(i)])];
        place[size_t(order[size_t(i)])] = i;
    }
    std::copy(moved.begin(), moved.end(), m_rows.begin() + first);
    RemapStyles([first, n, &place](int r) { return r >= first && r < first + n ? first + place[size_t(r - first)] : r; });
}

size_t FlexCellStore::MemoryBytes() const
{
    size_t kept = 0;
    for (const KeptBlock& b : m_kept)
        for (const std::vector<QString>& row : b.rows) {
            kept += row.capacity() * sizeof(QString);
            for (const QString& s : row)
                kept += size_t(s.capacity()) * sizeof(QChar);
        }
    return m_rows.capacity() * sizeof(RowRef) + m_pages.MemoryBytes() + kept;
}
