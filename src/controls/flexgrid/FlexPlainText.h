#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QString>

#include <array>
#include <vector>

// One line of printable ASCII text set in a font without a text layout: each character's
// glyph and advance come from a table made once per font, so a grid cell costs a lookup per
// character instead of shaping it at every paint. Pairs are not kerned.
class FlexPlainText {
public:
    // The glyphs of text in font, placed from x 0 on the baseline, and their width; false when
    // the text is not printable ASCII or the font lacks one of its glyphs.
    bool Set(const QFont& font, const QString& text, QGlyphRun* run, qreal* width);
    // Of the font last given to Set: its ascent and line height, as a text line has them.
    qreal Ascent() const { return m_current ? m_current->ascent : 0; }
    qreal Height() const { return m_current ? m_current->height : 0; }

private:
    static constexpr int kFirst = 0x20;
    static constexpr int kCount = 0x7F - kFirst;
    struct Table {
        QFont font;
        QRawFont raw;
        std::array<quint32, kCount> glyphs{};
        std::array<qreal, kCount> advances{};
        qreal ascent = 0;
        qreal height = 0;
    };
    const Table& TableFor(const QFont& font);

    std::vector<Table> m_tables;
    const Table* m_current = nullptr;
};
