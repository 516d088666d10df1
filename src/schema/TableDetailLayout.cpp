#include "schema/TableDetailLayout.h"

#include <cmath>

namespace {
using L = TableDetailLayout;
using B = TableDetailLayout::Button;

struct Steps {
    QVector<L::Step>& out;
    void Hide(L::Control c) { out.push_back({L::Step::Hide, c, {}, {}, {}, {}}); }
    void Show(L::Control c) { out.push_back({L::Step::Show, c, {}, {}, {}, {}}); }
    void Raise(L::Control c) { out.push_back({L::Step::Raise, c, {}, {}, {}, {}}); }
    void Place(L::Control c, std::optional<int> left, std::optional<int> top, std::optional<int> width, std::optional<int> height)
    {
        out.push_back({L::Step::Place, c, left, top, width, height});
    }
};

const QStringList kSubBarKeys{"revoke", "revokeall", "sep01", "grant", "first", "goto", "last", "browse", "Export",
                              "rfilter", "sep02", "commit", "rollback", "sep03", "edit", "readonly", "prop", "copy"};

QStringList SubBarShown(const QString& key)
{
    if (key == QLatin1String("Grants"))
        return {"revoke", "revokeall", "sep01", "grant"};
    if (key == QLatin1String("Data"))
        return {"first", "goto", "last", "browse", "Export", "rfilter", "sep02", "commit", "rollback", "sep03", "edit", "readonly"};
    return {"prop", "copy"};
}
} // namespace

bool TableDetailLayout::IsSplitterTab(const QString& key)
{
    return key == QLatin1String("Indexes") || key == QLatin1String("Constraints") || key == QLatin1String("Foreign Keys")
           || key == QLatin1String("Triggers");
}

const QVector<B>& TableDetailLayout::SubBarButtons()
{
    static const QVector<B> buttons{
        {"revoke", B::Plain, "REVOKE", "Revoke the current privilege", true, true},
        {"revokeall", B::Plain, "REVOKEALL", "Revoke all privileges", true, true},
        {"sep01", B::Separator, "", "", true, true},
        {"grant", B::Plain, "GRANT", "Grant privileges", true, true},
        {"first", B::Plain, "FIRST", "Goto first record", true, true},
        {"goto", B::Plain, "GOTO", "Goto record ...", true, true},
        {"last", B::Plain, "LAST", "Goto last record", true, true},
        {"browse", B::Plain, "BROWSEREC", "Browse record by record", true, true},
        {"Export", B::DropDown, "EXPORT", "", true, true},
        {"rfilter", B::Check, "FILTER", "Filter records", true, true},
        {"sep02", B::Separator, "", "", true, true},
        {"commit", B::Plain, "COMMIT", "Commit Changes", false, true},
        {"rollback", B::Plain, "ROLLBACK", "Rollback Changes", false, true},
        {"sep03", B::Separator, "", "", true, true},
        {"edit", B::Plain, "GRIDEDIT", "Enable Edit", true, true},
        {"readonly", B::Plain, "GRIDREAD", "Disable Edit", false, true},
        {"prop", B::Plain, "PROP", "Edit script options", true, true},
        {"copy", B::Plain, "COPY", "Copy all text", true, true},
    };
    return buttons;
}

const QVector<B>& TableDetailLayout::SubTableButtons()
{
    static const QVector<B> buttons{
        {"new", B::Plain, "NEW", "New", true, true},
        {"drop", B::Plain, "DROP", "Drop", true, true},
        {"sep", B::Separator, "", "", true, true},
        {"editIndex", B::Plain, "EDITINDEX", "Edit the selected index", true, true},
        {"analyze", B::Plain, "ANALYZE", "Analyze the selected index", true, true},
        {"analyzeall", B::Plain, "ANALYZEALL", "Analyze all indexes", true, false},
        {"enable", B::Plain, "CONENABLE", "Enable the selected constraint", true, true},
        {"disable", B::Plain, "CONDISABLE", "Disable the selected constraint", true, true},
        {"enableall", B::Plain, "CONENABLEALL", "Enable all constraints", true, true},
        {"disableall", B::Plain, "CONDISABLEALL", "Disable all constraints", true, true},
        {"rebuild", B::Plain, "REBUILD", "Rebuild the selected index", true, true},
        {"rebuildall", B::Plain, "REBUILDALL", "Rebuild all indexes", true, false},
        {"compiletri", B::Plain, "TRIGGERCOMPILE", "Compile the current trigger", true, true},
    };
    return buttons;
}

const QVector<QPair<QString, QString>>& TableDetailLayout::ExportMenu()
{
    static const QVector<QPair<QString, QString>> items{{"Export as CSV", "csv"},
                                                       {"Export as Excel", "excel"},
                                                       {"Export as Insert Statement", "sql"},
                                                       {"Export as Fixed Length", "fixed"}};
    return items;
}

QString TableDetailLayout::EmptyCaption(const QString& key)
{
    QString singular = key;
    if (key.endsWith(QLatin1String("es")))
        singular.chop(2);
    else if (key.endsWith(u's'))
        singular.chop(1);
    return QStringLiteral("--- No ") + singular + QStringLiteral(" ---");
}

int TableDetailLayout::DragTop(int wanted, int panelHeight, int barHeight)
{
    if (wanted < 1000)
        return 1000;
    const int limit = panelHeight - barHeight - 1000;
    return wanted > limit ? limit : wanted;
}

TableDetailLayout::Result TableDetailLayout::Arrange(const Input& in, const QVector<bool>& exists)
{
    Result r;
    Steps s{r.steps};
    const QString& key = in.key;
    const int W = in.width, H = in.height;
    const auto has = [&](Control c) { return c < exists.size() && exists[c]; };

    s.Place(Splitter, 0, {}, W, {});
    if (key != QLatin1String("Triggers"))
        s.Place(Script, 0, 0, W, H);
    s.Place(Label, (W - in.labelWidth) / 2, H / 2, {}, {});

    int T = 0;
    const bool topBar = key == QLatin1String("Grants") || key == QLatin1String("Script") || key == QLatin1String("Data");
    if (topBar) {
        s.Place(SubBar, 0, 0, W, {});
        T = in.subBarHeight + in.subBarTop + kGap;
        const QStringList shown = SubBarShown(key);
        for (const QString& k : kSubBarKeys)
            r.subBarButtons.insert(k, shown.contains(k));
        s.Show(SubBar);
        s.Raise(SubBar);
        if (key == QLatin1String("Script")) {
            const int top = in.subBarHeight + in.subBarTop + kGap;
            s.Place(Script, 0, top, W, H - top);
            s.Show(Script);
            s.Raise(Script);
        }
    } else {
        s.Hide(SubBar);
    }

    if (key == QLatin1String("Data")) {
        if (!in.filterPressed) {
            s.Place(DataGrid, 0, T, W, H - T - kGap);
            s.Show(DataGrid);
            s.Raise(DataGrid);
            s.Hide(Filter);
        } else {
            int G = kMinDataGrid;
            if (in.filterHeight)
                G = int(std::lround(double(H - T) - *in.filterHeight - kGap));
            if (G < kMinDataGrid)
                G = kMinDataGrid;
            s.Place(DataGrid, 0, T, W, G);
            s.Raise(DataGrid);
            s.Show(DataGrid);
            const int top = T + G + kGap;
            s.Place(Filter, 0, top, W, H - top);
            s.Raise(Filter);
            s.Show(Filter);
        }
        for (Control c : {Script, Reference, SubTable, Splitter, Grid, Constraint})
            s.Hide(c);
        return r;
    }

    if (IsSplitterTab(key)) {
        for (Control c : {Filter, DataGrid, Reference})
            s.Hide(c);
        s.Place(Grid, 0, T, W, in.splitTop - T - kGap);
        s.Show(Grid);
        s.Raise(Grid);
        r.gridPointer = 99;
        const int barTop = in.splitTop + in.splitHeight + kGap;
        s.Place(SubTable, 0, barTop, W, {});
        s.Show(SubTable);
        s.Show(Splitter);
        s.Raise(SubTable);
        const int panelTop = barTop + in.subTableHeight + kGap;
        const Control sub = key == QLatin1String("Triggers") ? Trigger : key == QLatin1String("Indexes") ? Index : Constraint;
        if (in.gridRows == 0) {
            s.Hide(SubTable);
            s.Hide(sub);
        } else {
            if (!has(sub))
                r.create = sub;
            if (sub != Index)
                s.Show(SubTable);
            s.Place(sub, 0, panelTop, W, H - panelTop - kGap);
            s.Raise(sub);
            s.Show(sub);
            if (sub == Index)
                s.Show(SubTable);
        }
        if (sub == Trigger) {
            s.Hide(Constraint);
            s.Hide(Index);
            // the Script tab's text would show through below an empty trigger list
            s.Hide(Script);
        } else if (sub == Constraint) {
            s.Hide(Trigger);
            s.Hide(Script);
            s.Hide(Index);
        } else {
            s.Hide(Trigger);
            s.Hide(Script);
            s.Hide(Constraint);
        }
        // the lower toolbar's buttons for the tab
        if (sub == Index) {
            for (const char* k : {"new", "drop", "editIndex", "analyze", "rebuild"})
                r.subTableButtons.insert(QLatin1String(k), true);
            for (const char* k : {"enable", "disable", "enableall", "disableall", "compiletri"})
                r.subTableButtons.insert(QLatin1String(k), false);
        } else {
            const bool triggers = sub == Trigger;
            r.subTableButtons.insert(QStringLiteral("new"), !triggers);
            r.subTableButtons.insert(QStringLiteral("drop"), true);
            for (const char* k : {"editIndex", "analyze", "analyzeall", "rebuild", "rebuildall", "compiletri"})
                r.subTableButtons.insert(QLatin1String(k), false);
            for (const char* k : {"enable", "disable", "enableall", "disableall"})
                r.subTableButtons.insert(QLatin1String(k), true);
            const QString what = triggers ? QStringLiteral("trigger") : QStringLiteral("constraint");
            const QString what2 = triggers ? QStringLiteral("triggers") : QStringLiteral("constraints");
            const QString pre = triggers ? QStringLiteral("TRI") : QStringLiteral("CON");
            r.enableLooks.insert(QStringLiteral("enable"), {QStringLiteral("Enable the current ") + what, pre + QStringLiteral("ENABLE")});
            r.enableLooks.insert(QStringLiteral("disable"), {QStringLiteral("Disable the current ") + what, pre + QStringLiteral("DISABLE")});
            r.enableLooks.insert(QStringLiteral("enableall"),
                                 {QStringLiteral("Enable all ") + what2 + QStringLiteral(" of the table"), pre + QStringLiteral("ENABLEALL")});
            r.enableLooks.insert(QStringLiteral("disableall"),
                                 {QStringLiteral("Disable all ") + what2 + QStringLiteral(" of the table"), pre + QStringLiteral("DISABLEALL")});
        }
        return r;
    }

    if (key == QLatin1String("Script")) {
        for (Control c : {Filter, DataGrid, Reference, SubTable, Splitter, Grid})
            s.Hide(c);
        s.Show(Script);
    } else if (key == QLatin1String("Dependencies")) {
        for (Control c : {Filter, DataGrid, Script, SubTable, Splitter, Grid})
            s.Hide(c);
        s.Place(Reference, 0, T, W, H - T);
        s.Raise(Reference);
        s.Show(Reference);
    } else {
        s.Hide(Filter);
        s.Hide(DataGrid);
        s.Place(Grid, 0, T, W, H - T);
        r.gridPointer = 0;
        s.Show(Grid);
        s.Raise(Grid);
        for (Control c : {Reference, Script, SubTable, Splitter})
            s.Hide(c);
    }
    return r;
}

TableDetailLayout::Final TableDetailLayout::Fold(const Result& r)
{
    Final f;
    for (const Step& s : r.steps) {
        const int c = s.control;
        switch (s.kind) {
        case Step::Hide:
            f.visible[c] = false;
            break;
        case Step::Show:
            f.visible[c] = true;
            break;
        case Step::Raise:
            f.raised.removeAll(s.control);
            f.raised.push_back(s.control);
            break;
        case Step::Place:
            if (s.left)
                f.left[c] = s.left;
            if (s.top)
                f.top[c] = s.top;
            if (s.width)
                f.width[c] = s.width;
            // a negative height is not applied: the control keeps the one it had
            if (s.height && *s.height >= 0)
                f.height[c] = s.height;
            break;
        }
    }
    return f;
}
