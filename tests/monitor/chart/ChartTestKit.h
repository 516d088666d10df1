#pragma once

#include "monitor/RecordingPainter.h"
#include "monitor/chart/ChartLegend.h"
#include "monitor/chart/ChartSurface.h"
#include "monitor/chart/vChart.h"
#include "platform/OleColor.h"
#include "platform/Twips.h"
#include "support/RecordingDialogs.h"

#include <QDateTime>
#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

namespace charttest {

using Kind = ChartPrimitive::Kind;

constexpr qint64 kBlue = OleColor::Rgb(0, 0, 255);
constexpr qint64 kGreen = OleColor::Rgb(0, 255, 0);
constexpr qint64 kRed = OleColor::Rgb(255, 0, 0);

// Rows are series, columns samples.
inline ChartMatrix Values(std::initializer_list<std::initializer_list<double>> rows)
{
    int cols = 0;
    for (const auto& r : rows)
        cols = std::max(cols, int(r.size()));
    ChartMatrix m(int(rows.size()) + 1, cols + 1);
    int s = 0;
    for (const auto& r : rows) {
        int j = 0;
        for (double v : r)
            m.Set(s, j++, v);
        ++s;
    }
    return m;
}

inline QDateTime Start() { return QDateTime(QDate(2026, 3, 2), QTime(14, 4, 0)); }

// n sample times, step seconds apart, the first at Start().
inline QVariantList Times(int n, int step = 10)
{
    QVariantList out;
    for (int i = 0; i < n; ++i)
        out << Start().addSecs(qint64(i) * step);
    return out;
}

inline std::vector<const ChartPrimitive*> Of(const RecordingPainter& rec, Kind kind)
{
    std::vector<const ChartPrimitive*> out;
    for (const ChartPrimitive& p : rec.Primitives())
        if (p.kind == kind)
            out.push_back(&p);
    return out;
}

inline const ChartPrimitive* TextItem(const RecordingPainter& rec, const QString& text)
{
    for (const ChartPrimitive& p : rec.Primitives())
        if ((p.kind == Kind::Text || p.kind == Kind::RotatedText) && p.text == text)
            return &p;
    return nullptr;
}

inline QStringList Texts(const RecordingPainter& rec, Kind kind)
{
    QStringList out;
    for (const ChartPrimitive* p : Of(rec, kind))
        out << p->text;
    return out;
}

inline QPoint CellCentre(ChartLegend* legend, int row, int col)
{
    return legend->visualRect(legend->model()->index(row, col)).center();
}

inline void Press(ChartLegend* legend, int row, int col, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mousePress(legend->viewport(), button, {}, CellCentre(legend, row, col));
}

inline void Release(ChartLegend* legend, int row, int col, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseRelease(legend->viewport(), button, {}, CellCentre(legend, row, col));
}

inline void DoubleClick(ChartLegend* legend, int row, int col)
{
    Press(legend, row, col);
    Release(legend, row, col);
    QTest::mouseDClick(legend->viewport(), Qt::LeftButton, {}, CellCentre(legend, row, col));
}

// A chart whose frame is frameW x frameH pixels for the type, shown (offscreen), at 15
// twips a pixel, with the C locale's numbers.
class ChartFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        ASSERT_DOUBLE_EQ(Twips::PerPixelX(), 15.0) << "the expected figures assume 96 dots per inch";
        chart = std::make_unique<vChart>();
    }
    void TearDown() override
    {
        chart.reset();
        QLocale::setDefault(QLocale::system());
    }

    // The frame is the control less the value-axis panel (1000 twips, none for types 4
    // and 5), the legend box (1815) and 50 twips; its height the control's less 10 twips.
    void SizeFrame(int type, int frameW, int frameH)
    {
        const bool panel = type != 4 && type != 5;
        chart->SetChartType(type);
        chart->resize(frameW + (panel ? 191 : 124), frameH + 1);
        chart->show();
        ASSERT_EQ(chart->Frame()->size(), QSize(frameW, frameH));
    }

    // SetProp as the hosts call it, then one series per colour.
    void Series(std::initializer_list<std::pair<const char*, qint64>> series, const QString& yLabel = "User",
                const QString& xLabel = "Time")
    {
        chart->SetProp(xLabel, yLabel, "s", 1, 0, 0xFFFFFF, "Connected");
        for (const auto& s : series)
            chart->AddItem(QString::fromLatin1(s.first), s.second);
    }

    const RecordingPainter& Canvas() const { return chart->Canvas()->Record(); }
    const RecordingPainter& Panel() const { return chart->LeftPanel()->Record(); }

    RecordingDialogs dialogs; // a failed draw's message lands here
    std::unique_ptr<vChart> chart;
};

} // namespace charttest
