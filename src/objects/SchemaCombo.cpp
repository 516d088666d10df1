#include "objects/SchemaCombo.h"

void SchemaCombo::showPopup()
{
    emit aboutToDrop();
    QComboBox::showPopup();
}
