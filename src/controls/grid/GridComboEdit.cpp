#include "controls/grid/GridComboEdit.h"

GridComboEdit::GridComboEdit(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // (30 + 2) entries before the list scrolls.
    setMaxVisibleItems(32);
}

void GridComboEdit::showPopup()
{
    emit aboutToDropDown();
    QComboBox::showPopup();
}
