// Where the table detail panel puts its controls per tab, which buttons each tab shows, the
// empty-tab captions, the splitter's limits and the texts and requests its buttons hand on.
#include "schema/TableDetailCommands.h"
#include "schema/TableDetailLayout.h"

#include <gtest/gtest.h>

namespace {
using L = TableDetailLayout;

L::Final Arranged(const QString& key, int rows = 0, bool filter = false, std::optional<int> filterHeight = {}, int height = 5000,
                  QVector<bool> exists = QVector<bool>(L::Count, true))
{
    L::Input in;
    in.key = key;
    in.width = 9000;
    in.height = height;
    in.gridRows = rows;
    in.filterPressed = filter;
    in.filterHeight = filterHeight;
    return L::Fold(L::Arrange(in, exists));
}

QStringList Shown(const QHash<QString, bool>& buttons)
{
    QStringList out;
    for (auto it = buttons.begin(); it != buttons.end(); ++it)
        if (it.value())
            out << it.key();
    out.sort();
    return out;
}

TEST(TableDetailLayout, EachTabShowsItsControlsAndTopButtons)
{
    struct Case {
        const char* key;
        bool subBar, grid, splitter, script, dataGrid, reference;
        QStringList buttons;
    };
    const Case cases[] = {
        {"Grants", true, true, false, false, false, false, {"grant", "revoke", "revokeall", "sep01"}},
        {"Data", true, false, false, false, true, false,
         {"Export", "browse", "commit", "edit", "first", "goto", "last", "readonly", "rfilter", "rollback", "sep02", "sep03"}},
        {"Script", true, false, false, true, false, false, {"copy", "prop"}},
        {"Dependencies", false, false, false, false, false, true, {}},
        {"Info/Stats", false, true, false, false, false, false, {}},
        {"Comments", false, true, false, false, false, false, {}},
        {"Synonyms", false, true, false, false, false, false, {}},
        // keys are compared exactly: another case is a plain list
        {"indexes", false, true, false, false, false, false, {}},
        {"Indexes", false, true, true, false, false, false, {}},
    };
    for (const Case& c : cases) {
        L::Input in;
        in.key = c.key;
        in.width = 9000;
        in.height = 5000;
        const L::Result r = L::Arrange(in, QVector<bool>(L::Count, true));
        const L::Final f = L::Fold(r);
        SCOPED_TRACE(c.key);
        EXPECT_EQ(f.visible[L::SubBar], c.subBar);
        EXPECT_EQ(f.visible[L::Grid].value_or(false), c.grid);
        EXPECT_EQ(f.visible[L::Splitter].value_or(false), c.splitter);
        EXPECT_EQ(f.visible[L::Script].value_or(false), c.script);
        EXPECT_EQ(f.visible[L::DataGrid].value_or(false), c.dataGrid);
        EXPECT_EQ(f.visible[L::Reference].value_or(false), c.reference);
        EXPECT_EQ(Shown(r.subBarButtons), c.buttons);
    }
    // a plain list fills the panel with the default pointer; Grants starts below the toolbar
    L::Input in{"Comments", 9000, 5000};
    EXPECT_EQ(L::Arrange(in, {}).gridPointer, 0);
    const L::Final grants = Arranged("Grants");
    EXPECT_EQ(*grants.top[L::Grid], 350);
    EXPECT_EQ(*grants.top[L::Grid] + *grants.height[L::Grid], 5000);
    const L::Final script = Arranged("Script");
    EXPECT_EQ(*script.top[L::Script] + *script.height[L::Script], 5000) << "no gap under the script";
    EXPECT_EQ(script.raised.last(), L::Script);
    const L::Final data = Arranged("Data");
    EXPECT_EQ(*data.top[L::DataGrid] + *data.height[L::DataGrid], 4980);
}

TEST(TableDetailLayout, DataGridAndFilterShareThePanel)
{
    // 5000 twips: toolbar 330, content from 350, grid 1630, filter from 2000 for 3000
    L::Final f = Arranged("Data", 0, true, 3000);
    EXPECT_EQ(*f.top[L::DataGrid], 350);
    EXPECT_EQ(*f.height[L::DataGrid], 1630);
    EXPECT_EQ(*f.top[L::Filter], 2000);
    EXPECT_EQ(*f.height[L::Filter], 3000);
    EXPECT_EQ(f.raised.last(), L::Filter);
    // too short: the grid keeps 1000 and the filter gets what is left
    f = Arranged("Data", 0, true, 3000, 2000);
    EXPECT_EQ(*f.height[L::DataGrid], 1000);
    EXPECT_EQ(*f.top[L::Filter], 1370);
    EXPECT_EQ(*f.height[L::Filter], 630);
    // so short that the rest is negative: the filter keeps its height
    f = Arranged("Data", 0, true, 3000, 1200);
    EXPECT_FALSE(f.height[L::Filter].has_value());
    // pressed while no filter panel exists: the grid's minimum
    f = Arranged("Data", 0, true, std::nullopt);
    EXPECT_EQ(*f.height[L::DataGrid], 1000);
    f = Arranged("Data", 0, false);
    EXPECT_EQ(f.visible[L::Filter], false);
}

TEST(TableDetailLayout, SplitterTabsAndTheirSubPanels)
{
    // no rows: grid down to the splitter, lower toolbar and sub-panels hidden, nothing made
    L::Input in{"Indexes", 9000, 5000};
    L::Result r = L::Arrange(in, QVector<bool>(L::Count, false));
    L::Final f = L::Fold(r);
    EXPECT_FALSE(r.create.has_value());
    EXPECT_EQ(*f.height[L::Grid], 1480);
    EXPECT_EQ(f.visible[L::Splitter], true);
    EXPECT_EQ(f.visible[L::SubTable], false);
    EXPECT_EQ(f.visible[L::Index], false);
    EXPECT_EQ(r.gridPointer, 99);
    // rows: the sub-panel is asked for once, then placed under the lower toolbar
    in.gridRows = 2;
    r = L::Arrange(in, QVector<bool>(L::Count, false));
    EXPECT_EQ(r.create, L::Index);
    r = L::Arrange(in, QVector<bool>(L::Count, true));
    f = L::Fold(r);
    EXPECT_FALSE(r.create.has_value());
    EXPECT_EQ(*f.top[L::SubTable], 1595);
    EXPECT_EQ(*f.top[L::Index], 1595 + 330 + 20);
    EXPECT_EQ(*f.top[L::Index] + *f.height[L::Index], 4980);
    EXPECT_EQ(f.visible[L::SubTable], true);
    EXPECT_EQ(f.raised.mid(f.raised.size() - 3), (QVector<L::Control>{L::Grid, L::SubTable, L::Index}));
    in.key = "Triggers";
    EXPECT_EQ(L::Arrange(in, QVector<bool>(L::Count, false)).create, L::Trigger);
    // the splitter below the bottom: the sub-panel's negative height is not applied
    in.splitTop = 6000;
    f = L::Fold(L::Arrange(in, QVector<bool>(L::Count, true)));
    EXPECT_FALSE(f.height[L::Trigger].has_value());
    EXPECT_EQ(*f.height[L::Grid], 5980);
}

TEST(TableDetailLayout, LowerToolbarPerTab)
{
    const QStringList never{"analyzeall", "rebuildall", "compiletri"};
    QString lastTip;
    for (const char* key : {"Constraints", "Triggers", "Indexes", "Foreign Keys", "Triggers"}) {
        L::Input in{key, 9000, 5000};
        in.gridRows = 1;
        const L::Result r = L::Arrange(in, QVector<bool>(L::Count, true));
        SCOPED_TRACE(key);
        for (const QString& k : never)
            EXPECT_FALSE(r.subTableButtons.value(k, false)) << k.toStdString();
        const bool triggers = QString(key) == "Triggers";
        if (QString(key) == "Indexes") {
            EXPECT_EQ(Shown(r.subTableButtons), (QStringList{"analyze", "drop", "editIndex", "new", "rebuild"}));
            EXPECT_TRUE(r.enableLooks.isEmpty()) << "left as the last tab set them";
            continue;
        }
        EXPECT_EQ(r.subTableButtons.value("new"), !triggers);
        EXPECT_EQ(r.enableLooks.value("enable"),
                  triggers ? qMakePair(QString("Enable the current trigger"), QString("TRIENABLE"))
                           : qMakePair(QString("Enable the current constraint"), QString("CONENABLE")));
        EXPECT_EQ(r.enableLooks.value("disableall"),
                  triggers ? qMakePair(QString("Disable all triggers of the table"), QString("TRIDISABLEALL"))
                           : qMakePair(QString("Disable all constraints of the table"), QString("CONDISABLEALL")));
    }
    // defined hidden from the start
    for (const L::Button& b : L::SubTableButtons())
        if (QString(b.key) == "analyzeall" || QString(b.key) == "rebuildall")
            EXPECT_FALSE(b.visible);
    // commit, rollback and readonly start disabled
    QStringList disabled;
    for (const L::Button& b : L::SubBarButtons())
        if (!b.enabled)
            disabled << b.key;
    EXPECT_EQ(disabled, (QStringList{"commit", "rollback", "readonly"}));
}

TEST(TableDetailLayout, EmptyCaptionsAndSplitterLimits)
{
    const std::pair<const char*, const char*> captions[] = {
        {"Info/Stats", "--- No Info/Stat ---"}, {"Indexes", "--- No Index ---"},   {"Foreign Keys", "--- No Foreign Key ---"},
        {"Data", "--- No Data ---"},             {"Grants", "--- No Grant ---"},   {"General", "--- No General ---"},
        {"indexes", "--- No index ---"},         {"Script", "--- No Script ---"},
    };
    for (const auto& [key, caption] : captions)
        EXPECT_EQ(L::EmptyCaption(key), caption) << key;
    // panel 5000, bar 75: the lower limit is 3925
    EXPECT_EQ(L::DragTop(999, 5000, 75), 1000);
    EXPECT_EQ(L::DragTop(1000, 5000, 75), 1000);
    EXPECT_EQ(L::DragTop(3925, 5000, 75), 3925);
    EXPECT_EQ(L::DragTop(3926, 5000, 75), 3925);
    // a panel so short that the limit lies under 1000
    EXPECT_EQ(L::DragTop(500, 1800, 75), 1000);
    EXPECT_EQ(L::DragTop(1200, 1800, 75), 725);
}

TEST(TableDetailCommands, RevokeTexts)
{
    EXPECT_EQ(TableDetailCommands::RevokeStatement("SELECT", "DEMO", "EMPLOYEES", "HR_CLERK"),
              "REVOKE SELECT ON \"DEMO\".\"EMPLOYEES\" FROM \"HR_CLERK\"");
    EXPECT_EQ(TableDetailCommands::RevokeQuestion("SELECT", "HR_CLERK"), "Revoke privilege SELECT from HR_CLERK?");
    const QVector<QStringList> rows{{"A", "SELECT", "NO"}, {"B", "UPDATE", "YES"}, {"A", "INSERT", "NO"}};
    EXPECT_EQ(TableDetailCommands::RevokeAll(rows, "DEMO", "T"),
              "REVOKE SELECT ON \"DEMO\".\"T\" FROM \"A\";\r\nREVOKE UPDATE ON \"DEMO\".\"T\" FROM \"B\";\r\n"
              "REVOKE INSERT ON \"DEMO\".\"T\" FROM \"A\";\r\n");
    EXPECT_EQ(TableDetailCommands::RevokeAllQuestion("T"), "Revoke all privileges from T?");
}

TEST(TableDetailCommands, BatchRequestsPerTabAndKey)
{
    using B = TableDetailCommands::Batch;
    const QVector<QStringList> indexes{{"EMP_PK", "DEMO"}, {"EMP_NAME_IX", "HR"}};
    const QVector<QStringList> constraints{{"EMP_PK", "", "PRIMARY KEY"}, {"EMP_FK", "", "REFERENTIAL INTEGRITY"}};
    const QVector<QStringList> triggers{{"DEMO", "T1"}, {"HR", "T2"}, {"DEMO", "T3"}};
    struct Case {
        const char* key;
        const char* tab;
        QVector<QStringList> rows;
        int current;
        QVector<B> want;
    };
    const Case cases[] = {
        {"drop", "Indexes", indexes, 2, {{"INDEX", "HR", "EMP_NAME_IX\t", "DROP"}}},
        {"rebuild", "Indexes", indexes, 1, {{"INDEX", "DEMO", "EMP_PK\t", "REBUILD"}}},
        {"analyze", "Indexes", indexes, 1, {{"INDEX", "DEMO", "EMP_PK\t", "ANALYZE"}}},
        {"enable", "Indexes", indexes, 1, {}},
        {"drop", "Foreign Keys", constraints, 2, {{"CONSTRAINT", "SALES", "EMP_FK\t", "DROP"}}},
        {"enableall", "Constraints", constraints, 1, {{"CONSTRAINT", "SALES", "EMP_PK\tEMP_FK\t", "ENABLE"}}},
        {"disable", "Triggers", triggers, 2, {{"TRIGGER", "HR", "T2\t", "DISABLE"}}},
        // every trigger under its own owner
        {"enableall", "Triggers", triggers, 2, {{"TRIGGER", "DEMO", "T1\tT3\t", "ENABLE"}, {"TRIGGER", "HR", "T2\t", "ENABLE"}}},
        {"drop", "Triggers", {}, 0, {}},
        {"DROP", "Triggers", triggers, 1, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TableDetailCommands::BatchRequests(c.key, c.tab, c.rows, c.current, "SALES"), c.want) << c.key << " " << c.tab;
}

TEST(TableDetailCommands, DataButtonStates)
{
    TableDetailCommands::DataButtons b;
    b.Changed(true);
    EXPECT_FALSE(b.commit || b.rollback) << "auto-commit leaves them off";
    b.Changed(false);
    EXPECT_TRUE(b.commit && b.rollback);
    b.Settled();
    EXPECT_FALSE(b.commit || b.rollback);
    const std::tuple<int, bool, bool> modes[] = {{0, false, false}, {1, true, false}, {2, false, true}};
    for (const auto& [mode, edit, readonly] : modes) {
        b.EditMode(mode);
        EXPECT_EQ(b.edit, edit) << mode;
        EXPECT_EQ(b.readonly, readonly) << mode;
    }
    b.EditMode(7);
    EXPECT_TRUE(b.readonly) << "another mode changes nothing";
    b.ViewMode(true);
    EXPECT_EQ(b.browseImage, "LISTREC");
    EXPECT_EQ(b.browseTip, "List Record by Record");
    b.ViewMode(false);
    EXPECT_EQ(b.browseImage, "BROWSEREC");
}
} // namespace
