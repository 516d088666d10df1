#include "reports/ReportPageLoader.h"

#include "reports/ReportBrowserText.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <set>

namespace {

// The table form's table, as the page writer opens it.
const QString kOpen = QString::fromLatin1(ReportBrowserText::kGridTable);
const QString kHeaderCell = QStringLiteral("<td bgcolor=\"#000066\"");
const QString kFont = QStringLiteral("<font face=\"arial\" >");
// The widest few cells of each column, by each measure: a near tie measured a little
// differently from the layout still brings the widest one in.
constexpr int kCandidates = 3;
constexpr qreal kRoom = 1e6;

bool IsHeaderCell(const QString& line)
{
    return line.startsWith(kHeaderCell) || (line.startsWith(QLatin1String("<tr>")) && QStringView(line).mid(4).startsWith(kHeaderCell));
}

bool IsRowStart(const QString& line)
{
    return line.startsWith(QLatin1String("<tr bgcolor=")) || line.startsWith(QLatin1String("</tr><tr bgcolor="));
}

// A value cell's text as the browser shows it.
QString CellText(const QString& line)
{
    const qsizetype open = line.indexOf(QLatin1Char('>'));
    const qsizetype close = line.lastIndexOf(QLatin1String("</td>"));
    if (open < 0 || close < open)
        return QString();
    QString t = line.mid(open + 1, close - open - 1);
    if (!t.contains(QLatin1Char('&')))
        return t;
    t.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
    return t;
}

QVector<QTextTable*> TablesInOrder(QTextDocument& doc)
{
    QVector<QTextTable*> out;
    std::function<void(QTextFrame*)> walk = [&](QTextFrame* f) {
        for (QTextFrame* child : f->childFrames()) {
            if (auto* t = qobject_cast<QTextTable*>(child))
                out << t;
            walk(child);
        }
    };
    walk(doc.rootFrame());
    return out;
}

qreal CellX(QTextDocument& doc, QTextTable& t, int row, int column)
{
    return doc.documentLayout()->blockBoundingRect(t.cellAt(row, column).firstCursorPosition().block()).x();
}

qreal CellY(QTextDocument& doc, QTextTable& t, int row)
{
    return doc.documentLayout()->blockBoundingRect(t.cellAt(row, 0).firstCursorPosition().block()).y();
}

void Prepare(QTextDocument& scratch, const QTextDocument& like)
{
    scratch.setDefaultFont(like.defaultFont());
    scratch.setDocumentMargin(like.documentMargin());
    scratch.setTextWidth(like.textWidth());
}

void SetTableFormat(QTextTable& t, const QVector<QTextLength>& widths, double topMargin)
{
    QTextTableFormat f = t.format();
    f.setColumnWidthConstraints(widths);
    f.setTopMargin(topMargin);
    t.setFormat(f);
}

// The first table frame that starts after position.
QTextTable* TableAfter(QTextDocument& doc, int position)
{
    for (QTextFrame* f : doc.rootFrame()->childFrames())
        if (f->firstPosition() > position)
            return qobject_cast<QTextTable*>(f);
    return nullptr;
}

bool Near(qreal a, qreal b) { return std::abs(a - b) < 0.01; }

// A line with its cell text left out: two lines alike here go in with the same formats.
QString TagOf(const QString& line)
{
    if (!line.startsWith(QLatin1String("<td ")))
        return line;
    return line.left(line.indexOf(QLatin1Char('>')) + 1);
}

// A cell's text when the browser shows it exactly as written, after its four escapes: no
// spaces to fold, no markup. False for any other cell.
bool PlainCellText(const QString& line, QString& text)
{
    const qsizetype open = line.indexOf(QLatin1Char('>'));
    const qsizetype close = line.size() - 5;
    if (open < 0 || close <= open + 1 || !QStringView(line).mid(close).startsWith(QLatin1String("</td>")))
        return false;
    const QStringView raw = QStringView(line).mid(open + 1, close - open - 1);
    if (raw.front() == QLatin1Char(' ') || raw.back() == QLatin1Char(' ') || raw.contains(QLatin1String("  ")))
        return false;
    text.clear();
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar ch = raw[i];
        if (ch.unicode() < 0x20 || (ch.isSpace() && ch != QLatin1Char(' ')) || ch == QLatin1Char('<') || ch == QLatin1Char('>'))
            return false;
        if (ch != QLatin1Char('&')) {
            text += ch;
            continue;
        }
        static const std::pair<const char*, char> kEscapes[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&amp;", '&'}};
        bool known = false;
        for (const auto& [escape, plain] : kEscapes)
            if (raw.mid(i).startsWith(QLatin1String(escape))) {
                text += QLatin1Char(plain);
                i += qsizetype(std::strlen(escape)) - 1;
                known = true;
                break;
            }
        if (!known)
            return false;
    }
    return true;
}

} // namespace

QString ReportPageLoader::Cut(const QString& page)
{
    m_doc = nullptr;
    m_tables.clear();
    m_pieces.clear();
    m_next = 0;
    const QStringList lines = page.split(QStringLiteral("\r\n"));
    QStringList out;
    int ordinal = 0;
    for (int i = 0; i < lines.size();) {
        if (lines[i] != kOpen) {
            ordinal += int(lines[i].count(QLatin1String("<table")));
            out << lines[i++];
            continue;
        }
        Table t;
        t.ordinal = ordinal++;
        t.open = lines[i];
        int j = i + 1;
        while (j < lines.size() && IsHeaderCell(lines[j]))
            t.header << lines[j++];
        bool plain = true; // rows and cells only, as the writer makes them
        while (j < lines.size() && IsRowStart(lines[j])) {
            QStringList row;
            row << lines[j++];
            while (j < lines.size() && lines[j].startsWith(QLatin1String("<td ")))
                row << lines[j++];
            if (j >= lines.size() || lines[j] != QLatin1String("</tr>")) {
                plain = false;
                break;
            }
            row << lines[j++];
            t.rows << row;
        }
        plain = plain && j < lines.size() && lines[j].startsWith(QLatin1String("</table>")) && !t.header.isEmpty();
        if (!plain || t.rows.size() <= 2 * kRowsPerPiece) {
            // Put in as it is.
            for (int k = i; k < j; ++k)
                out << lines[k];
            i = j;
            continue;
        }
        out << t.open << t.header;
        for (int r = 0; r < kRowsPerPiece; ++r)
            out << t.rows[r];
        for (int r = kRowsPerPiece; r < t.rows.size(); r += kRowsPerStep)
            m_pieces.push_back({int(m_tables.size()), r, int(std::min<qsizetype>(r + kRowsPerStep, t.rows.size()))});
        m_tables << t;
        i = j;
    }
    return out.join(QStringLiteral("\r\n"));
}

bool ReportPageLoader::Attach(QTextDocument& doc)
{
    m_doc = &doc;
    if (m_tables.isEmpty())
        return true;
    const QVector<QTextTable*> tables = TablesInOrder(doc);
    for (Table& t : m_tables) {
        QTextTable* shown = tables.value(t.ordinal);
        if (!shown || shown->rows() != kRowsPerPiece + 1 || !Measure(t, *shown)) {
            m_tables.clear();
            m_pieces.clear();
            return false;
        }
    }
    for (int k = 0; k < m_tables.size(); ++k) {
        SetTableFormat(*tables[m_tables[k].ordinal], m_tables[k].widths, tables[m_tables[k].ordinal]->format().topMargin());
        m_tables[k].last = tables[m_tables[k].ordinal];
        m_tables[k].frames = {QPointer<QTextTable>(tables[m_tables[k].ordinal])};
    }
    return true;
}

bool ReportPageLoader::Refit()
{
    if (!m_doc)
        return false;
    bool changed = false;
    for (Table& t : m_tables) {
        // Worked out at this width already; one that fits at both widths comes out unchanged.
        if (t.frames.isEmpty() || !t.frames.first() || Near(t.measuredAt, m_doc->textWidth()))
            continue;
        const Table before = t;
        if (!Measure(t, *t.frames.first())) {
            t = before;
            continue;
        }
        if (t.widths == before.widths && Near(t.topMargin, before.topMargin))
            continue;
        // The kept piece has the old widths in it.
        t.model.reset();
        for (int k = 0; k < t.frames.size(); ++k)
            if (QTextTable* frame = t.frames[k])
                SetTableFormat(*frame, t.widths, k == 0 ? frame->format().topMargin() : t.topMargin);
        changed = true;
    }
    // Laid out again from the top: a table's new format alone leaves what follows it where
    // the old widths put it.
    if (changed)
        m_doc->markContentsDirty(0, m_doc->characterCount());
    return changed;
}

// The whole table's column widths, from a table of its header and its widest cells laid
// out as the page's would be, and how far a piece is set up against the one before it.
bool ReportPageLoader::Measure(Table& t, QTextTable& shown)
{
    const int columns = shown.columns();
    QFont font = m_doc->defaultFont();
    const QTextBlock sample = shown.cellAt(1, 0).firstCursorPosition().block();
    if (sample.begin() != sample.end())
        font = sample.begin().fragment().charFormat().font();
    // The widest cells do not change with the page width: looked for once.
    std::set<int>& chosen = t.chosen;
    if (chosen.empty()) {
        const QFontMetricsF fm(font);
        // Per column, the rows of the widest texts and of the widest words.
        std::vector<std::vector<std::pair<qreal, int>>> wide(size_t(columns) * 2);
        for (int r = 0; r < t.rows.size(); ++r) {
            const QStringList& row = t.rows[r];
            for (int c = 0; c < columns && c + 1 < row.size() - 1; ++c) {
                const QString text = CellText(row[c + 1]);
                const qreal all = fm.horizontalAdvance(text);
                qreal word = all;
                if (text.contains(QLatin1Char(' '))) {
                    word = 0;
                    for (const QString& w : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                        word = std::max(word, fm.horizontalAdvance(w));
                }
                const std::pair<qreal, int> keys[2] = {{all, r}, {word, r}};
                for (int k = 0; k < 2; ++k) {
                    auto& best = wide[size_t(c) * 2 + size_t(k)];
                    if (best.size() == size_t(kCandidates) && keys[k].first <= best.back().first)
                        continue;
                    best.push_back(keys[k]);
                    std::sort(best.begin(), best.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
                    if (best.size() > size_t(kCandidates))
                        best.pop_back();
                }
            }
        }
        for (const auto& best : wide)
            for (const auto& b : best)
                chosen.insert(b.second);
    }
    if (chosen.empty())
        return false;
    QStringList html{kFont, t.open};
    html << t.header;
    for (int r : chosen)
        html << t.rows[r];
    // The last row twice: the step from one row to the next, which a piece must keep.
    html << t.rows[*chosen.rbegin()];
    html << QStringLiteral("</table>");

    // Laid out with room to spare, the table takes its cells' own widths.
    QTextDocument probe;
    Prepare(probe, *m_doc);
    probe.setTextWidth(kRoom);
    probe.setHtml(html.join(QStringLiteral("\r\n")));
    QTextTable* table = TablesInOrder(probe).value(0);
    if (!table || table->columns() != columns)
        return false;
    probe.documentLayout()->documentSize();
    if (m_doc->textWidth() < 0)
        return false;
    // Narrower than that, the browser narrows the table to the page; the widest cells of
    // each column give it the same widths as all of them would, at this width.
    if (probe.documentLayout()->frameBoundingRect(table).right() + m_doc->documentMargin() > m_doc->textWidth()) {
        probe.setTextWidth(m_doc->textWidth());
        probe.documentLayout()->documentSize();
    }
    t.measuredAt = m_doc->textWidth();
    QVector<qreal> xs;
    for (int c = 0; c < columns; ++c)
        xs << CellX(probe, *table, 1, c);
    const qreal right = probe.documentLayout()->frameBoundingRect(table).right();
    // Fixed widths are the steps between columns, the last one up to the table's own right
    // edge; what a fixed width leaves out (padding, spacing) is found by laying it out.
    QVector<qreal> edges = xs;
    edges << right;
    t.widths.clear();
    for (int c = 0; c < columns; ++c)
        t.widths << QTextLength(QTextLength::FixedLength, edges[c + 1] - edges[c]);
    const double topMargin = table->format().topMargin();
    for (int pass = 0; pass < 2; ++pass) {
        SetTableFormat(*table, t.widths, topMargin);
        probe.documentLayout()->documentSize();
        QVector<qreal> got;
        for (int c = 0; c < columns; ++c)
            got << CellX(probe, *table, 1, c);
        got << probe.documentLayout()->frameBoundingRect(table).right();
        for (int c = 0; c < columns; ++c) {
            const qreal over = (got[c + 1] - got[c]) - (edges[c + 1] - edges[c]);
            t.widths[c] = QTextLength(QTextLength::FixedLength, t.widths[c].rawValue() - over);
        }
    }
    SetTableFormat(*table, t.widths, topMargin);
    probe.documentLayout()->documentSize();
    for (int c = 0; c < columns; ++c)
        if (!Near(CellX(probe, *table, 1, c), xs[c]))
            return false;
    if (!Near(probe.documentLayout()->frameBoundingRect(table).right(), right))
        return false;

    // A piece of one row after it, as Step puts it in: moved up by what lies between.
    const int rows = table->rows();
    const qreal step = CellY(probe, *table, rows - 1) - CellY(probe, *table, rows - 2);
    const int end = table->lastPosition();
    t.topMargin = 0;
    for (int pass = 0; pass < 2; ++pass) {
        QTextDocument scratch;
        Prepare(scratch, *m_doc);
        scratch.setTextWidth(kRoom);
        scratch.setHtml(PieceHtml(t, *chosen.rbegin(), *chosen.rbegin() + 1));
        QTextTable* piece = TablesInOrder(scratch).value(0);
        if (!piece)
            return false;
        SetTableFormat(*piece, t.widths, t.topMargin);
        QTextCursor at(&probe);
        at.setPosition(end + 1);
        at.insertFragment(QTextDocumentFragment(&scratch));
        QTextTable* added = TableAfter(probe, end);
        if (!added)
            return false;
        probe.documentLayout()->documentSize();
        const qreal gap = CellY(probe, *added, 0) - CellY(probe, *table, rows - 1);
        bool columnsMatch = true;
        for (int c = 0; c < columns; ++c)
            columnsMatch = columnsMatch && Near(CellX(probe, *added, 0, c), xs[c]);
        // Taken out again for the next pass.
        QTextCursor out(&probe);
        out.setPosition(end + 1);
        out.setPosition(added->lastPosition() + 1, QTextCursor::KeepAnchor);
        out.removeSelectedText();
        if (!columnsMatch)
            return false;
        if (Near(gap, step))
            return true;
        t.topMargin -= gap - step;
    }
    return false;
}

QString ReportPageLoader::PieceHtml(const Table& t, int from, int to) const
{
    QStringList html{kFont, t.open};
    for (int r = from; r < to; ++r)
        html << t.rows[r];
    html << QStringLiteral("</table>");
    return html.join(QStringLiteral("\r\n"));
}

void ReportPageLoader::Insert(const Piece& p)
{
    Table& t = m_tables[p.table];
    if (!t.last) {
        m_next = int(m_pieces.size());
        return;
    }
    std::unique_ptr<QTextDocument> fresh;
    QTextDocument* scratch = Refill(t, p);
    if (!scratch) {
        fresh = std::make_unique<QTextDocument>();
        fresh->setDefaultFont(m_doc->defaultFont());
        fresh->setHtml(PieceHtml(t, p.from, p.to));
        if (QTextTable* piece = TablesInOrder(*fresh).value(0))
            SetTableFormat(*piece, t.widths, t.topMargin);
        scratch = fresh.get();
    }
    const int end = t.last->lastPosition();
    m_addedAt = m_doc->documentLayout()->frameBoundingRect(t.last).bottom();
    QTextCursor at(m_doc);
    at.setPosition(end + 1);
    at.insertFragment(QTextDocumentFragment(scratch));
    if (QTextTable* added = TableAfter(*m_doc, end)) {
        t.last = added;
        t.frames << added;
    }
    if (fresh)
        KeepModel(t, p, std::move(fresh));
}

// The kept piece with this piece's cell texts put in, when its lines differ from the kept
// one's in those texts alone; null otherwise.
QTextDocument* ReportPageLoader::Refill(Table& t, const Piece& p)
{
    if (!t.model)
        return nullptr;
    QStringList tags;
    QStringList texts;
    QString text;
    for (int r = p.from; r < p.to; ++r)
        for (const QString& line : t.rows[r]) {
            tags << TagOf(line);
            if (line.startsWith(QLatin1String("<td "))) {
                if (!PlainCellText(line, text))
                    return nullptr;
                texts << text;
            }
        }
    if (tags != t.modelTags)
        return nullptr;
    QTextTable* table = TablesInOrder(*t.model).value(0);
    if (!table || texts.size() != table->rows() * table->columns())
        return nullptr;
    QTextCursor edit(t.model.get());
    edit.beginEditBlock();
    for (int k = 0; k < texts.size(); ++k) {
        const QTextTableCell cell = table->cellAt(k / table->columns(), k % table->columns());
        QTextCursor c = cell.firstCursorPosition();
        c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        c.insertText(texts[k], t.modelFormats[k]);
    }
    edit.endEditBlock();
    return t.model.get();
}

// Keeps a piece built from its text when each of its cells is one run of plain text, so
// that putting another piece's texts into it gives what that piece's text would.
void ReportPageLoader::KeepModel(Table& t, const Piece& p, std::unique_ptr<QTextDocument> doc)
{
    t.model.reset();
    QTextTable* table = TablesInOrder(*doc).value(0);
    if (!table)
        return;
    QStringList tags;
    QVector<QTextCharFormat> formats;
    QString text;
    int k = 0;
    for (int r = p.from; r < p.to; ++r)
        for (const QString& line : t.rows[r]) {
            tags << TagOf(line);
            if (!line.startsWith(QLatin1String("<td ")))
                continue;
            if (!PlainCellText(line, text))
                return;
            const int row = k / table->columns(), column = k % table->columns();
            ++k;
            if (row >= table->rows())
                return;
            const QTextTableCell cell = table->cellAt(row, column);
            const QTextBlock block = cell.firstCursorPosition().block();
            if (block.position() + block.length() - 1 != cell.lastCursorPosition().position())
                return; // more than one block
            QTextBlock::iterator run = block.begin();
            if (run.atEnd() || run.fragment().text() != text || !(++run).atEnd())
                return;
            formats << block.begin().fragment().charFormat();
        }
    if (k != table->rows() * table->columns())
        return;
    doc->setUndoRedoEnabled(false);
    t.model = std::move(doc);
    t.modelTags = tags;
    t.modelFormats = formats;
}

bool ReportPageLoader::Step()
{
    if (!m_doc || Done())
        return false;
    Insert(m_pieces[m_next++]);
    return !Done();
}

void ReportPageLoader::Finish()
{
    while (Step()) {
    }
}

int ReportPageLoader::PendingRows() const
{
    int n = 0;
    for (int k = m_next; k < m_pieces.size(); ++k)
        n += m_pieces[k].to - m_pieces[k].from;
    return n;
}
