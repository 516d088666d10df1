#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QSizeF>
#include <QString>

#include <optional>

// Measures texts as the painters report them, keeping the metrics of the last font: a chart
// measures dozens of labels in one or two fonts per draw.
class TextMeasure {
public:
    QSizeF Size(const QString& text, const QFont& font);
    const QFontMetricsF& Metrics(const QFont& font);

private:
    QFont m_font;
    std::optional<QFontMetricsF> m_metrics;
};
