#include "plsql/ucProfiler.h"

#include "common/BindParameters.h"
#include "common/Clipboard.h"
#include "common/ColorThemes.h"
#include "common/DisplayRoutines.h"
#include "common/FieldText.h"
#include "controls/flexgrid/FlexGrid.h"
#include "controls/flexgrid/FlexGridRoutines.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "platform/Dialogs.h"
#include "platform/IconRegistry.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "plsql/ProfilerFigures.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolBar>

namespace {
// Draws a row's bar at the left of its Tot(%) cell, over what the grid draws there.
class BarDelegate : public QStyledItemDelegate {
public:
    BarDelegate(QAbstractItemDelegate* base, const QHash<int, QPixmap>* bars, QObject* parent)
        : QStyledItemDelegate(parent), m_base(base), m_bars(bars)
    {
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        m_base->paint(painter, option, index);
        // The grid's fixed row and column are its headers: model row 0 is grid row 1.
        const auto it = m_bars->constFind(index.row() + 1);
        if (it == m_bars->constEnd())
            return;
        const QPixmap& bar = *it;
        const int top = option.rect.top() + (option.rect.height() - bar.height()) / 2;
        painter->drawPixmap(option.rect.left() + 1, top, qMin(bar.width(), option.rect.width() - 2), bar.height(), bar);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return m_base->sizeHint(option, index);
    }

private:
    QAbstractItemDelegate* m_base;
    const QHash<int, QPixmap>* m_bars;
};

} // namespace

const QString& ucProfiler::RunsSql()
{
    static const QString s = QStringLiteral("SELECT runid, run_owner, run_date FROM plsql_profiler_runs ORDER BY runid DESC");
    return s;
}

const QString& ucProfiler::UnitsSql()
{
    static const QString s = QStringLiteral(
        "SELECT unit_number, unit_owner, unit_name FROM plsql_profiler_units WHERE  unit_owner <> 'SYS' and "
        "unit_type <> 'ANONYMOUS BLOCK' AND runid = :runid ORDER BY unit_number");
    return s;
}

const QString& ucProfiler::UnitSql()
{
    static const QString s = QStringLiteral(
        "select unit_owner, unit_name  from  plsql_profiler_units where runid = :runid and unit_number = :unumber ");
    return s;
}

QString ucProfiler::LinesSql()
{
    return QStringLiteral(" SELECT s.line , p.total_occur , p.total_time , s.text  ")
         + QStringLiteral(" FROM   all_source s, (SELECT u.unit_owner, u.unit_name, u.unit_type, d.line#,  ")
         + QStringLiteral("                              d.total_occur, d.total_time/1000000 total_time  ")
         + QStringLiteral("                       FROM   plsql_profiler_data d, plsql_profiler_units u  ")
         + QStringLiteral("                       WHERE  u.runid = :runid  AND    u.runid = d.runid ")
         + QStringLiteral("                       AND    u.unit_number = d.unit_number) p  ")
         + QStringLiteral(" WHERE  s.owner = p.unit_owner (+)   ")
         + QStringLiteral(" AND    s.name = p.unit_name (+) AND    s.TYPE = p.unit_type (+) ")
         + QStringLiteral(" AND    s.line = p.line# (+) AND    s.name = UPPER(:name) ")
         + QStringLiteral(" AND    s.owner = UPPER(:owner) AND    s.TYPE <> 'PACKAGE' ORDER BY s.line ");
}

ucProfiler::ucProfiler(QWidget* parent) : QWidget(parent)
{
    lbRun = new QLabel(QStringLiteral("Run:"), this);
    lbRun->setObjectName(QStringLiteral("lbRun"));
    cmbRun = new QComboBox(this);
    cmbRun->setObjectName(QStringLiteral("cmbRun"));
    cmbRun->setMinimumContentsLength(28);
    cmbRun->setEnabled(false);
    lbUnit = new QLabel(QStringLiteral("Unit Name:"), this);
    lbUnit->setObjectName(QStringLiteral("lbUnit"));
    cmbUnit = new QComboBox(this);
    cmbUnit->setObjectName(QStringLiteral("cmbUnit"));
    cmbUnit->setMinimumContentsLength(28);
    cmbUnit->setEnabled(false);
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setIconSize(QSize(16, 16));
    const IconRegistry& icons = IconRegistry::Instance();
    QAction* refresh = Toolbar1->addAction(icons.Icon(QStringLiteral("ImagePopUp"), QStringLiteral("REFRESH")), QStringLiteral("Refresh"));
    refresh->setObjectName(QStringLiteral("refresh"));
    QAction* copy = Toolbar1->addAction(icons.Icon(QStringLiteral("ImagePopUp"), QStringLiteral("COPY")), QStringLiteral("Copy All Text"));
    copy->setObjectName(QStringLiteral("copy"));
    connect(refresh, &QAction::triggered, this, &ucProfiler::Refresh);
    connect(copy, &QAction::triggered, this, &ucProfiler::CopyAllText);
    msGrid = new FlexGrid(this);
    msGrid->setObjectName(QStringLiteral("msGrid"));
    ColorThemes::SetGridFont(msGrid);
    ResetGrid();
    // Grid column 4, Tot(%), behind the fixed column.
    msGrid->setItemDelegateForColumn(3, new BarDelegate(msGrid->itemDelegate(), &m_bars, msGrid));
    connect(cmbRun, qOverload<int>(&QComboBox::activated), this, [this] {
        if (isLoading)
            return;
        isLoading = true;
        LoadProfilerUnits();
        LoadProfilerLines();
        isLoading = false;
    });
    connect(cmbUnit, qOverload<int>(&QComboBox::activated), this, [this] {
        if (isLoading)
            return;
        isLoading = true;
        LoadProfilerLines();
        isLoading = false;
    });
}

QList<QWidget*> ucProfiler::GetControls() const { return {lbRun, cmbRun, lbUnit, cmbUnit, Toolbar1, msGrid}; }

void ucProfiler::ClearObjects()
{
    oraDatabase.reset();
    oraSession.reset();
}

void ucProfiler::ShowError(const QString& text)
{
    Dialogs::Get().MsgBox(text, Mb::OKOnly, Dialogs::ProductName(), this);
}

void ucProfiler::Refresh()
{
    cmbRun->setEnabled(true);
    cmbUnit->setEnabled(true);
    isLoading = true;
    if (LoadProfilerRuns()) {
        LoadProfilerUnits();
        LoadProfilerLines();
    }
    isLoading = false;
}

bool ucProfiler::LoadProfilerRuns()
{
    try {
        if (!oraDatabase)
            throw OraError::Program(QStringLiteral("Not connected."));
        OraDynasetPtr ds = oraDatabase->CreateDynaset(RunsSql(), 0);
        cmbRun->clear();
        while (cmbRun->count() < 101 && !ds->IsEOF()) {
            cmbRun->addItem(GetFieldText(ds, 0) + QLatin1Char(':') + GetFieldText(ds, 1) + QLatin1Char(' ') + GetFieldText(ds, 2),
                            GetFieldText(ds, 0).toLongLong());
            ds->MoveNext();
        }
        if (cmbRun->count() > 0)
            cmbRun->setCurrentIndex(0);
        return true;
    } catch (const std::exception& e) {
        ShowError(OraError::TextOf(e) + QStringLiteral("\r\nPlease execute the files $ORACLE_HOME/rdbms/admin/PROFLOAD.SQL and "
                                              "$ORACLE_HOME/rdbms/admin/PROFTAB.SQL to enable PL/SQL Profiler."));
        return false;
    }
}

void ucProfiler::LoadProfilerUnits()
{
    cmbUnit->clear();
    if (cmbRun->count() == 0)
        return;
    try {
        RebindParameter(oraDatabase, QStringLiteral("runid"), OraValue(cmbRun->currentData().toLongLong()), 1, 3);
        OraDynasetPtr ds = oraDatabase->CreateDynaset(UnitsSql(), 0);
        for (; !ds->IsEOF(); ds->MoveNext())
            cmbUnit->addItem(GetFieldText(ds, 0) + QLatin1Char(':') + GetFieldText(ds, 1) + QLatin1Char('.') + GetFieldText(ds, 2),
                             GetFieldText(ds, 0).toLongLong());
        if (cmbUnit->count() > 0)
            cmbUnit->setCurrentIndex(0);
    } catch (const std::exception& e) {
        ShowError(OraError::TextOf(e));
    }
}

void ucProfiler::LoadProfilerLines()
{
    if (cmbUnit->count() == 0) {
        msGrid->setRows(1);
        m_rows.clear();
        m_bars.clear();
        return;
    }
    ResetGrid();
    const int barColumn = ProfilerFigures::Widths()[4];
    WaitCursor wait;
    try {
        RebindParameter(oraDatabase, QStringLiteral("runid"), OraValue(cmbRun->currentData().toLongLong()), 1, 3);
        RebindParameter(oraDatabase, QStringLiteral("unumber"), OraValue(cmbUnit->currentData().toLongLong()), 1, 3);
        OraDynasetPtr unit = oraDatabase->CreateDynaset(UnitSql(), 0);
        const QString owner = GetFieldText(unit, 0);
        const QString name = GetFieldText(unit, 1);
        RebindParameter(oraDatabase, QStringLiteral("owner"), OraValue(owner), 1);
        RebindParameter(oraDatabase, QStringLiteral("name"), OraValue(name), 1);
        OraDynasetPtr ds = oraDatabase->CreateDynaset(LinesSql(), 0);
        QVector<ProfilerFigures::Line> lines;
        // A fetch that fails part way keeps the lines read before it in the grid.
        QString fetchError;
        try {
            for (; !ds->IsEOF(); ds->MoveNext())
                lines.push_back({GetFieldText(ds, 0), ProfilerFigures::Number(GetFieldText(ds, 1)),
                                 ProfilerFigures::Number(GetFieldText(ds, 2)), GetFieldText(ds, 3)});
        } catch (const std::exception& e) {
            fetchError = OraError::TextOf(e);
        }
        const auto rows = ProfilerFigures::Rows(lines, barColumn);
        m_bars.clear();
        msGrid->setRedraw(false);
        msGrid->setRows(1 + int(rows.size()));
        const int barHeight = qMax(Twips::ToPixelsY(msGrid->RowHeight(0) - 40), 4);
        for (int i = 0; i < rows.size(); ++i) {
            const auto& r = rows[i];
            for (int c = 0; c < 6; ++c)
                msGrid->setTextMatrix(i + 1, c, r.cells[c]);
            if (r.barWidth > 0) {
                QPixmap bar(qMax(Twips::ToPixelsX(r.barWidth), 1), barHeight);
                QPainter p(&bar);
                DisplayRoutines::DrawGradientBox(p, 0, 0, bar.width(), bar.height(), r.barColor.red(),
                                                 r.barColor.green(), r.barColor.blue(), 128, 1);
                p.end();
                m_bars.insert(i + 1, bar);
            }
        }
        m_rows = rows;
        FlexGridRoutines::SetFlexGridHeader(msGrid, true);
        msGrid->setRedraw(true);
        if (!fetchError.isEmpty())
            ShowError(fetchError);
    } catch (const std::exception& e) {
        msGrid->setRedraw(true);
        ShowError(OraError::TextOf(e));
    }
}

void ucProfiler::ResetGrid()
{
    msGrid->setRows(1);
    msGrid->setCols(6);
    m_rows.clear();
    m_bars.clear();
    const QStringList& headers = ProfilerFigures::Headers();
    for (int c = 0; c < 6; ++c) {
        msGrid->setTextMatrix(0, c, headers[c]);
        msGrid->setColWidth(c, ProfilerFigures::Widths()[c]);
        if (c >= 1 && c <= 4)
            msGrid->setColAlignment(c, 7); // right, centred vertically
        else if (c == 5)
            msGrid->setColAlignment(c, 1);
    }
    FlexGridRoutines::SetFlexGridHeader(msGrid, true);
}

void ucProfiler::CopyAllText()
{
    WaitCursor wait;
    QVector<QStringList> rows;
    for (int r = 0; r < msGrid->Rows(); ++r) {
        QStringList row;
        for (int c = 0; c < msGrid->Cols(); ++c)
            row << msGrid->TextMatrix(r, c);
        rows << row;
    }
    CopyTextToClipboard(ProfilerFigures::CopyAllText(rows));
}

void ucProfiler::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    const int h = cmbRun->sizeHint().height();
    lbRun->setGeometry(Twips::ToPixelsX(50), 4, lbRun->sizeHint().width(), h);
    cmbRun->setGeometry(lbRun->x() + lbRun->width() + 4, 2, cmbRun->sizeHint().width(), h);
    lbUnit->setGeometry(cmbRun->x() + cmbRun->width() + 12, 4, lbUnit->sizeHint().width(), h);
    cmbUnit->setGeometry(lbUnit->x() + lbUnit->width() + 4, 2, cmbUnit->sizeHint().width(), h);
    const QSize tb = Toolbar1->sizeHint();
    Toolbar1->setGeometry(width() - tb.width() - 4, 2, tb.width(), tb.height());
    const int top = 2 + qMax(h, tb.height()) + 2;
    msGrid->setGeometry(0, top, width(), qMax(height() - top, 10));
}
