#include "GridFillAdapter.h"

#include "controls/grid/ucMyGrid.h"

void GridFillAdapter::Clear(bool removeColumns) { m_grid->Clear(removeColumns); }
void GridFillAdapter::SetCols(int count) { m_grid->SetCols(count); }
int GridFillAdapter::Rows() const { return m_grid->rows(); }
void GridFillAdapter::SetRows(int count) { m_grid->SetRows(count); }
void GridFillAdapter::SetTextMatrix(int row, int col, const QString& text) { m_grid->SetTextMatrix(row, col, text); }
void GridFillAdapter::SetColumnSortType(int col, int sortType) { m_grid->SetColumnSortType(col, sortType); }
void GridFillAdapter::SetColumnTag(int col, int tag) { m_grid->SetColumnTag(col, tag); }
void GridFillAdapter::SetColWidth(int col, int width) { m_grid->SetColWidth(col, width); }
void GridFillAdapter::AutosizeCols(int minWidth, int firstCol, int lastCol, int maxWidth)
{
    m_grid->AutosizeCols(minWidth, firstCol, lastCol, maxWidth);
}
void GridFillAdapter::EnsureVisible(int row, int col) { m_grid->EnsureVisible(row, col); }
void GridFillAdapter::SetGridLines(bool on) { m_grid->SetGridLines(on); }
void GridFillAdapter::SetRedraw(bool on) { m_grid->SetRedraw(on); }
void GridFillAdapter::CellDetails(int row, int col, const QString& text, const QString& iconKey, qint64 backColor,
                                  qint64 foreColor, int indent)
{
    m_grid->CellDetails(row, col, text, iconKey, int(backColor), int(foreColor), indent);
}
