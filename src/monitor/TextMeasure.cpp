#include "monitor/TextMeasure.h"

const QFontMetricsF& TextMeasure::Metrics(const QFont& font)
{
    if (!m_metrics || !(font == m_font)) {
        m_font = font;
        m_metrics.emplace(font);
    }
    return *m_metrics;
}

QSizeF TextMeasure::Size(const QString& text, const QFont& font)
{
    const QFontMetricsF& m = Metrics(font);
    return QSizeF(m.horizontalAdvance(text), m.height());
}
