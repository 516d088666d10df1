#pragma once

#include "monitor/dashboard/WaitClasses.h"

#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QFrame;
class QLabel;
class QTabBar;
class TitleStrip;
class ucHRTBar;
class ucMeter;
class vChart;

// The monitor's dashboard, the "Instance" view: nine KPI gauges, five trend charts, the pie
// of time by wait class and the top wait events, all redrawn after every refresh from the
// counter tables. It sends no SQL.
class ucMain : public QWidget {
    Q_OBJECT
public:
    explicit ucMain(QWidget* parent = nullptr);

    // Redraws everything from the counter tables; a failure is shown in a message box.
    void Refresh();
    // Once, after the KPI function list, the meter settings and the wait classes are loaded.
    void InitCotrols();
    // Reloads one gauge's settings and resets it.
    void ResetMeter(int slot);
    void EnableObjects(bool enable);

    // The gauges' context menu command, by caption and key.
    void MenuClick(const QString& caption, const QString& key);
    // The meter properties dialog, opened modally on a slot (-1: the slot it showed last);
    // until it is set, "Properties" is greyed.
    void SetMeterProperties(std::function<void(int slot)> open);
    // The title strip's "Properties" link and picture.
    void PropertiesClick();
    // The built-in gauge of a slot, as the properties dialog previews it.
    static QString DefaultMeterTitle(int slot);
    static int DefaultMeterColour(int slot);

    std::array<ucMeter*, 9> ucMeter1{};
    vChart* vChartHitRatio;
    vChart* vChartFileRW;
    vChart* vChartSessCount;
    vChart* vChartExecution;
    vChart* vChartEvent;
    vChart* vChartEventPie;
    QTabBar* tabTopEvent;
    QTabBar* TabStrip1;
    ucHRTBar* ucHRTBarEvent;
    QLabel* lbProp;

    // The top-event bars from the samples held (the tabs' clicks).
    void DrawTopEventBars();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void Layout();
    void LoadMeters(int pCase);
    void LoadUserMeter(int slot, int pCase);
    void LoadDefaultMeter(int slot, int pCase);
    void ShowMeterMenu(int slot);
    void InitCharts();
    void DrawInOracleTimeChart(bool pDeta);
    void DrawWaitClassPie();
    void DrawSessionChart();
    void DrawHitRatioChart();
    void DrawFileIOChart();
    void DrawExecutionChart();
    qint64 BackColor() const;

    QFrame* fmKPI;
    TitleStrip* picKPI;
    QLabel* imgKPISelect;
    QLabel* lbKPI;
    QWidget* fmMeters;
    QFrame* Frame3;
    TitleStrip* picAct;
    QLabel* Label2;
    QFrame* Frame2;
    TitleStrip* picTime;
    QLabel* Label1;
    WaitClasses m_classes;
    std::function<void(int)> m_openProperties;
    // Series this view hid because their table never loaded, per chart.
    std::vector<std::vector<bool>> m_hidden;
};
