#include "controls/treegrid/ucMyGrid3Rows.h"

#include "controls/treegrid/ucMyGrid3.h"

int ucMyGrid3Rows::Rows() const { return m_grid->rows(); }
void ucMyGrid3Rows::SetRows(int rows) { m_grid->setRows(rows); }
int ucMyGrid3Rows::Cols() const { return m_grid->cols(); }
QString ucMyGrid3Rows::TextMatrix(int row, int col) const { return m_grid->TextMatrix(row, col); }
void ucMyGrid3Rows::SetTextMatrix(int row, int col, const QString& text) { m_grid->SetTextMatrix(row, col, text); }
qint32 ucMyGrid3Rows::RowItemData(int row) const { return m_grid->RowItemData(row); }
void ucMyGrid3Rows::SetRowItemData(int row, qint32 value) { m_grid->SetRowItemData(row, value); }
bool ucMyGrid3Rows::RowIsLeafNode(int row) const { return m_grid->RowIsLeafNode(row); }
void ucMyGrid3Rows::SetRowIsLeafNode(int row, bool leaf) { m_grid->SetRowIsLeafNode(row, leaf); }
int ucMyGrid3Rows::TreeNodeLevel(int row) const { return m_grid->TreeNodeLevel(row); }
void ucMyGrid3Rows::SetTreeNodeLevel(int row, int level) { m_grid->SetTreeNodeLevel(row, level); }
bool ucMyGrid3Rows::RowVisible(int row) const { return m_grid->RowVisible(row); }
void ucMyGrid3Rows::SetRowVisible(int row, bool visible) { m_grid->SetRowVisible(row, visible); }
qint32 ucMyGrid3Rows::RowTreeNodeState(int row) const { return m_grid->RowTreeNodeState(row); }
void ucMyGrid3Rows::SetRowTreeNodeState(int row, qint32 state) { m_grid->SetRowTreeNodeState(row, state); }
bool ucMyGrid3Rows::TreeMode() const { return m_grid->QuenlowTreeMode(); }
void ucMyGrid3Rows::SetTreeMode(bool on) { m_grid->SetQuenlowTreeMode(on); }
int ucMyGrid3Rows::Row() const { return m_grid->Row(); }
void ucMyGrid3Rows::SetRow(int row) { m_grid->SetRow(row); }
void ucMyGrid3Rows::SetRedraw(bool on) { m_grid->SetRedraw(on); }
void ucMyGrid3Rows::TreeNodeInit() { m_grid->TreeNodeInit(); }
