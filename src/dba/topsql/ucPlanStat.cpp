#include "dba/topsql/ucPlanStat.h"

#include "controls/treegrid/TreeGridImages.h"
#include "controls/treegrid/ucMyGrid3.h"
#include "dba/topsql/SqlAreaFetch.h"

#include <QResizeEvent>


namespace {
// Painting stays off for a bulk change and comes back on every way out.
struct RedrawOff {
    ucMyGrid3* g;
    explicit RedrawOff(ucMyGrid3* grid) : g(grid) { g->SetRedraw(false); }
    ~RedrawOff() { g->SetRedraw(true); }
};
} // namespace

ucPlanStat::ucPlanStat(QWidget* parent) : QWidget(parent)
{
    TreeGridImages::Ensure();
    m_grid = new ucMyGrid3(this);
    m_grid->setObjectName(QStringLiteral("ucMyPlan"));
    m_browseImageIndex = TreeGridImages::CellIndex(QStringLiteral("BROWSE"));
    try {
        m_grid->SetShowHotItemToolTip(true);
        m_grid->SetSelectionAlphaBlend(true);
        m_grid->SetHotTrackAlphaBlend(true);
        m_grid->SetHotTrackNoFocus(true);
        m_grid->SetHotTrack(true);
        m_grid->SetGridLines(false);
        m_grid->SetHotButtonOffImage(QStringLiteral("BROWSE"));
        m_grid->SetShowNodeAndLeaveHotButton(true);
        m_grid->SetHeader(true);
        m_grid->SetRowDragReOrderRows(false);
        m_grid->SetShowOpenCloseGlyph(false);
        m_grid->SetBorderStyle(0);
        m_grid->SetHideGroupingBox(true);
        m_grid->setCols(10);
        const QStringList headers = PlanStatSql::Headers();
        for (int c = 1; c <= 10; ++c)
            m_grid->SetTextMatrix(0, c, headers[c - 1]);
        m_grid->SetColumnSortType(1, 100);
        // The figures' headers and a whole hhh:mm:ss.cc need more than 80 pixels.
        const int widths[] = {30, 450, 80, 110, 110, 90, 90, 100};
        for (int c = 1; c <= 8; ++c)
            m_grid->SetColWidth(c, widths[c - 1]);
        m_grid->SetColumnVisible(9, false);
        m_grid->SetColumnVisible(10, false);
        m_grid->SetColumnButtonMargin(2, 16);
        m_grid->SetRowMode(true);
        m_grid->SetAllowRowSort(true);
    } catch (const std::exception&) {
    }
    connect(m_grid, &ucMyGrid3::BeforeShowCellButton, this, [this](int row, int, bool& cancel) {
        if (!HasObject(row))
            cancel = true;
    });
    connect(m_grid, &ucMyGrid3::CellButtonClick, this, [this](int row, int) {
        if (HasObject(row))
            emit DescribeObject(m_grid->TextMatrix(row, 9), m_grid->TextMatrix(row, 10));
    });
    connect(m_grid, &ucMyGrid3::DrawMyImage, this,
            [this](int row, int col, QPainter*, int x, int y, int w, int, bool, bool, bool, qint64, bool&, int&,
                   int& rightIndent, bool) {
                if (col != 2 || !HasObject(row))
                    return;
                try {
                    m_grid->DrawFromImageList(m_browseImageIndex, x + w - 18, y);
                    rightIndent = 18;
                } catch (const std::exception&) {
                }
            });
    connect(m_grid, &ucMyGrid3::BeforeShowToolTip, this, [this](bool& cancel, QString& title, QString& tips) {
        if (m_grid->MouseCol() != 2) {
            title.clear();
            tips.clear();
            cancel = true;
        }
    });
}

bool ucPlanStat::HasObject(int row) const
{
    return row > 0 && row <= m_grid->rows() && !m_grid->TextMatrix(row, 9).isEmpty()
           && !m_grid->TextMatrix(row, 10).isEmpty();
}

bool ucPlanStat::Fill(const SqlAreaFetch& f, QString& error)
{
    const auto field = [&f](const QStringList& row, const char* name) {
        for (int i = 0; i < f.fields.size(); ++i)
            if (f.fields[i].compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return row.value(i);
        return QString();
    };
    RedrawOff off(m_grid);
    m_grid->setRows(0);
    bool ok = true;
    for (const QStringList& cells : f.rows) {
        PlanStatSql::Line l{field(cells, "id"),           field(cells, "operation"),      field(cells, "object_owner"),
                            field(cells, "object_name"),  field(cells, "OPTIONS"),        field(cells, "OUTPUT_ROWS"),
                            field(cells, "CR_BUFFER_GETS"), field(cells, "CU_BUFFER_GETS"), field(cells, "DISK_READS"),
                            field(cells, "DISK_WRITES"),  field(cells, "ELAPSED_TIME")};
        PlanStatSql::Row r;
        try {
            r = PlanStatSql::MakeRow(l);
        } catch (const std::exception& e) {
            error = QString::fromLocal8Bit(e.what());
            ok = false;
            break;
        }
        const int n = m_grid->rows() + 1;
        m_grid->setRows(n);
        m_grid->SetRowItemData(n, r.itemData);
        for (int c = 0; c < r.cells.size(); ++c)
            m_grid->SetTextMatrix(n, c + 1, r.cells[c]);
        m_grid->SetCellIcon(QString::number(n), QStringLiteral("2"), r.icon);
        if (!m_grid->CheckCellIcon(QString::number(n), QStringLiteral("2"), r.icon))
            m_grid->SetCellIcon(QString::number(n), QStringLiteral("2"), QStringLiteral("OTHER"));
    }
    for (int c = 3; c <= 8; ++c)
        m_grid->SetColAlignment(c, 2);
    return ok;
}

QList<QWidget*> ucPlanStat::GetControls() const
{
    return {m_grid};
}

void ucPlanStat::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    m_grid->setGeometry(0, 0, width(), height());
}
