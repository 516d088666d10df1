#include "objects/MyGridFillTarget.h"

#include "controls/grid/ucMyGrid.h"

void MyGridFillTarget::Clear(bool removeColumns) { m_grid->Clear(removeColumns); }
void MyGridFillTarget::SetCols(int count) { m_grid->SetCols(count); }
int MyGridFillTarget::Rows() const { return m_grid->rows(); }
void MyGridFillTarget::SetRows(int count) { m_grid->SetRows(count); }
void MyGridFillTarget::SetTextMatrix(int row, int col, const QString& text) { m_grid->SetTextMatrix(row, col, text); }
void MyGridFillTarget::SetColumnSortType(int col, int sortType) { m_grid->SetColumnSortType(col, sortType); }
void MyGridFillTarget::SetColumnTag(int col, int tag) { m_grid->SetColumnTag(col, tag); }
void MyGridFillTarget::SetColWidth(int col, int width) { m_grid->SetColWidth(col, width); }
void MyGridFillTarget::AutosizeCols(int minWidth, int firstCol, int lastCol, int maxWidth)
{
    m_grid->AutosizeCols(minWidth, firstCol, lastCol, maxWidth);
}
void MyGridFillTarget::EnsureVisible(int row, int col) { m_grid->EnsureVisible(row, col); }
void MyGridFillTarget::SetGridLines(bool on) { m_grid->SetGridLines(on); }
void MyGridFillTarget::SetRedraw(bool on) { m_grid->SetRedraw(on); }
void MyGridFillTarget::CellDetails(int row, int col, const QString& text, const QString& iconKey, qint64 backColor,
                                   qint64 foreColor, int indent)
{
    m_grid->CellDetails(row, col, text, iconKey, int(backColor), int(foreColor), indent);
}
