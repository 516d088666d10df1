#include "objects/ucTableFilter.h"

#include "controls/editor/frmValue.h"
#include "controls/editor/rtCM.h"
#include "controls/grid/ucMyGrid.h"
#include "platform/Twips.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace {
enum { kSelect = 0, kWhere = 1, kOrder = 2 };
enum { kText = 1, kList = 2, kCheck = 3 };

struct Column {
    QString header;
    int kind;
    int width; // pixels; 0: the rest of the grid
};

QVector<Column> Columns(int grid)
{
    switch (grid) {
    case kSelect:
        return {{QStringLiteral(" "), kCheck, 25}, {QStringLiteral("Column"), kList, 0}};
    case kWhere:
        return {{QStringLiteral(" "), kCheck, 25},
                {QStringLiteral("Column"), kList, 250},
                {QStringLiteral("Operator"), kList, 100},
                {QStringLiteral("Value"), kText, 0}};
    default:
        return {{QStringLiteral(" "), kCheck, 25}, {QStringLiteral("Column"), kList, 250}, {QStringLiteral("Order"), kList, 0}};
    }
}
} // namespace

ucTableFilter::ucTableFilter(QWidget* parent) : QWidget(parent)
{
    setMinimumHeight(Twips::ToPixelsY(3000));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(Twips::ToPixelsX(20), Twips::ToPixelsY(20), Twips::ToPixelsX(20), Twips::ToPixelsY(20));
    // the tabs above their grids: three captions always fit the filter's height there
    auto* page = new QVBoxLayout;
    page->setSpacing(0);
    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->setExpanding(false);
    TabStrip1->setDrawBase(true);
    for (const char* t : {"SELECT", "WHERE", "ORDER"})
        TabStrip1->addTab(QString::fromLatin1(t));
    page->addWidget(TabStrip1);
    m_pages = new QStackedWidget(this);
    page->addWidget(m_pages, 1);
    layout->addLayout(page, 1);
    for (int g = 0; g < 3; ++g) {
        auto* grid = new ucMyGrid(m_pages);
        grid->setObjectName(QStringLiteral("ucMyGrid1_%1").arg(g));
        grid->SetEditable(true);
        grid->SetAllowRowSort(true);
        grid->SetStretchLastColumnToFit(true);
        const QVector<Column> cols = Columns(g);
        grid->SetCols(int(cols.size()));
        for (int c = 0; c < cols.size(); ++c) {
            grid->SetTextMatrix(0, c + 1, cols[c].header);
            grid->SetColumnTag(c + 1, cols[c].kind);
            if (cols[c].width > 0)
                grid->SetColWidth(c + 1, cols[c].width);
        }
        connect(grid, &ucMyGrid::RowChange, this, [this, g] { OnRowChange(g); });
        connect(grid, &ucMyGrid::CellChange, this, [this, g](int, int) { OnRowChange(g); });
        connect(grid, &ucMyGrid::DropDown, this, [this, g](int, int col) { OnDropDown(g, col); });
        ucMyGrid1[g] = grid;
        m_pages->addWidget(grid);
    }
    connect(TabStrip1, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(Twips::ToPixelsY(20));
    for (const char* caption : {"Run", "Reset", "Insert Row", "Delete Row", "Select All", "Unselect All"}) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        connect(b, &QPushButton::clicked, this, [this, b] { ButtonClick(b->text()); });
        buttons->addWidget(b);
    }
    buttons->addSpacing(Twips::ToPixelsY(150));
    auto* sql = new QPushButton(QStringLiteral("Show SQL"), this);
    connect(sql, &QPushButton::clicked, this, [this, sql] { ButtonClick(sql->text()); });
    buttons->addWidget(sql);
    buttons->addStretch(1);
    layout->addLayout(buttons);
}

QStringList ucTableFilter::ColumnNames() const
{
    return gColumns.isEmpty() ? QStringList() : gColumns.split(u'\t');
}

QVector<TableFilterSql::Row> ucTableFilter::Rows(int grid) const
{
    const ucMyGrid* g = ucMyGrid1[grid];
    QVector<TableFilterSql::Row> rows;
    for (int r = 1; r <= g->rows(); ++r) {
        TableFilterSql::Row row;
        row.ticked = g->TextMatrix(r, 1) == QLatin1String("1");
        row.column = g->TextMatrix(r, 2);
        if (g->cols() >= 3)
            row.second = g->TextMatrix(r, 3);
        if (g->cols() >= 4)
            row.value = g->TextMatrix(r, 4);
        rows << row;
    }
    return rows;
}

QString ucTableFilter::GetSQL() const
{
    return TableFilterSql::Build(gOwner, gName, ColumnNames(), Rows(kSelect), Rows(kWhere), Rows(kOrder));
}

void ucTableFilter::AppendEmptyRow(int grid)
{
    ucMyGrid* g = ucMyGrid1[grid];
    g->SetRows(g->rows() + 1);
    g->SetTextMatrix(g->rows(), 1, QStringLiteral("1"));
}

void ucTableFilter::Reset()
{
    for (ucMyGrid* g : ucMyGrid1)
        g->SetRows(0);
    // the drop-down lists were of the columns before
    for (int& holds : m_listHolds)
        holds = 0;
    if (gColumns.isEmpty())
        return;
    ucMyGrid* select = ucMyGrid1[kSelect];
    for (const QString& name : ColumnNames()) {
        AppendEmptyRow(kSelect);
        select->SetTextMatrix(select->rows(), 2, name);
    }
    AppendEmptyRow(kWhere);
    ucMyGrid1[kWhere]->SetTextMatrix(1, 3, QStringLiteral("="));
    AppendEmptyRow(kOrder);
    ucMyGrid1[kOrder]->SetTextMatrix(1, 3, QStringLiteral("ASC"));
}

void ucTableFilter::AddFilter(const QString& pName, const QString& pOper, const QString& pValue)
{
    SelectTab(kWhere);
    ucMyGrid* g = ucMyGrid1[kWhere];
    if (g->rows() == 0 || !g->TextMatrix(g->rows(), 2).trimmed().isEmpty())
        AppendEmptyRow(kWhere);
    const int r = g->rows();
    const bool nullTest = pOper == QLatin1String("IS NULL") || pOper == QLatin1String("IS NOT NULL");
    g->SetTextMatrix(r, 1, QStringLiteral("1"));
    g->SetTextMatrix(r, 2, pName);
    g->SetTextMatrix(r, 3, pOper);
    // a cell's data is never SQL: quoted here, GetSQL takes the literal as it stands
    g->SetTextMatrix(r, 4, nullTest ? QString() : TableFilterSql::CellLiteral(pValue));
}

void ucTableFilter::SelectTab(int index)
{
    if (TabStrip1->currentIndex() != index)
        TabStrip1->setCurrentIndex(index);
}

void ucTableFilter::OnRowChange(int grid)
{
    // an empty last row always has one more below it once the user is in it
    const ucMyGrid* g = ucMyGrid1[grid];
    if (g->rows() > 0 && g->Row() == g->rows() && g->TextMatrix(g->rows(), 2).isEmpty())
        AppendEmptyRow(grid);
}

void ucTableFilter::OnDropDown(int grid, int col)
{
    if (gColumns.isEmpty())
        return;
    ucMyGrid* g = ucMyGrid1[grid];
    if (col == 2) {
        if (m_listHolds[grid] != 1) {
            g->ComboxClear();
            for (const QString& n : ColumnNames())
                g->ComboxAddItem(n);
            m_listHolds[grid] = 1;
        }
    } else if (col == 3 && grid != kSelect) {
        g->ComboxClear();
        const QStringList entries = grid == kWhere ? TableFilterSql::Operators() : QStringList{QStringLiteral("ASC"), QStringLiteral("DESC")};
        for (const QString& e : entries)
            g->ComboxAddItem(e);
        m_listHolds[grid] = 2;
    } else {
        return;
    }
    g->ComboxSetText(g->TextMatrix(g->Row(), col));
}

void ucTableFilter::ButtonClick(const QString& caption)
{
    ucMyGrid* g = ucMyGrid1[TabStrip1->currentIndex() < 0 ? 0 : TabStrip1->currentIndex()];
    const int grid = TabStrip1->currentIndex();
    if (caption == QLatin1String("Run")) {
        emit RunSQL(GetSQL());
    } else if (caption == QLatin1String("Reset")) {
        Reset();
    } else if (caption == QLatin1String("Insert Row")) {
        const int at = g->Row() >= 1 ? g->Row() : 1;
        if (g->rows() == 0) {
            AppendEmptyRow(grid);
        } else {
            g->AddRow(at);
            g->SetTextMatrix(at, 1, QStringLiteral("1"));
        }
    } else if (caption == QLatin1String("Delete Row")) {
        if (g->Row() >= 1 && g->Row() <= g->rows())
            g->RemoveRow(g->Row());
    } else if (caption == QLatin1String("Select All") || caption == QLatin1String("Unselect All")) {
        const QString on = caption == QLatin1String("Select All") ? QStringLiteral("1") : QStringLiteral("0");
        for (int r = 1; r <= g->rows(); ++r)
            g->SetTextMatrix(r, 1, on);
    } else if (caption == QLatin1String("Show SQL")) {
        frmValue* v = frmValue::Get();
        v->SetCaption(QStringLiteral("SQL Text"));
        v->ClearText();
        v->AddText(GetSQL());
        v->ShowButtons(false);
        v->show();
    }
}
