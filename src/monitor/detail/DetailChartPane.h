#pragma once

#include "monitor/detail/DetailPaneLayout.h"

#include <QObject>
#include <QString>

#include <array>
#include <vector>

class KeyedToolbar;
class QFrame;
class QLabel;
class QWidget;
class clsTable;
class vChart;

// The right side of the detail view: up to three chart frames, each a title bar over a chart,
// and the toolbar that arranges them and switches the current one between chart and table.
// A chosen node draws into the current frame: a history of one statistic, event or KPI
// function over the samples held, or its children's values side by side.
class DetailChartPane : public QObject {
    Q_OBJECT
public:
    // What the pane reads of a tree node.
    struct NodeInfo {
        QString key;
        QString text;
        struct Child {
            QString text;
            double value = 0;
        };
        std::vector<Child> children;
    };

    explicit DetailChartPane(QWidget* view);

    void ShowNodeChart(const NodeInfo& node, bool lastValue);
    // Places the toolbar and the frames of the pressed layout.
    void Place(const DetailPaneLayout& g);
    void Toolbar2Click(const QString& key);
    void SelectChart(int index);
    int CurrentChart() const { return m_current; }
    QString Layout() const { return m_layout; }
    QString Title(int index) const;
    void EnableObjects(bool enable);

    KeyedToolbar* Toolbar2;
    std::array<QFrame*, 3> frmChart{};
    std::array<QWidget*, 3> picTitle{};
    std::array<QLabel*, 3> lbTitle{};
    std::array<vChart*, 3> vChart1{};

signals:
    // A layout button was pressed: the view lays itself out anew.
    void LayoutChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowCounterHistory(clsTable* table, const QString& name, int type, const QString& xLabel,
                            const QString& yLabel, bool lastValue);
    QString ShowFunctionHistory(const QString& name, bool lastValue);
    void ShowGroupChart(const NodeInfo& node);
    void ColourTitles();
    qint64 BackColor() const;

    QWidget* m_view;
    int m_current = 0;
    QString m_layout = QStringLiteral("w1");
};
