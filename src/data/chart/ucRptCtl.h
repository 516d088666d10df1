#pragma once

#include "data/chart/ucChartFx.h"
#include "ora/OraPtr.h"

#include <QStringList>
#include <QVector>
#include <QWidget>

class KeyedToolbar;
class QCheckBox;
class QLabel;
class QPushButton;

// Charts the rows of a result: an options panel (kind of chart, series by column or by
// row, looks) and "Go >>", which draws and slides the panel away to the left.
class ucRptCtl : public QWidget {
    Q_OBJECT
public:
    explicit ucRptCtl(QWidget* parent = nullptr);
    ~ucRptCtl() override;

    void LoadLegend();
    void LoadSerLang();
    void LoadValues();
    void ShowReportOption(const OraDynasetPtr& psqlDynaset, bool pResetFrameMode = true);
    void RunReport(const OraDynasetPtr& psqlDynaset);
    void Clear();

    // 0 options, 1 chart, 2 options beside the chart.
    int LayoutState() const { return m_state; }
    int GalleryCode() const { return m_gallery; }
    ucChartFx* ChartFx() const { return ucChartFx1; }
    QCheckBox* Option(const QString& caption) const;
    KeyedToolbar* GalleryBar() const { return tbBar; }
    QPushButton* GoButton() const { return cmdGo; }
    // The two bars: close the panel (beside the chart) and open it.
    void ClosePanel();
    void OpenPanel();
    // Slides take this long; 0 moves at once.
    static void SetSlideMilliseconds(int ms);

    const QStringList& PointLabels() const { return m_legend; }
    const QStringList& SeriesNames() const { return m_serLang; }
    const ucChartFx::Values& Values() const { return m_values; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LayoutControl();
    void ReadGallery();
    void Draw();
    QVector<int> NumericColumns() const;
    void AppendCaptions(QStringList& out, bool fromRows);

    QWidget* picOpt = nullptr;
    QLabel* Label1 = nullptr;
    KeyedToolbar* tbBar = nullptr;
    QPushButton* cmdGo = nullptr;
    QVector<QCheckBox*> m_boxes;
    QLabel* picV = nullptr;
    QLabel* picV2R = nullptr;
    ucChartFx* ucChartFx1 = nullptr;

    OraDynasetPtr m_dyn;
    bool m_firstColumn = true;
    int m_gallery = ucChartFx::Area;
    QStringList m_legend;  // element 0 unused
    int m_pointCount = 0;
    QStringList m_serLang; // element 0 unused
    int m_serCount = 0;
    ucChartFx::Values m_values;
    int m_state = 0;
};
