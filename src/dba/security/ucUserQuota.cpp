#include "dba/security/ucUserQuota.h"

#include "controls/grid/GridView.h"
#include "controls/grid/ucMyGrid.h"
#include "objects/FetchChain.h"
#include "objects/PanelFetch.h"
#include "platform/Dialogs.h"
#include "platform/WaitCursor.h"
#include "platform/WorkerThread.h"

#include <QVBoxLayout>

namespace {
enum Col { kTablespace = 1, kUnlimited = 2, kQuota = 3, kTag = 4 };
} // namespace

ucUserQuota::ucUserQuota(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ucUserQuota1"));
    vbGrid = new ucMyGrid(this);
    vbGrid->setObjectName(QStringLiteral("vbGrid"));
    vbGrid->SetBorderStyle(0);
    vbGrid->SetEditable(true);
    vbGrid->SetStretchLastColumnToFit(true);
    vbGrid->SetGridLines(true);
    vbGrid->SetNoVerticalGridLines(true);
    vbGrid->SetAllowRowSort(true);
    vbGrid->SetCols(4);
    const struct {
        const char* header;
        int type, width;
    } cols[] = {{"Tablespace", 0, 200}, {"Unlimited", 3, 100}, {"Quota Size(K/M)", 1, 150}, {"Tag", 0, 0}};
    for (int c = 0; c < 4; ++c) {
        vbGrid->SetTextMatrix(0, c + 1, QString::fromLatin1(cols[c].header));
        vbGrid->SetColumnTag(c + 1, cols[c].type);
        vbGrid->SetColWidth(c + 1, cols[c].width);
    }
    vbGrid->SetColumnSortType(kUnlimited, 300);
    vbGrid->vbGrid()->setColumnHidden(kTag - 1, true);
    // a single click opens the size as it turns the check
    vbGrid->vbGrid()->SetClickEdits([](int c) { return c == kUnlimited || c == kQuota; });

    connect(vbGrid, &ucMyGrid::RequestEdit, this, [this](int row, int col, bool* cancel) {
        if (col == kUnlimited) {
            QuotaRow q = At(row);
            QuotaClauses::ToggleUnlimited(q);
            Put(row, q);
            *cancel = true;
        } else if (col == kQuota) {
            m_editRow = row;
            m_editBefore = vbGrid->TextMatrix(row, kQuota);
        } else {
            *cancel = true;
        }
    });
    // the grid has taken the text: an emptied box keeps the quota, a size is no longer unlimited
    connect(vbGrid, &ucMyGrid::CellChange, this, [this](int row, int col) {
        if (col != kQuota || row != m_editRow)
            return;
        m_editRow = 0;
        QuotaRow q = At(row);
        q.quota = m_editBefore;
        QuotaClauses::Commit(q, vbGrid->TextMatrix(row, kQuota));
        Put(row, q);
    });
}

// a host's worker has ended its work before the host lets its panels go
ucUserQuota::~ucUserQuota() = default;

void ucUserQuota::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    vbGrid->setGeometry(4, 4, qMax(0, width() - 8), qMax(0, height() - 8));
}

void ucUserQuota::InitObjects(const TabPanelContext& context)
{
    m_context = context;
    if (!m_context.worker) {
        m_ownWorker = std::make_unique<WorkerThread>();
        m_context.worker = m_ownWorker.get();
    }
}

QList<QWidget*> ucUserQuota::GetControls() { return vbGrid->GetControls(); }

void ucUserQuota::Failed(const QString& text)
{
    vbGrid->SetRows(0);
    Dialogs::Get().MsgBox(text, Mb::OKOnly, QString(), this);
}

void ucUserQuota::Put(int row, const QuotaRow& q)
{
    vbGrid->SetTextMatrix(row, kTablespace, q.tablespace);
    vbGrid->SetTextMatrix(row, kUnlimited, q.unlimited ? QStringLiteral("1") : QStringLiteral("0"));
    vbGrid->SetTextMatrix(row, kQuota, q.quota);
    vbGrid->SetTextMatrix(row, kTag, q.loadedQuota);
    vbGrid->SetRowData(row, q.loadedCheck);
}

QuotaRow ucUserQuota::At(int row) const
{
    QuotaRow q;
    q.tablespace = vbGrid->TextMatrix(row, kTablespace);
    q.unlimited = vbGrid->TextMatrix(row, kUnlimited) == QLatin1String("1");
    q.quota = vbGrid->TextMatrix(row, kQuota);
    q.loadedQuota = vbGrid->TextMatrix(row, kTag);
    q.loadedCheck = vbGrid->RowData(row);
    return q;
}

QVector<QuotaRow> ucUserQuota::Rows() const
{
    QVector<QuotaRow> out;
    for (int r = 1; r <= vbGrid->rows(); ++r)
        out << At(r);
    return out;
}

int ucUserQuota::RowOf(const QString& tablespace) const
{
    for (int r = 1; r <= vbGrid->rows(); ++r)
        if (vbGrid->TextMatrix(r, kTablespace) == tablespace)
            return r;
    return 0;
}

void ucUserQuota::Load(bool withQuotas, bool asNew)
{
    if (!m_context.database)
        return;
    FetchChain chain(m_context.database);
    chain.Add(PanelQuery{QStringLiteral(" select t.tablespace_name from  dba_tablespaces t  order by 1 "), {}});
    if (withQuotas)
        chain.Add(PanelQuery{QStringLiteral("select tablespace_name, max_bytes from dba_ts_quotas where username=:username"),
                             {{QStringLiteral("username"), m_grantedTo}}});
    m_loading = true;
    setEnabled(false);
    setCursor(Qt::WaitCursor);
    chain.Post(*m_context.worker, this, TabPanels::kLoadKind, [this, withQuotas, asNew](const QVector<PanelFetch>& f) {
        m_loading = false;
        setEnabled(true);
        unsetCursor();
        if (ShowTablespaces(f.value(0)) && withQuotas)
            ShowQuotas(f.value(1), asNew);
        if (m_context.loadEnded)
            m_context.loadEnded();
    });
}

bool ucUserQuota::ShowTablespaces(const PanelFetch& f)
{
    if (!f.ok) {
        Failed(TabPanels::Failure(f));
        return false;
    }
    vbGrid->SetRedraw(false);
    vbGrid->SetRows(int(f.rows.size()));
    for (int r = 0; r < f.rows.size(); ++r)
        Put(r + 1, QuotaClauses::Load(f.rows[r].value(0), QString(), false));
    vbGrid->SetRedraw(true);
    if (!m_widthSet && !f.rows.isEmpty()) {
        m_widthSet = true;
        vbGrid->AutoWidthColumn(kTablespace);
        if (vbGrid->ColWidth(kTablespace) < 200)
            vbGrid->SetColWidth(kTablespace, 200);
    }
    return true;
}

void ucUserQuota::ShowQuotas(const PanelFetch& f, bool asNew)
{
    if (!f.ok) {
        Failed(TabPanels::Failure(f));
        return;
    }
    vbGrid->SetRedraw(false);
    for (const QStringList& rec : f.rows) {
        // a tablespace the list does not hold is passed over
        const int row = RowOf(rec.value(0));
        if (row > 0)
            Put(row, QuotaClauses::Load(rec.value(0), rec.value(1), asNew));
    }
    vbGrid->SetRedraw(true);
}

void ucUserQuota::Refresh(const QString& grantee, bool asNew)
{
    m_grantedTo = grantee;
    Load(true, asNew);
}

void ucUserQuota::Reset() { Load(false, false); }

ScriptSection ucUserQuota::GetSQL(const QString& grantee)
{
    if (!grantee.isEmpty())
        m_grantedTo = grantee;
    return QuotaClauses::Statement(m_grantedTo, Rows());
}
