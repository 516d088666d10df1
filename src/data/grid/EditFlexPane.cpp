#include "data/grid/EditFlexPane.h"

#include "controls/flexgrid/FlexGrid.h"
#include "data/grid/ucEditFlex.h"

#include <QVBoxLayout>

EditFlexPane::EditFlexPane(QWidget* parent) : DataGridPane(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_grid = new ucEditFlex(this);
    m_grid->setObjectName(QStringLiteral("ucEditFlex"));
    m_grid->AllowEdit = false;
    layout->addWidget(m_grid);
    connect(m_grid, &ucEditFlex::MenuClick, this, &DataGridPane::MenuClick);
    connect(m_grid, &ucEditFlex::ViewModeChange, this, &DataGridPane::ViewModeChange);
    connect(m_grid, &ucEditFlex::Change, this, &DataGridPane::Change);
    connect(m_grid, &ucEditFlex::EditModeChange, this, &DataGridPane::EditModeChange);
}

void EditFlexPane::Register()
{
    DataGridPane::Creator() = [](QWidget* parent) { return static_cast<DataGridPane*>(new EditFlexPane(parent)); };
}

void EditFlexPane::SetShowFilterMenu(bool on) { m_grid->bShowFilterMenu = on; }
void EditFlexPane::SetColorIndex(int index) { m_grid->ColorIndex = index; }

void EditFlexPane::ShowDynaset(const OraDynasetPtr& dynaset, const OraDatabasePtr& database, const OraSessionPtr& session)
{
    // read-only unless the host allows editing: every load settles it before the rows come
    m_grid->AllowEdit = m_allowEdit;
    m_grid->ClearRecords();
    m_grid->SetDynaset(dynaset, database, session);
    m_grid->Refresh(false);
}

void EditFlexPane::ClearRecords()
{
    m_grid->AllowEdit = m_allowEdit;
    m_grid->ClearRecords();
}

void EditFlexPane::Reset()
{
    m_grid->ClearObjects();
    m_grid->Reset();
}

void EditFlexPane::FirstRec() { m_grid->FirstRec(); }
void EditFlexPane::GotoRec() { m_grid->GotoRec(); }
void EditFlexPane::LastRec() { m_grid->LastRec(); }
bool EditFlexPane::GetViewMode() const { return m_grid->GetViewMode(); }
void EditFlexPane::SetViewMode(bool browse) { m_grid->SetViewMode(browse); }
void EditFlexPane::MyExport(const QString& type) { m_grid->MyExport(type); }

QStringList EditFlexPane::ColumnNames() const
{
    QStringList names;
    const FlexGrid* g = m_grid->GetFlex();
    for (int c = 1; c < g->Cols(); ++c)
        names << g->TextMatrix(0, c);
    return names;
}

QString EditFlexPane::CurrentColumnName() const
{
    const FlexGrid* g = m_grid->GetFlex();
    return g->TextMatrix(0, g->Col());
}

QString EditFlexPane::CurrentCellText() const
{
    const FlexGrid* g = m_grid->GetFlex();
    return g->TextMatrix(g->Row(), g->Col());
}

int EditFlexPane::LoadedRows() const
{
    return m_grid->GetFlex()->Rows() - 1;
}

QString EditFlexPane::Cell(int row, int col) const
{
    return m_grid->GetFlex()->TextMatrix(row, col);
}

QList<QWidget*> EditFlexPane::GetControls() const
{
    QList<QWidget*> controls = m_grid->GetControls();
    controls.prepend(m_grid);
    return controls;
}

void EditFlexPane::SetAllowEdit(bool on)
{
    m_allowEdit = on;
    m_grid->AllowEdit = on;
}

void EditFlexPane::SetEditable(bool on) { m_grid->SetEditable(on); }
int EditFlexPane::EditMode() const { return m_grid->EditMode; }
