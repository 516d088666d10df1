#pragma once

#include <QPair>
#include <QString>
#include <QVector>

#include <functional>

// The active session history top list without its widgets: the drill-down levels with Back
// and Forward, the predicates of the levels and of a clicked row (values only ever bound),
// the path text, the time window and the statement of each ranking.
class AshTopList {
public:
    using Binds = QVector<QPair<QString, QString>>; // name without the colon, value
    struct Tab {
        QString key, caption;
        QVector<int> widths;     // twips, columns 0 to the field count
        QVector<int> alignments; // the grid's codes: 6 right and top, 0 left and top
    };
    static const QVector<Tab>& Tabs();
    static const Tab* TabOf(const QString& key);
    static constexpr int kMaxLevel = 49;

    int level = 0;
    int maxLevel = 0;
    bool resetLevels = true;
    QString levelKey[51], levelValue[51], levelValue2[51];
    QString startExpr = QStringLiteral(" sysdate - 60/86400 ");
    QString endExpr = QStringLiteral(" sysdate ");

    // The start of a load of the selected tab: back to level 0 unless a drill-down or a step
    // of Back or Forward started it; the current level's tab noted.
    void StartLoad(const QString& selectedKey);
    void EndLoad() { resetLevels = true; }
    bool BackEnabled() const { return level != 0; }
    bool ForwardEnabled() const { return maxLevel != level; }
    // One level deeper from the current row (its first two columns); false at the deepest
    // level, where nothing changes.
    bool DrillDown(const QString& selectedKey, const QString& value, const QString& value2);
    // The tab to select after a step, empty when the step cannot be taken.
    QString Back();
    QString Forward();

    // A moving window of the given seconds; the statement that reads both ends as texts.
    void ChooseWindow(const QString& seconds);
    QString WindowStatement() const;

    // The predicates of levels 1 to level, each beginning with " and ", their values bound
    // as first + level number and second + level number.
    QString BuildDrillFilter(const QString& first, const QString& second, Binds& binds) const;
    // One level's predicate of a tab; nothing for a key of no ranking.
    static QString LevelFilter(const QString& key, const QString& value, const QString& value2, int n, const QString& first,
                               const QString& second, Binds& binds);
    // A clicked row: the drill-down, the row's own predicate, the window; the statement id of
    // a row of the "sql" tab.
    QString ClickCondition(const QString& selectedKey, const QString& value, const QString& value2, const QString& startText,
                           const QString& endText, Binds& binds, QString& sqlId) const;

    QString PathText(const QString& selectedKey) const;
    // The whole text when narrower than nine tenths of width, else "..." and the end of it.
    static QString FitPath(const QString& text, int width, const std::function<int(const QString&)>& measure);

    // The ranking of a tab, the drill-down predicates inserted; empty for a key of no tab.
    static QString TabStatement(const QString& key, const QString& drill);
};
