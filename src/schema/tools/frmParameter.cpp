#include "schema/tools/frmParameter.h"

#include "common/ColorThemes.h"
#include "common/DialogOpeners.h"
#include "common/ResultFillers.h"
#include "objects/PanelQuery.h"
#include "common/Versions.h"
#include "controls/editor/ucScript.h"
#include "controls/grid/ucMyGrid.h"
#include "objects/MyGridFillTarget.h"
#include "ora/OraDatabase.h"
#include "objects/PanelFetch.h"
#include "platform/Dialogs.h"
#include "platform/WaitCursor.h"
#include "schema/AlterScriptRunner.h"
#include "schema/batch/RunPolicies.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QTabBar>
#include <QVBoxLayout>

namespace {
struct Tab {
    const char* key;
    const char* caption;
};
const Tab kTabs[] = {{"ip", "Initialization Parameters "},
                     {"sp", "Server Parameters"},
                     {"inls", "Instance NLS Parameters"},
                     {"dnls", "Database NLS Parameters"},
                     {"snls", "Session NLS Parameters"}};
} // namespace

QString frmParameter::QueryOf(const QString& key)
{
    if (key == QLatin1String("ip"))
        return QStringLiteral("select NUM, NAME, VALUE, ISDEFAULT, ISSYS_MODIFIABLE MODIFIABLE, DESCRIPTION  from v$parameter");
    if (key == QLatin1String("sp"))
        return QStringLiteral("select * from v$spparameter");
    if (key == QLatin1String("inls"))
        return QStringLiteral("select * from  NLS_INSTANCE_PARAMETERS");
    if (key == QLatin1String("dnls"))
        return QStringLiteral("select * from NLS_DATABASE_PARAMETERS");
    if (key == QLatin1String("snls"))
        return QStringLiteral("select * from  NLS_SESSION_PARAMETERS");
    return {};
}

frmParameter::frmParameter(QWidget* parent) : ToolWindow(QStringLiteral("System Parameters"), parent)
{
    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->setExpanding(false);
    TabStrip1->setTabData(TabStrip1->addTab(QString::fromLatin1(kTabs[0].caption)), QString::fromLatin1(kTabs[0].key));

    m_gridArea = new QWidget(this);
    auto* stack = new QStackedLayout(m_gridArea);
    stack->setStackingMode(QStackedLayout::StackAll);
    MSFlexGrid1 = new ucMyGrid(m_gridArea);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid2 = new ucMyGrid(m_gridArea);
    MSFlexGrid2->setObjectName(QStringLiteral("MSFlexGrid2"));
    ucScript1 = new ucScript(m_gridArea);
    ucScript1->setObjectName(QStringLiteral("ucScript1"));
    ucScript1->setAutoFillBackground(true); // laid over the grid, which must not show through
    stack->addWidget(MSFlexGrid1);
    stack->addWidget(MSFlexGrid2);
    stack->addWidget(ucScript1);
    MSFlexGrid2->hide();
    ucScript1->hide();

    cmdShowSQL = new QPushButton(QStringLiteral("Show SQL"), this);
    cmdRefresh = new QPushButton(QStringLiteral("Refresh"), this);
    cmdApply = new QPushButton(QStringLiteral("Apply"), this);
    lbScope = new QLabel(QStringLiteral("Scope :"), this);
    cmbScope = new QComboBox(this);
    cmbScope->addItems({QStringLiteral("SPFILE"), QStringLiteral("MEMORY"), QStringLiteral("BOTH")});
    cmbScope->setCurrentIndex(2);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdShowSQL);
    buttons->addStretch(1);
    buttons->addWidget(cmdRefresh);
    buttons->addWidget(cmdApply);
    buttons->addSpacing(12);
    buttons->addWidget(lbScope);
    buttons->addWidget(cmbScope);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 6);
    layout->setSpacing(4);
    layout->addWidget(TabStrip1);
    layout->addWidget(m_gridArea, 1);
    layout->addLayout(buttons);

    SetWorkingControls({cmdShowSQL, cmdRefresh, cmdApply, cmbScope, TabStrip1, MSFlexGrid1});
    connect(cmdShowSQL, &QPushButton::clicked, this, &frmParameter::ShowSQL);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmParameter::LoadInitParameters);
    connect(cmdApply, &QPushButton::clicked, this, &frmParameter::ApplyChanges);
    connect(TabStrip1, &QTabBar::currentChanged, this, &frmParameter::TabClicked);
    connect(ucScript1, &ucScript::ClickClose, this, &frmParameter::HideScript);
    connect(MSFlexGrid1, &ucMyGrid::RequestEdit, this, [this](int row, int, bool* cancel) {
        if (!Modifiable(row))
            *cancel = true;
    });
    connect(MSFlexGrid1, &ucMyGrid::BrowseBeforeShowWindow, this, [this](QString* caption, int* cellUpdate) {
        if (TabStrip1->tabData(TabStrip1->currentIndex()).toString() != QLatin1String("ip"))
            return;
        const int row = MSFlexGrid1->Row();
        *caption = MSFlexGrid1->TextMatrix(row, m_nameColumn) + QStringLiteral(" : ") +
                   MSFlexGrid1->TextMatrix(0, MSFlexGrid1->col());
        if (!Modifiable(row))
            *cellUpdate = -1;
    });
    ColorThemes::ApplyFormColor(this);
}

void frmParameter::LoadParameter()
{
    // The tabs follow the version, the grid its query: both come back once read, in turn.
    auto version = std::make_shared<int>(0);
    RunOnSession([version](const OraDatabasePtr& db) { *version = GetRDBMSMajorVersion(db); },
                 [this, version](const QString&) {
                     m_serverMajorVersion = *version;
                     for (int i = 1; i < int(std::size(kTabs)); ++i) {
                         if (i == 1 && m_serverMajorVersion < 9)
                             continue;
                         TabStrip1->setTabData(TabStrip1->addTab(QString::fromLatin1(kTabs[i].caption)),
                                               QString::fromLatin1(kTabs[i].key));
                     }
                 });
    LoadInitParameters();
}

void frmParameter::EnableCommands(bool enabled)
{
    for (QWidget* w : {static_cast<QWidget*>(cmdShowSQL), static_cast<QWidget*>(cmdRefresh),
                       static_cast<QWidget*>(cmdApply), static_cast<QWidget*>(cmbScope)})
        w->setEnabled(enabled);
}

bool frmParameter::Modifiable(int row) const
{
    if (row < 1 || row > MSFlexGrid1->rows() || m_modifiableColumn < 1)
        return false;
    return MSFlexGrid1->TextMatrix(row, m_modifiableColumn).compare(QLatin1String("FALSE"), Qt::CaseInsensitive) != 0;
}

int frmParameter::RowOf(const QString& name) const
{
    for (int r = 1; r <= MSFlexGrid1->rows(); ++r)
        if (MSFlexGrid1->TextMatrix(r, m_nameColumn) == name)
            return r;
    return 0;
}

void frmParameter::LoadInitParameters()
{
    // ISDEFAULT stays text: the server takes no statement for it.
    LoadGrid(MSFlexGrid1, QueryOf(QStringLiteral("ip")), [this] {
        MSFlexGrid1->SetStretchLastColumnToFit(true);
        MSFlexGrid1->SetRedraw(false);
        m_nameColumn = m_valueColumn = m_modifiableColumn = 0;
        for (int c = 1; c <= MSFlexGrid1->cols(); ++c) {
            const QString header = MSFlexGrid1->TextMatrix(0, c).toUpper();
            if (header == QLatin1String("VALUE")) {
                m_valueColumn = c;
                MSFlexGrid1->SetColumnTag(c, 1);
            } else if (header == QLatin1String("MODIFIABLE")) {
                m_modifiableColumn = c;
            } else if (header == QLatin1String("NAME")) {
                m_nameColumn = c;
            }
        }
        if (m_valueColumn > 0)
            for (int r = 1; r <= MSFlexGrid1->rows(); ++r)
                MSFlexGrid1->SetCellIcon(QString::number(r), QString::number(m_valueColumn),
                                         Modifiable(r) ? QStringLiteral("PEN") : QStringLiteral("LOCK"));
        MSFlexGrid1->SetEditable(true);
        MSFlexGrid1->SetShowBrowseButton(true);
        MSFlexGrid1->SaveOriginalValues();
        MSFlexGrid1->AutosizeCols(80, 2, -1, 300);
        MSFlexGrid1->AutoWidthColumn(1);
        MSFlexGrid1->SetRedraw(true);
        if (CurrentKey() != QLatin1String("ip"))
            return;
        MSFlexGrid1->show();
        MSFlexGrid1->raise();
        MSFlexGrid2->hide();
        EnableCommands(!Busy());
    });
}

QString frmParameter::CurrentKey() const
{
    const int index = TabStrip1->currentIndex();
    return index < 0 ? QStringLiteral("ip") : TabStrip1->tabData(index).toString();
}

void frmParameter::LockObject(bool lock)
{
    ToolWindow::LockObject(lock);
    // the script commands belong to the parameters' tab only
    if (!lock)
        EnableCommands(CurrentKey() == QLatin1String("ip"));
}

void frmParameter::LoadGrid(ucMyGrid* grid, const QString& sql, std::function<void()> then)
{
    Fetch(PanelQuery{sql, {}}, [this, grid, then = std::move(then)](const QString& failure, const PanelFetch& read) {
        const QStringList& fields = read.fields;
        MyGridFillTarget target(grid);
        target.Clear(true);
        target.SetRedraw(false);
        target.SetGridLines(true);
        if (failure.isEmpty() || !fields.isEmpty()) {
            target.SetCols(int(fields.size()));
            for (int c = 0; c < fields.size(); ++c) {
                target.SetTextMatrix(0, c + 1, fields[c]);
                if (const int sortType = GridSortTypeOf(read.types.value(c)))
                    target.SetColumnSortType(c + 1, sortType);
            }
            target.SetRows(int(read.rows.size()));
            for (int r = 0; r < read.rows.size(); ++r)
                for (int c = 0; c < fields.size(); ++c)
                    target.SetTextMatrix(r + 1, c + 1, read.rows[r].value(c));
            target.AutosizeCols(100, -1, -1, 0);
        }
        target.SetRedraw(true);
        if (!failure.isEmpty())
            Say(failure);
        if (then)
            then();
    });
}

void frmParameter::TabClicked(int index)
{
    SelectTab(TabStrip1->tabData(index).toString());
}

void frmParameter::SelectTab(const QString& key)
{
    const int index = [&] {
        for (int i = 0; i < TabStrip1->count(); ++i)
            if (TabStrip1->tabData(i).toString() == key)
                return i;
        return -1;
    }();
    if (index < 0)
        return;
    if (TabStrip1->currentIndex() != index) {
        TabStrip1->setCurrentIndex(index); // comes back through currentChanged
        return;
    }
    if (key == QLatin1String("ip")) {
        MSFlexGrid1->show();
        MSFlexGrid1->raise();
        MSFlexGrid2->hide();
        EnableCommands(!Busy());
        MSFlexGrid1->SetShowBrowseButton(true);
        MSFlexGrid2->SetShowBrowseButton(true);
        return;
    }
    EnableCommands(false);
    // the hourglass goes with the answer, also when a close drops it
    auto cursor = std::make_shared<WaitCursor>();
    LoadGrid(MSFlexGrid2, QueryOf(key), [this, key, cursor] {
        // a tab left meanwhile keeps its own grid in front
        if (CurrentKey() != key)
            return;
        MSFlexGrid2->show();
        MSFlexGrid2->raise();
        MSFlexGrid1->hide();
        EnableCommands(false);
        MSFlexGrid1->SetShowBrowseButton(true);
        MSFlexGrid2->SetShowBrowseButton(true);
    });
}

ParameterScript::Script frmParameter::BuildAlterScript() const
{
    QVector<ParameterScript::Change> changes;
    if (m_valueColumn > 0) {
        for (int r = 1; r <= MSFlexGrid1->rows(); ++r) {
            if (MSFlexGrid1->CellStatus(r, m_valueColumn) != 1)
                continue;
            changes.append({r, MSFlexGrid1->TextMatrix(r, m_nameColumn), MSFlexGrid1->TextMatrix(r, m_valueColumn),
                            m_modifiableColumn > 0 ? MSFlexGrid1->TextMatrix(r, m_modifiableColumn) : QString()});
        }
    }
    return ParameterScript::Build(changes, m_serverMajorVersion, cmbScope->currentText());
}

bool frmParameter::ShowBuiltScript(ParameterScript::Script& script)
{
    script = BuildAlterScript();
    if (!script.problem.isEmpty()) {
        Dialogs::Get().MsgBox(script.problem, Mb::OKOnly, QString(), this);
        return false;
    }
    ucScript1->SetText(script.Text());
    ShowScript();
    return true;
}

void frmParameter::ShowSQL()
{
    ParameterScript::Script script;
    ShowBuiltScript(script);
}

void frmParameter::ShowScript()
{
    ucScript1->show();
    ucScript1->raise();
}

void frmParameter::HideScript() { ucScript1->hide(); }

void frmParameter::ApplyChanges()
{
    const ParameterScript::Script built = BuildAlterScript();
    if (built.problem.isEmpty() && built.statements.isEmpty()) {
        Dialogs::Get().MsgBox(QStringLiteral("No change applied!"), Mb::OKOnly, QString(), this);
        return;
    }
    ParameterScript::Script script;
    if (!ShowBuiltScript(script))
        return;
    if (!DialogOpeners::ConfirmSelected(script.Text(), QStringLiteral("No change applied!"),
                                        QStringLiteral("Apply Changes ?"), this))
        return;
    ucScript1->SetText(QString());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const AlterScriptRunner::Result result = AlterScriptRunner::Run(
        script.statements,
        [this](const QString& statement) {
            return RunOnSession([&](const OraDatabasePtr& db) { db->ExecuteSQL(statement); });
        },
        [this](const QString& log) { ucScript1->SetText(log); }, AlterScriptRunner::LogMarks(), RunPolicies::Batch());
    QApplication::restoreOverrideCursor();
    KeepApplied(script.rows.mid(0, result.ran));
    if (result.failedAt >= 0)
        Say(result.error);
    else
        Dialogs::Get().MsgBox(QStringLiteral("Execution completed."), Mb::OKOnly, QString(), this);
}

void frmParameter::KeepApplied(const QVector<int>& appliedRows)
{
    if (m_valueColumn < 1 || appliedRows.isEmpty())
        return;
    // The grid saves every cell at once: the cells not applied go in with their loaded text
    // and get their edit back afterwards.
    QVector<QPair<int, QString>> pending;
    for (int r = 1; r <= MSFlexGrid1->rows(); ++r) {
        if (MSFlexGrid1->CellStatus(r, m_valueColumn) == 1 && !appliedRows.contains(r)) {
            pending.append({r, MSFlexGrid1->TextMatrix(r, m_valueColumn)});
            MSFlexGrid1->SetTextMatrix(r, m_valueColumn, MSFlexGrid1->TextMatrixOrg(r, m_valueColumn));
        }
    }
    MSFlexGrid1->SaveOriginalValues();
    for (const auto& p : pending)
        MSFlexGrid1->SetTextMatrix(p.first, m_valueColumn, p.second);
}
