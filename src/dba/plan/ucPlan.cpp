/*
 * Reads Oracle plan and statistics queries and shows their rows in three grids: the plan tree on
 * one tab, table and index statistics on the other. RunPlan goes through delete, explain, plan
 * query and statistics queries in that order, tied together by one statement id; a statement
 * address skips the first two. Reading and filling are separate steps, so the fill methods also
 * serve rows that a host has read itself. Afterwards the grids are the only store: tool tips, cell
 * buttons and copying read their cell text back. Failed queries end in a message box and the
 * ExecuteError signal.
 */
#include "dba/plan/ucPlan.h"

#include "common/Clipboard.h"
#include "common/FieldText.h"
#include "common/TextTrim.h"
#include "controls/editor/frmValue.h"
#include "controls/editor/rtCM.h"
#include "controls/treegrid/TreeGridImages.h"
#include "controls/treegrid/ucMyGrid3.h"
#include "dba/plan/PlanSql.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraParameters.h"
#include "ora/OraSqlStmt.h"
#include "platform/Dialogs.h"
#include "platform/IconRegistry.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QTabBar>

#include <optional>
#include <stdexcept>

namespace {
const QStringList kPlanHeaders = {QStringLiteral("Main"), QStringLiteral("Object"), QStringLiteral("Optimizer"),
                                  QStringLiteral("Cost"), QStringLiteral("Rows"), QStringLiteral("Bytes"),
                                  QStringLiteral("PStart"), QStringLiteral("PStop"), QStringLiteral("Owner"),
                                  QStringLiteral("ID")};
const QStringList kTableHeaders = {QStringLiteral("Owner"), QStringLiteral("Table"), QStringLiteral("Scan"),
                                   QStringLiteral("Last Analyzed"), QStringLiteral("Rows"), QStringLiteral("Blocks"),
                                   QStringLiteral("Empty Blocks"), QStringLiteral("Avg Space"),
                                   QStringLiteral("Chain Count"), QStringLiteral("Avg Row Length")};
const QStringList kIndexHeaders = {QStringLiteral("Owner"), QStringLiteral("Index"), QStringLiteral("Scan"),
                                   QStringLiteral("Last Analyzed"), QStringLiteral("Type"), QStringLiteral("Rows"),
                                   QStringLiteral("Distinct Keys"), QStringLiteral("Tree-Level"),
                                   QStringLiteral("Leaf Blocks"), QStringLiteral("Avg Leaf Blocks/Key"),
                                   QStringLiteral("Avg Data Blocks/Key"), QStringLiteral("Clustering Factor")};

// Parameters stay on the shared database object between calls, so a name bound earlier is removed
// before it is added with its new value.
void BindInput(OraDatabase& db, const QString& name, const QString& value)
{
    db.Parameters().Remove(name);
    db.Parameters().Add(name, OraValue(value), 1);
}

QString ErrorText(const std::exception& e) { return OraError::TextOf(e); }

// Painting stays off for a bulk change and comes back on every way out.
struct RedrawOff {
    ucMyGrid3* g;
    explicit RedrawOff(ucMyGrid3* grid) : g(grid) { g->SetRedraw(false); }
    // Sets painting on without looking at the earlier state, so a nested guard on the same grid
    // would end the outer one's effect too.
    ~RedrawOff() { g->SetRedraw(true); }
};
} // namespace

ucPlan::ucPlan(QWidget* parent) : QWidget(parent)
{
    TreeGridImages::Ensure();
    m_tabs = new QTabBar(this);
    m_tabs->addTab(QStringLiteral("Plan"));
    m_tabs->setTabData(0, QStringLiteral("plan"));
    m_tabs->addTab(QStringLiteral("Statistics"));
    // OnTabChanged compares this key, which has no final "s"; TabClick takes "statistics" and
    // selects the tab by index instead.
    m_tabs->setTabData(1, QStringLiteral("statistic"));
    m_tabs->setDrawBase(true);
    m_plan = new ucMyGrid3(this);
    m_plan->setObjectName(QStringLiteral("ucMyPlan"));
    m_table = new ucMyGrid3(this);
    m_table->setObjectName(QStringLiteral("msflexTable"));
    m_index = new ucMyGrid3(this);
    m_index->setObjectName(QStringLiteral("msflexIndex"));
    // Only a default that can be replaced; RunPlan checks that a function is set before it calls
    // it.
    TextWindow = [this](const QString& caption, const QString& text) {
        frmValue* w = frmValue::Get();
        w->SetCaption(caption);
        w->Text1->SetText(text);
        w->ShowButtons(false);
        w->exec();
    };

    // Initialisation; every step goes on past a failing one.
    m_index->setVisible(false);
    m_table->setVisible(false);
    m_browseImageIndex = TreeGridImages::CellIndex(QStringLiteral("BROWSE"));
    m_tabsLayout = true;
    // One try covers the whole block: a setting that throws skips the settings after it, while the
    // connections and the layout further down are still made.
    try {
        m_plan->SetShowHotItemToolTip(true);
        m_plan->SetSelectionAlphaBlend(true);
        m_plan->SetHotTrackAlphaBlend(true);
        m_plan->SetHotTrackNoFocus(true);
        m_plan->SetHotTrack(true);
        m_plan->SetGridLines(false);
        m_plan->SetHotButtonOffImage(QStringLiteral("BROWSE"));
        m_plan->SetShowNodeAndLeaveHotButton(true);
        m_plan->SetHeader(true);
        m_plan->SetQuenlowTreeMode(true);
        m_plan->SetRowDragReOrderRows(false);
        m_plan->SetShowOpenCloseGlyph(true);
        m_plan->SetStretchLastColumnToFit(true);
        m_plan->SetBorderStyle(0);
        m_plan->SetHideGroupingBox(true);
        m_plan->setCols(10);
        // Row 0 is the header and grid columns count from 1, so column c takes list entry c - 1.
        for (int c = 1; c <= 10; ++c)
            m_plan->SetTextMatrix(0, c, kPlanHeaders[c - 1]);
        const int widths[] = {500, 150, 80, 80, 80, 80, 100, 100};
        for (int c = 1; c <= 8; ++c)
            m_plan->SetColWidth(c, widths[c - 1]);
        // Owner and ID are hidden but still filled: the cell button, the tool tip and the drawing
        // code read the owner from column 9.
        m_plan->SetColumnVisible(9, false);
        m_plan->SetColumnVisible(10, false);
        m_plan->SetColumnButtonMargin(2, 16);
        m_plan->SetRowMode(true);
        m_plan->SetAllowRowSort(false);
    } catch (const std::exception&) {
    }

    connect(m_tabs, &QTabBar::currentChanged, this, [this] { OnTabChanged(); });
    // The button is offered only in the Object column, on rows after the first that name both an
    // owner and an object. The click handler repeats the same test before it uses the cells.
    connect(m_plan, &ucMyGrid3::BeforeShowCellButton, this, [this](int row, int col, bool& cancel) {
        if (!(col == 2 && row > 1 && IsObjectLine(row)))
            cancel = true;
    });
    connect(m_plan, &ucMyGrid3::CellButtonClick, this, [this](int row, int col) {
        if (col == 2 && row > 1 && IsObjectLine(row))
            Describe(m_plan->TextMatrix(row, 9), m_plan->TextMatrix(row, 2));
    });
    connect(m_plan, &ucMyGrid3::DrawMyImage, this,
            [this](int row, int col, QPainter*, int x, int y, int w, int, bool, bool, bool, qint64, bool&, int&,
                   int& rightIndent, bool) {
                if (col != 2 || !IsObjectLine(row))
                    return;
                try {
                    // The image starts 18 pixels before the cell's right edge, and the same 18 go
                    // back as the right indent. A cell at x 100 with width 150 gets it at 232.
                    m_plan->DrawFromImageList(m_browseImageIndex, x + w - 18, y);
                    rightIndent = 18;
                } catch (const std::exception&) {
                }
            });
    connect(m_plan, &ucMyGrid3::MouseUp, this, [this](int button, int, double x, double y) {
        if (button == 2)
            ShowPlanMenu(x, y);
    });
    connect(m_plan, &ucMyGrid3::BeforeShowToolTip, this, [this](bool& cancel, QString& title, QString& tips) {
        if (StatisticsTip(m_plan->MouseRow(), m_plan->MouseCol(), title, tips))
            cancel = true;
    });
    // Both statistics grids keep the owner in column 1 and the object name in column 2, so one
    // handler serves them; row 0 is the header and is left out.
    for (ucMyGrid3* g : {m_table, m_index})
        connect(g, &ucMyGrid3::CellButtonClick, this, [this, g](int row, int) {
            if (row > 0 && !g->TextMatrix(row, 1).isEmpty() && !g->TextMatrix(row, 2).isEmpty())
                Describe(g->TextMatrix(row, 1), g->TextMatrix(row, 2));
        });
    // The tabs were added before currentChanged was connected, so the first visibility has to be
    // set here.
    OnTabChanged();
    LayoutControls();
}

ucPlan::~ucPlan()
{
    ClearObjects();
}

// The address wins when both arguments are given: plan and statistics then come from the cached
// statement and pSQL is ignored. With text alone, the explain writes rows under a statement id,
// and the three reads that follow use that same id.
void ucPlan::RunPlan(const QString& pSQL, const QString& pSQLAddress)
{
    if (pSQLAddress.isEmpty() && pSQL.isEmpty())
        return;
    // An explain that is empty once trimmed is no explain at all.
    if (pSQLAddress.isEmpty() && PlanSql::PrepareStatement(pSQL).trimmed().isEmpty())
        return;
    // Held in an optional so that the wait cursor can be dropped before the modal text window
    // opens.
    std::optional<WaitCursor> wait(std::in_place);
    QCoreApplication::processEvents();
    // Cleared up front and set again only after a successful explain, so StatementId() stays empty
    // for a cached plan or a failed run.
    m_statementId.clear();
    if (pSQLAddress.isEmpty()) {
        const QString id = StatementIdMaker ? StatementIdMaker() : PlanSql::NewStatementId();
        // The delete clears rows left under the same id, which can come up again because it is
        // built from a small number and the time of day. It also shows whether the plan table
        // exists: ORA-00942 ends the run here, while another delete error does not stop the
        // explain.
        NT_SQLExecuteStmtList(PlanSql::DeleteStatement(id));
        if (oraDatabase && oraDatabase->LastServerErrText().startsWith(QLatin1String("ORA-00942"))) {
            wait.reset();
            if (TextWindow)
                TextWindow(QStringLiteral("Error: PLAN_TABLE not found"), PlanSql::PlanTableMissingText());
            return;
        }
        NT_SQLExecuteStmtList(PlanSql::ExplainStatement(id, PlanSql::PrepareStatement(pSQL)));
        // NT_SQLExecuteStmtList resets the server error before it runs a statement, so a text
        // found here belongs to the explain and not to the delete.
        const QString err = oraDatabase ? oraDatabase->LastServerErrText() : QString();
        if (!err.isEmpty()) {
            Dialogs::Get().MsgBox(err, Mb::OKOnly);
            return;
        }
        m_statementId = id;
    }
    BuildPlanTree(m_statementId, pSQLAddress, QString());
    FillTableStatistics(m_statementId, pSQLAddress);
    FillIndexStatistics(m_statementId, pSQLAddress);
    m_tabs->setCurrentIndex(0);
    // currentChanged is not emitted when the plan tab is already the current one, so visibility is
    // set again directly.
    OnTabChanged();
}

// Replaces only the plan tree. The statistics grids and the selected tab stay as they are;
// LoadTableStat and LoadIndexStat fill the former.
void ucPlan::ExecutePlan(const QString& pSQLAddress, const QString& pChildNumber)
{
    BuildPlanTree(QString(), pSQLAddress, pChildNumber);
}

// The filled arguments choose the source: no address reads the plan table by statement id, an
// address alone reads the cached plan, and an address with a child number reads that one child.
// The lines are collected as text first, and the grid changes only in FillPlanTree.
void ucPlan::BuildPlanTree(const QString& statementId, const QString& sqlAddress, const QString& childNumber)
{
    QCoreApplication::processEvents();
    // An address that stands for no statement empties the tree without a query and without an
    // error message.
    if (PlanSql::IsNoStatementAddress(sqlAddress)) {
        m_plan->setRows(0);
        return;
    }
    QVector<QStringList> lines;
    QString failure;
    bool read = false;
    try {
        if (!oraDatabase)
            throw std::runtime_error("Object variable not set");
        QString sql;
        if (sqlAddress.isEmpty()) {
            sql = PlanSql::PlanTableQuery();
            BindInput(*oraDatabase, QStringLiteral("stid"), statementId);
        } else if (childNumber.isEmpty()) {
            sql = PlanSql::CachedPlanQuery();
            BindInput(*oraDatabase, QStringLiteral("stid"), sqlAddress);
        } else {
            sql = PlanSql::CachedChildPlanQuery();
            BindInput(*oraDatabase, QStringLiteral("stid"), sqlAddress);
            BindInput(*oraDatabase, QStringLiteral("cnum"), childNumber);
        }
        oraDatabase->LastServerErrReset();
        sqldynaset = oraDatabase->CreateDynaset(sql, 2);
        // Set once the query has opened. A failure before this keeps the old tree on screen; one
        // during the loop still shows the lines read up to then, followed by the message.
        read = true;
        OraDynaset& d = *sqldynaset;
        while (!d.IsEOF()) {
            QStringList cells;
            for (int f = 0; f <= 12; ++f)
                cells << GetFieldText(d, f);
            lines << cells;
            d.MoveNext();
        }
    } catch (const std::exception& e) {
        failure = ErrorText(e);
        // An empty failure means success further on, so an exception without text needs a
        // substitute.
        if (failure.isEmpty())
            failure = QStringLiteral("Unknown error");
    }
    FillPlanTree(lines, read, failure, oraDatabase ? oraDatabase->LastServerErrText() : QString());
}

// Rows handed in count as read, so the old tree is replaced even when failure is set; that text
// also serves as the server text of the signal.
void ucPlan::ShowPlanRows(const QVector<QStringList>& rows, const QString& failure)
{
    FillPlanTree(rows, true, failure, failure);
}

// Builds the whole tree in memory before it touches the grid. A line that PlanTree rejects ends
// the conversion, but the rows before it are still shown.
void ucPlan::FillPlanTree(const QVector<QStringList>& lines, bool read, QString failure, const QString& serverText)
{
    PlanTree tree;
    try {
        for (const QStringList& c : lines) {
            PlanLine l;
            l.id = c.value(0);
            l.parent_id = c.value(1);
            l.operation = c.value(2);
            l.options = c.value(3);
            // Fields are taken by position and field 4 is not used. A short row gives empty text
            // for what it lacks, which is accepted except for the id: an empty id makes Add throw.
            l.optimizer = c.value(5);
            l.cost = c.value(6);
            l.cardinality = c.value(7);
            l.bytes = c.value(8);
            l.object_owner = c.value(9);
            l.object_name = c.value(10);
            l.partition_start = c.value(11);
            l.partition_stop = c.value(12);
            tree.Add(l);
        }
    } catch (const std::exception& e) {
        // An error from reading came first and is kept; a conversion error is reported only when
        // there was none.
        if (failure.isEmpty())
            failure = ErrorText(e);
    }
    {
        // The guard ends with this inner block, so painting is on again before the message box
        // below opens.
        RedrawOff off(m_plan);
        if (read) {
            m_plan->setRows(0);
            const QVector<PlanRow>& rows = tree.Rows();
            for (int i = 0; i < rows.size(); ++i) {
                const int n = i + 1;
                m_plan->setRows(n);
                for (int c = 0; c < 10; ++c)
                    m_plan->SetTextMatrix(n, c + 1, rows[i].cells[c]);
                SetPlanRowIcon(n, rows[i].icon);
            }
            // Tree data last: a later row may have turned an earlier one into a node.
            for (int i = 0; i < rows.size(); ++i) {
                const int n = i + 1;
                m_plan->SetRowItemData(n, rows[i].itemData);
                m_plan->SetTreeNodeLevel(n, rows[i].level);
                m_plan->SetRowIsLeafNode(n, rows[i].leaf);
                m_plan->SetRowTreeNodeState(n, rows[i].state);
                m_plan->SetRowVisible(n, true);
            }
            for (int c : {4, 5, 6})
                m_plan->SetColAlignment(c, 2);
            // Runs after each row has its level, leaf flag and state, as the loop above sets them.
            m_plan->TreeNodeInit();
        }
    }
    if (!failure.isEmpty()) {
        Dialogs::Get().MsgBox(failure, Mb::OKOnly);
        // The signal follows the message box here, while the statistics and statement paths emit
        // it before the box.
        emit ExecuteError(serverText);
    }
    ExpandNode();
}

// CellIndex is negative for a key without an image; such rows get the OTHER icon in the Main
// column.
void ucPlan::SetPlanRowIcon(int row, const QString& key)
{
    const QString k = TreeGridImages::CellIndex(key) < 0 ? QStringLiteral("OTHER") : key;
    m_plan->SetCellIcon(QString::number(row), QStringLiteral("1"), k);
}

void ucPlan::ExpandNode()
{
    try {
        m_plan->ExpandAll();
    } catch (const std::exception&) {
    }
}

void ucPlan::CollapseNode()
{
    try {
        m_plan->CollapseAll();
    } catch (const std::exception&) {
    }
}

// Reads texts and levels back from the grid, because the PlanTree lives only while FillPlanTree
// runs. Grid row 1 becomes list entry 0, the line CopyText writes without an indent.
void ucPlan::CopyExePlan()
{
    try {
        WaitCursor wait;
        QStringList mains;
        QVector<int> levels;
        for (int r = 1; r <= m_plan->rows(); ++r) {
            mains << m_plan->TextMatrix(r, 1);
            levels << m_plan->TreeNodeLevel(r);
        }
        CopyTextToClipboard(PlanTree::CopyText(mains, levels));
    } catch (const std::exception& e) {
        Dialogs::Get().MsgBox(ErrorText(e), Mb::OKOnly);
    }
}

// Also called by the destructor. After it, a query method finds no database and reports "Object
// variable not set" until the host sets a new one.
void ucPlan::ClearObjects()
{
    oraDatabase.reset();
    sqldynaset.reset();
    oraSession.reset();
}

// Hiding the strip gives its height to the grids; it does not change which of them are visible.
void ucPlan::ShowTabs(bool pShow)
{
    m_tabsLayout = pShow;
    m_tabs->setVisible(pShow);
    LayoutControls();
}

void ucPlan::LoadTableStat(const QString& pSQLAddress)
{
    FillTableStatistics(QString(), pSQLAddress);
}

void ucPlan::LoadIndexStat(const QString& pSQLAddress)
{
    FillIndexStatistics(QString(), pSQLAddress);
}

void ucPlan::FillTableStatistics(const QString& statementId, const QString& sqlAddress)
{
    FillStatistics(m_table, true, statementId, sqlAddress);
}

void ucPlan::FillIndexStatistics(const QString& statementId, const QString& sqlAddress)
{
    FillStatistics(m_index, false, statementId, sqlAddress);
}

void ucPlan::SetupStatGrid(ucMyGrid3* grid, const QStringList& headers)
{
    grid->SetHotTrack(true);
    grid->SetHotTrackAlphaBlend(true);
    grid->SetHotTrackNoFocus(true);
    grid->SetHotButtonOffImage(QStringLiteral("BROWSE"));
    grid->SetAllowRowSort(true);
    grid->setCols(headers.size());
    grid->SetColumnButtonMargin(1, 16);
    grid->SetColumnButtonMargin(2, 16);
    for (int c = 1; c <= headers.size(); ++c)
        grid->SetTextMatrix(0, c, headers[c - 1]);
}

// Shared by both statistics grids. With neither an id nor an address it returns at once and leaves
// the grid as it was. An address takes precedence over the id, and both are bound to the same
// parameter, pid.
void ucPlan::FillStatistics(ucMyGrid3* grid, bool tables, const QString& statementId, const QString& sqlAddress)
{
    if (statementId.isEmpty() && sqlAddress.isEmpty())
        return;
    setCursor(Qt::WaitCursor);
    QVector<QStringList> rows;
    QString failure;
    bool read = false;
    try {
        if (!oraDatabase)
            throw std::runtime_error("Object variable not set");
        const bool cached = !sqlAddress.isEmpty();
        const QString sql = tables ? (cached ? PlanSql::TableStatsCachedQuery() : PlanSql::TableStatsPlanTableQuery())
                                   : (cached ? PlanSql::IndexStatsCachedQuery() : PlanSql::IndexStatsPlanTableQuery());
        BindInput(*oraDatabase, QStringLiteral("pid"), cached ? sqlAddress : statementId);
        oraDatabase->LastServerErrReset();
        sqldynaset = oraDatabase->CreateDynaset(sql, 2);
        read = true;
        OraDynaset& d = *sqldynaset;
        // The last field index fits the header lists: ten table columns are fields 0 to 9, twelve
        // index columns are fields 0 to 11.
        const int lastField = tables ? 9 : 11;
        while (!d.IsEOF()) {
            // Row 32,768 raises the error, but the 32,767 rows already collected are still shown
            // before it is reported.
            if (rows.size() >= PlanTree::kMaxRows)
                throw std::runtime_error("Overflow");
            QStringList cells;
            for (int f = 0; f <= lastField; ++f)
                cells << GetFieldText(d, f);
            rows << cells;
            d.MoveNext();
        }
    } catch (const std::exception& e) {
        failure = ErrorText(e);
        // The server's own text, when there is one, replaces the exception's text.
        const QString server = oraDatabase ? oraDatabase->LastServerErrText() : QString();
        if (!server.isEmpty())
            failure = server;
    }
    FillStatGrid(grid, tables, rows, read, failure);
    unsetCursor();
}

void ucPlan::ShowStatRows(bool tables, const QVector<QStringList>& rows, const QString& failure)
{
    FillStatGrid(tables ? m_table : m_index, tables, rows, true, failure);
}

// With read false the old rows stay and only the failure is reported. Otherwise headers and rows
// are replaced first, so partial results are in the grid when the message appears.
void ucPlan::FillStatGrid(ucMyGrid3* grid, bool tables, const QVector<QStringList>& rows, bool read, const QString& failure)
{
    if (read) {
        RedrawOff off(grid);
        SetupStatGrid(grid, tables ? kTableHeaders : kIndexHeaders);
        grid->setRows(0);
        // The leading fields are shown as they came: owner, name, scan and last analyzed, plus the
        // type for indexes. Later fields go through FormatStatFigure, which keeps a zero as "0"
        // and turns text that is not a number into an empty cell.
        const int textFields = tables ? 4 : 5;
        const int lastField = tables ? 9 : 11;
        for (const QStringList& cells : rows) {
            const int n = grid->rows() + 1;
            grid->setRows(n);
            for (int f = 0; f <= lastField; ++f) {
                const QString text = cells.value(f);
                grid->SetTextMatrix(n, f + 1, f < textFields ? text : PlanTree::FormatStatFigure(text));
            }
        }
        // Field f sits in column f + 1, so for tables columns 1 to 4 are text and 5 to 10 are
        // figures.
        for (int c = 1; c <= lastField + 1; ++c)
            grid->SetColAlignment(c, c <= textFields ? 0 : 2);
        grid->AutosizeCols(80);
    }
    if (!failure.isEmpty()) {
        emit ExecuteError(failure);
        Dialogs::Get().MsgBox(failure, Mb::OKOnly);
    }
}

void ucPlan::TabClick(const QString& pkey)
{
    if (pkey == QLatin1String("plan"))
        m_tabs->setCurrentIndex(0);
    else if (pkey == QLatin1String("statistics"))
        m_tabs->setCurrentIndex(1);
    else
        return;
    OnTabChanged();
}

// The plan grid and the statistics grids share the same area, so one side is hidden whenever the
// other is shown.
void ucPlan::OnTabChanged()
{
    const QString key = m_tabs->tabData(m_tabs->currentIndex()).toString();
    if (key == QLatin1String("plan")) {
        m_plan->setVisible(true);
        m_table->setVisible(false);
        m_index->setVisible(false);
        m_plan->raise();
    } else if (key == QLatin1String("statistic")) {
        m_plan->setVisible(false);
        m_table->setVisible(true);
        m_index->setVisible(true);
        m_index->raise();
        m_table->raise();
    }
}

// Runs one statement and reports its failure, whether it arrives as an exception or only as a
// server error text after a normal return. The server text is not reset afterwards, because
// RunPlan reads it to decide how to go on.
void ucPlan::NT_SQLExecuteStmtList(const QString& sqlQuery)
{
    setCursor(Qt::WaitCursor);
    QString text;
    bool failed = false;
    try {
        if (!oraDatabase)
            throw std::runtime_error("Object variable not set");
        oraDatabase->LastServerErrReset();
        oraDatabase->CreateSql(sqlQuery, 2);
        text = oraDatabase->LastServerErrText();
        failed = !text.isEmpty();
    } catch (const std::exception& e) {
        failed = true;
        text = oraDatabase ? oraDatabase->LastServerErrText() : QString();
        if (text.isEmpty())
            text = ErrorText(e);
    }
    if (failed) {
        emit ExecuteError(text);
        Dialogs::Get().MsgBox(text, Mb::OKOnly);
    }
    unsetCursor();
}

QList<QWidget*> ucPlan::GetControls() const
{
    return {m_plan, m_table, m_index, m_tabs};
}

// Reads the hidden Owner column and the Object column; a plan line without an object, such as a
// join, fails the test.
bool ucPlan::IsObjectLine(int row) const
{
    return row > 0 && !m_plan->TextMatrix(row, 9).isEmpty() && !m_plan->TextMatrix(row, 2).isEmpty();
}

// Looks the row's object up in the filled statistics grids, ignoring case, tables before indexes.
// The text has one "header: value" line per column, and the title reads like "TABLE: SCOTT.EMP".
// Until the statistics are loaded nothing is found and the result is false.
bool ucPlan::StatisticsTip(int row, int col, QString& title, QString& text) const
{
    const QString object = m_plan->TextMatrix(row, 2).toUpper();
    const QString owner = m_plan->TextMatrix(row, 9).toUpper();
    // Outside the Main column, or without an object and owner, the empty texts together with true
    // suppress the tip altogether.
    if (col > 1 || object.isEmpty() || owner.isEmpty()) {
        title.clear();
        text.clear();
        return true;
    }
    const auto find = [&](ucMyGrid3* g, const QString& kind) {
        for (int r = 1; r <= g->rows(); ++r) {
            if (g->TextMatrix(r, 1).toUpper() == owner && g->TextMatrix(r, 2).toUpper() == object) {
                QString t;
                for (int c = 1; c <= g->cols(); ++c)
                    t += g->TextMatrix(0, c) + QStringLiteral(": ") + g->TextMatrix(r, c) + QStringLiteral("\r\n");
                text = TrimAll(t);
                title = kind + owner + QLatin1Char('.') + object;
                return true;
            }
        }
        return false;
    };
    return find(m_table, QStringLiteral("TABLE: ")) || find(m_index, QStringLiteral("INDEX: "));
}

void ucPlan::PlanMenuCommand(const QString& key)
{
    if (key == QLatin1String("CopyPlan"))
        CopyExePlan();
    else if (key == QLatin1String("ExpandNode"))
        ExpandNode();
    else if (key == QLatin1String("CollapseNode"))
        CollapseNode();
}

void ucPlan::ShowPlanMenu(double x, double y)
{
    // Built on first use and kept, so PlanMenu() is null until the menu has been opened once. Each
    // action carries its command key as data, which PlanMenuCommand receives.
    if (!m_menu) {
        m_menu = new QMenu(this);
        const auto add = [this](const QString& caption, const QString& key, const QString& icon) {
            QAction* a = m_menu->addAction(IconRegistry::Instance().Icon(QStringLiteral("ImagePopUp"), icon), caption);
            a->setData(key);
        };
        add(QStringLiteral("Copy Plan"), QStringLiteral("CopyPlan"), QStringLiteral("COPY"));
        m_menu->addSeparator();
        add(QStringLiteral("Expand All Nodes"), QStringLiteral("ExpandNode"), QStringLiteral("EXP"));
        add(QStringLiteral("Collapse All Nodes"), QStringLiteral("CollapseNode"), QStringLiteral("COL"));
    }
    // The event's position is in twips of the inner grid.
    const QPoint p = m_plan->pos() + QPoint(Twips::ToPixelsX(qRound(x)), Twips::ToPixelsY(qRound(y)));
    // exec returns null when the menu is closed without a choice.
    if (QAction* chosen = m_menu->exec(mapToGlobal(p)))
        PlanMenuCommand(chosen->data().toString());
}

void ucPlan::Describe(const QString& owner, const QString& name)
{
    emit DescribeObject(owner + QLatin1Char('.') + name);
}

void ucPlan::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    LayoutControls();
}

void ucPlan::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    LayoutControls();
}

// Gives the plan grid the whole area and splits the same area between the two statistics grids.
// With height 425 and a strip of 25, 400 remain: tables take 200 from y 25, and indexes start at
// 225 plus the gap and end at 425. The lower bound of 0 keeps heights from going negative in a
// very small control.
void ucPlan::LayoutControls()
{
    const int w = width(), h = height();
    if (m_tabsLayout) {
        const int tabH = m_tabs->sizeHint().height();
        m_tabs->setGeometry(0, 0, w, tabH);
        const int top = tabH, ch = std::max(0, h - tabH);
        m_plan->setGeometry(0, top, w, ch);
        const int th = ch / 2;
        m_table->setGeometry(0, top, w, th);
        const int gap = Twips::ToPixelsY(10);
        m_index->setGeometry(0, top + th + gap, w, std::max(0, top + ch - (top + th + gap)));
    } else {
        m_plan->setGeometry(0, 0, w, h);
        const int th = h / 2;
        m_table->setGeometry(0, 0, w, th);
        const int gap = Twips::ToPixelsY(20);
        m_index->setGeometry(0, th + gap, w, std::max(0, h - (th + gap)));
    }
}
