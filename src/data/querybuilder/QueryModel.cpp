#include "data/querybuilder/QueryModel.h"

#include "common/SqlNames.h"
#include "controls/shared/EditGridModel.h"

#include <QtMath>

#include <algorithm>

namespace {
constexpr int kCheckCol = 1;
// Suffixes run _001 ... _999, _000: after that many a search has nothing new to try.
constexpr int kMaxSuffixes = 1000;

QString Suffixed(const QString& name, int n)
{
    return name + QLatin1Char('_') + (QStringLiteral("0000") + QString::number(n)).right(3);
}
} // namespace

QueryModel::QueryModel()
{
    for (int i = 0; i < GridCount; ++i) {
        m_own[i] = std::make_unique<EditGridModel>();
        m_grids[i] = m_own[i].get();
        SetupGrid(*m_grids[i], i);
    }
    QueryBox templ;
    templ.loaded = true;
    templ.Left = templ.Top = -1000;
    m_boxes.append(templ);
}

QueryModel::~QueryModel() = default;

const QStringList& QueryModel::Operators()
{
    static const QStringList ops = {
        QStringLiteral(" = "),    QStringLiteral(" > "),      QStringLiteral(" < "),
        QStringLiteral(" >= "),   QStringLiteral(" <= "),     QStringLiteral(" <> "),
        QStringLiteral(" = "),    QStringLiteral(" LIKE "),   QStringLiteral(" NOT LIKE "),
        QStringLiteral(" IS NULL "), QStringLiteral(" IS NOT NULL ")};
    return ops;
}

QString QueryModel::GridTitle(int grid)
{
    static const char* t[] = {"Display Columns", "Where Conditions", "Order by Columns", "Group by Columns",
                              "Having Conditions"};
    return grid >= 0 && grid < GridCount ? QString::fromLatin1(t[grid]) : QString();
}

QString QueryModel::TabCaption(int grid)
{
    static const char* t[] = {"SELECT", "WHERE", "ORDER", "GROUP", "HAVING"};
    return grid >= 0 && grid < GridCount ? QString::fromLatin1(t[grid]) : QString();
}

void QueryModel::SetupGrid(EditGridModel& m, int grid)
{
    static const int cols[] = {4, 5, 4, 3, 5};
    m.SetCols(cols[grid]);
    m.SetTextMatrix(0, 2, QStringLiteral("Column"));
    switch (grid) {
    case Display:
        m.SetTextMatrix(0, 3, QStringLiteral("Name"));
        break;
    case Where:
    case Having:
        m.SetTextMatrix(0, 3, QStringLiteral("Operator"));
        m.SetTextMatrix(0, 4, QStringLiteral("Value"));
        m.SetTextMatrix(0, 0, QStringLiteral("AND"));
        break;
    case Order:
        m.SetTextMatrix(0, 3, QStringLiteral("Order"));
        break;
    default:
        break;
    }
    for (int c = 2; c < m.Cols(); ++c)
        m.SetColAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
    m.ClearAll(kCheckCol, false);
}

void QueryModel::AttachGrid(int grid, EditGridModel* m)
{
    m_grids[grid] = m ? m : m_own[grid].get();
    SetupGrid(*m_grids[grid], grid);
}

EditGridModel& QueryModel::GridModel(int grid) const { return *m_grids[grid]; }
int QueryModel::Rows(int grid) const { return m_grids[grid]->Rows(); }
QString QueryModel::Cell(int grid, int row, int col) const
{
    const EditGridModel& m = *m_grids[grid];
    return row >= 0 && row < m.Rows() && col >= 0 && col < m.Cols() ? m.TextMatrix(row, col) : QString();
}
void QueryModel::SetCell(int grid, int row, int col, const QString& text) { m_grids[grid]->SetTextMatrix(row, col, text); }
int QueryModel::RowData(int grid, int row) const { return m_grids[grid]->RowData(row); }

int QueryModel::AddEmptyRow(int grid)
{
    m_grids[grid]->AddEmptyRow(kCheckCol, 1, false);
    return m_grids[grid]->Rows() - 1;
}

void QueryModel::ClearGrid(int grid) { m_grids[grid]->ClearAll(kCheckCol, false); }
void QueryModel::DeleteRow(int grid, int row) { m_grids[grid]->DeleteRow(row, false); }

// ---------------------------------------------------------------- table boxes

QueryBox* QueryModel::Box(int index)
{
    return index >= 0 && index < m_boxes.size() && m_boxes[index].loaded ? &m_boxes[index] : nullptr;
}

const QueryBox* QueryModel::Box(int index) const
{
    return index >= 0 && index < m_boxes.size() && m_boxes[index].loaded ? &m_boxes[index] : nullptr;
}

QList<const QueryBox*> QueryModel::ActiveBoxes() const
{
    QList<const QueryBox*> out;
    for (const QueryBox& b : m_boxes)
        if (b.index > 0 && b.Active())
            out.append(&b);
    return out;
}

QueryBox& QueryModel::LoadBox(int index)
{
    if (index < 1)
        index = int(m_boxes.size());
    while (m_boxes.size() <= index) {
        QueryBox b;
        b.index = int(m_boxes.size());
        m_boxes.append(b);
    }
    QueryBox& b = m_boxes[index];
    b = QueryBox();
    b.index = index;
    b.loaded = true;
    return b;
}

int QueryModel::AddBox(const QString& owner, const QString& name, int type, const QStringList& columns, int left,
                       int top)
{
    const QString alias = GetUniqueAlias(name);
    QueryBox& b = LoadBox();
    b.TableOwner = owner;
    b.TableName = name;
    b.TableType = type;
    b.alias = alias;
    b.columns = columns;
    b.Left = left;
    b.Top = top;
    b.visible = true;
    return b.index;
}

bool QueryModel::AliasTaken(const QString& alias, int except) const
{
    for (const QueryBox& b : m_boxes)
        if (b.index != except && b.Active() && b.alias == alias)
            return true;
    return false;
}

QString QueryModel::PlainAlias(const QString& name)
{
    QString out = name.toUpper();
    for (QChar& c : out)
        if (!((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'$' || c == u'#'))
            c = u'_';
    if (out.isEmpty() || out.at(0) < u'A' || out.at(0) > u'Z')
        out.prepend(QStringLiteral("T_"));
    if (IsReservedWord(out))
        out.append(u'_');
    return out;
}

QString QueryModel::GetUniqueAlias(const QString& name) const
{
    const QString base = PlainAlias(name);
    QString candidate = base;
    for (int n = 1; n <= kMaxSuffixes && AliasTaken(candidate); ++n)
        candidate = Suffixed(base, n);
    return candidate;
}

bool QueryModel::RenameAlias(int box, const QString& alias)
{
    QueryBox* b = Box(box);
    if (!b || !IsPlainName(alias) || AliasTaken(alias, box))
        return false;
    const QString oldPrefix = b->alias + QLatin1Char('.');
    const QString newPrefix = alias + QLatin1Char('.');
    for (int g = 0; g < GridCount; ++g)
        for (int r = 1; r < Rows(g); ++r) {
            const QString ref = Cell(g, r, 2);
            if (ref.startsWith(oldPrefix, Qt::CaseInsensitive))
                SetCell(g, r, 2, newPrefix + ref.mid(oldPrefix.size()));
        }
    b->alias = alias;
    return true;
}

QString QueryModel::ColumnRef(int box, int item) const
{
    const QueryBox* b = Box(box);
    return b ? b->alias + QLatin1Char('.') + QuoteIfNotPlain(b->Column(item)) : QString();
}

// ---------------------------------------------------------------- clause grids

QString QueryModel::UniqueColumnName(const QString& name) const
{
    if (masterDetails)
        return name;
    auto taken = [this](const QString& candidate) {
        for (int r = 1; r < Rows(Display); ++r)
            if (Cell(Display, r, 3) == candidate)
                return true;
        return false;
    };
    QString candidate = name;
    for (int n = 1; n <= kMaxSuffixes && taken(candidate); ++n)
        candidate = Suffixed(name, n);
    return candidate;
}

int QueryModel::AddColumnsToGrid(int grid, int box, const QList<int>& items)
{
    const QueryBox* b = Box(box);
    if (!b)
        return grid + 1;
    for (int item : items) {
        if (item < 1 || item > b->columns.size())
            continue;
        const QString ref = ColumnRef(box, item);
        const QString name = grid == Display ? UniqueColumnName(b->Column(item)) : QString();
        const int r = AddEmptyRow(grid);
        SetCell(grid, r, 2, ref);
        if (grid == Display)
            SetCell(grid, r, 3, name);
        else if (grid == Where || grid == Having)
            SetCell(grid, r, 3, QStringLiteral(" = "));
    }
    return grid + 1;
}

void QueryModel::AddAllToDisplay(int box)
{
    const QueryBox* b = Box(box);
    if (!b)
        return;
    QList<int> items;
    for (int i = 1; i <= b->columns.size(); ++i)
        items.append(i);
    AddColumnsToGrid(Display, box, items);
}

int QueryModel::CountGroupColumns() const
{
    int n = 0;
    for (int r = 1; r < Rows(Group); ++r)
        if (!Cell(Group, r, 2).isEmpty() && RowData(Group, r) > 0)
            ++n;
    return n;
}

void QueryModel::RemoveTableRows(int box, bool allGrids)
{
    const QueryBox* b = Box(box);
    if (!b)
        return;
    const QString prefix = b->alias + QLatin1Char('.');
    const int last = allGrids ? GridCount - 1 : Display;
    for (int g = 0; g <= last; ++g)
        for (int r = Rows(g) - 1; r >= 1; --r)
            if (Cell(g, r, 2).startsWith(prefix, Qt::CaseInsensitive))
                DeleteRow(g, r);
}

void QueryModel::CloseTable(int box)
{
    for (int i = int(m_links.size()) - 1; i >= 0; --i)
        if (m_links[i].Index1 == box || m_links[i].Index2 == box)
            m_links.removeAt(i);
    if (selectedJoin >= m_links.size())
        selectedJoin = -1;
    RemoveTableRows(box, true);
    if (QueryBox* b = Box(box))
        b->visible = false;
}

int QueryModel::AddCondition(const QString& column, const QString& op, const QString& value)
{
    QString ref = column;
    for (int r = 1; r < Rows(Display); ++r)
        if (Cell(Display, r, 3).toUpper() == column.toUpper()) {
            ref = Cell(Display, r, 2);
            break;
        }
    const int grid = CountGroupColumns() <= 0 ? Where : Having;
    const int r = AddEmptyRow(grid);
    SetCell(grid, r, 2, ref);
    SetCell(grid, r, 3, op);
    if (!value.isEmpty()) {
        QString literal = value;
        literal.replace(QLatin1Char('\''), QStringLiteral("''"));
        SetCell(grid, r, 4, useBindVariables ? value : QLatin1Char('\'') + literal + QLatin1Char('\''));
    }
    return grid;
}

void QueryModel::ClearFilter()
{
    ClearGrid(Where);
    ClearGrid(Having);
}

bool QueryModel::ToggleConnector(int grid, int mouseRow, int mouseCol)
{
    if ((grid != Where && grid != Having) || mouseRow != 0 || mouseCol != 0)
        return false;
    SetCell(grid, 0, 0, Cell(grid, 0, 0) == QLatin1String("AND") ? QStringLiteral("OR") : QStringLiteral("AND"));
    return true;
}

void QueryModel::NewQuery()
{
    for (int i = int(m_boxes.size()) - 1; i >= 1; --i)
        if (m_boxes[i].Active())
            CloseTable(i);
    m_boxes.resize(1);
    for (int g = 0; g < GridCount; ++g)
        ClearGrid(g);
    m_links.clear();
    selectedJoin = -1;
}

void QueryModel::AssignQuery(const QueryModel& other)
{
    m_boxes = other.m_boxes;
    m_links = other.m_links;
    selectedJoin = -1;
    for (int g = 0; g < GridCount; ++g) {
        const EditGridModel& from = *other.m_grids[g];
        EditGridModel& to = *m_grids[g];
        to.SetRows(from.Rows());
        for (int r = 0; r < from.Rows(); ++r) {
            to.SetRowData(r, from.RowData(r));
            for (int c = 0; c < from.Cols() && c < to.Cols(); ++c)
                to.SetTextMatrix(r, c, from.TextMatrix(r, c));
            to.SetCellPicture(r, kCheckCol, from.CellPicture(r, kCheckCol));
        }
    }
}

// ---------------------------------------------------------------- links

bool QueryModel::Reaches(int from, int to) const
{
    // Along master -> detail links.
    QList<int> todo{from}, seen;
    while (!todo.isEmpty()) {
        const int b = todo.takeLast();
        if (b == to)
            return true;
        if (seen.contains(b))
            continue;
        seen.append(b);
        for (const QueryLink& l : m_links)
            if (l.Index1 == b)
                todo.append(l.Index2);
    }
    return false;
}

QueryModel::LinkResult QueryModel::AddLink(int index1, int item1, int index2, int item2, QString* message)
{
    auto say = [message](const QString& text) {
        if (message)
            *message = text;
    };
    say(QString());
    for (const QueryLink& l : m_links)
        if (l.Index1 == index1 && l.Item1 == item1 && l.Index2 == index2 && l.Item2 == item2)
            return LinkResult::Duplicate;
    if (masterDetails) {
        for (const QueryLink& l : m_links)
            if (l.Index2 == index2 && l.Index1 != index1) {
                const QueryBox* b = Box(index2);
                say((b ? b->TableName : QString()) + QStringLiteral(" already has master."));
                return LinkResult::HasMaster;
            }
        for (const QueryLink& l : m_links)
            if (l.Index1 == index2 && l.Index2 == index1) {
                say(QStringLiteral("Cannot link child to its parent."));
                return LinkResult::ChildToParent;
            }
        const QueryBox* master = Box(index1);
        const QString column = master ? master->Column(item1) : QString();
        if (!IsPlainName(column)) {
            say(column + QStringLiteral(" cannot name a bind variable: link another column."));
            return LinkResult::NotPlain;
        }
        // Each detail's statement filters on its master's row, so no master may follow
        // from its own detail: the global root test alone lets such loops through.
        if (Reaches(index2, index1)) {
            say(QStringLiteral("Cyclic link is detected."));
            return LinkResult::Reachable;
        }
    }
    QueryLink l;
    l.Index1 = index1;
    l.Item1 = item1;
    l.Index2 = index2;
    l.Item2 = item2;
    m_links.append(l);
    if (HasCyclicLink()) {
        m_links.removeLast();
        say(QStringLiteral("Cyclic link is detected."));
        return LinkResult::Cyclic;
    }
    return LinkResult::Added;
}

void QueryModel::RemoveLink(int row)
{
    if (row >= 0 && row < m_links.size())
        m_links.removeAt(row);
    selectedJoin = -1;
}

int QueryModel::FindRootLink(int& row) const
{
    row = RootLinkRow(m_links);
    return row < 0 ? -1 : m_links[row].Index1;
}

int QueryModel::RootLinkRow(const QList<QueryLink>& links)
{
    for (int j = 0; j < links.size(); ++j) {
        if (links[j].mark != 0)
            continue;
        bool fed = false;
        for (int i = 0; i < links.size() && !fed; ++i)
            fed = i != j && links[i].mark == 0 && links[i].Index2 == links[j].Index1;
        if (!fed)
            return j;
    }
    return -1;
}

bool QueryModel::HasCyclicLink()
{
    if (m_links.isEmpty())
        return false;
    for (QueryLink& l : m_links)
        l.mark = 0;
    int row = -1;
    return FindRootLink(row) < 0;
}

int QueryModel::HitLink(int x, int y) const
{
    for (int i = 0; i < m_links.size(); ++i) {
        const QueryLink& l = m_links[i];
        // Integer DDA from the first end towards the second, the second left out.
        const int dx = l.X2 - l.X1, dy = l.Y2 - l.Y1;
        const int steps = std::max(std::abs(dx), std::abs(dy));
        for (int s = 0; s < steps; ++s) {
            const int px = l.X1 + int(std::lround(double(dx) * s / steps));
            const int py = l.Y1 + int(std::lround(double(dy) * s / steps));
            const double d = std::hypot(double(px - x), double(py - y));
            if (d < 50.0)
                return i;
        }
    }
    return -1;
}

bool QueryModel::PressCanvas(int x, int y, bool rightButton)
{
    selectedJoin = HitLink(x, y);
    if (rightButton && selectedJoin >= 0) {
        m_links.removeAt(selectedJoin);
        selectedJoin = -1;
        return true;
    }
    return false;
}

bool QueryModel::ClickCanvas()
{
    if (selectedJoin < 0 || selectedJoin >= m_links.size())
        return false;
    QueryLink& l = m_links[selectedJoin];
    bool ok = false;
    const int kind = l.Join.trimmed().toInt(&ok);
    l.Join = QString::number(((ok ? kind : 0) + 1) % 3);
    return true;
}

void QueryModel::SortColumns(int box)
{
    QueryBox* b = Box(box);
    if (!b)
        return;
    const QStringList old = b->columns;
    b->sortOrder = b->sortOrder == 0 ? 1 : 0;
    QList<int> order; // order[newPos] = old position from 1
    for (int i = 1; i <= old.size(); ++i)
        order.append(i);
    const bool desc = b->sortOrder == 1;
    std::stable_sort(order.begin(), order.end(), [&](int a, int c) {
        const int cmp = QString::compare(old.at(a - 1), old.at(c - 1), Qt::CaseInsensitive);
        return desc ? cmp > 0 : cmp < 0;
    });
    QList<int> newPos(old.size() + 1, 0);
    b->columns.clear();
    for (int i = 0; i < order.size(); ++i) {
        b->columns.append(old.at(order[i] - 1));
        newPos[order[i]] = i + 1;
    }
    for (QueryLink& l : m_links) {
        if (l.Index1 == box && l.Item1 >= 1 && l.Item1 < newPos.size())
            l.Item1 = newPos[l.Item1];
        if (l.Index2 == box && l.Item2 >= 1 && l.Item2 < newPos.size())
            l.Item2 = newPos[l.Item2];
    }
}
