#include "controls/flexgrid/FlexPlainText.h"

#include <QFontMetricsF>

#include <cmath>

namespace {
// A grid shows a few fonts (plain, bold); a new one past these replaces the oldest.
constexpr size_t kTables = 8;
} // namespace

const FlexPlainText::Table& FlexPlainText::TableFor(const QFont& font)
{
    if (m_current && m_current->font == font)
        return *m_current;
    for (const Table& t : m_tables)
        if (t.font == font)
            return *(m_current = &t);
    if (m_tables.size() >= kTables)
        m_tables.erase(m_tables.begin());
    Table t;
    t.font = font;
    t.raw = QRawFont::fromFont(font);
    if (t.raw.isValid()) {
        QString chars(kCount, Qt::Uninitialized);
        for (int i = 0; i < kCount; ++i)
            chars[i] = QChar(kFirst + i);
        const QList<quint32> glyphs = t.raw.glyphIndexesForString(chars);
        if (glyphs.size() == kCount) {
            const QList<QPointF> advances = t.raw.advancesForGlyphIndexes(glyphs);
            for (int i = 0; i < kCount; ++i) {
                t.glyphs[size_t(i)] = glyphs[i];
                t.advances[size_t(i)] = advances.value(i).x();
            }
        }
    }
    const QFontMetricsF fm(font);
    t.ascent = fm.ascent();
    // A text line is as high as its ascent and descent, rounded up.
    t.height = std::ceil(fm.ascent() + fm.descent());
    m_tables.push_back(std::move(t));
    m_current = &m_tables.back();
    return *m_current;
}

bool FlexPlainText::Set(const QFont& font, const QString& text, QGlyphRun* run, qreal* width)
{
    const Table& t = TableFor(font);
    if (!t.raw.isValid())
        return false;
    const qsizetype n = text.size();
    const ushort* p = text.utf16();
    QList<quint32> glyphs(n);
    QList<QPointF> positions(n);
    qreal x = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const int k = int(p[i]) - kFirst;
        if (k < 0 || k >= kCount || t.glyphs[size_t(k)] == 0)
            return false;
        glyphs[i] = t.glyphs[size_t(k)];
        positions[i] = QPointF(x, 0);
        x += t.advances[size_t(k)];
    }
    run->setRawFont(t.raw);
    run->setGlyphIndexes(glyphs);
    run->setPositions(positions);
    *width = x;
    return true;
}
