#include "data/querybuilder/QueryBox.h"

QString QueryBox::Column(int item) const
{
    return item >= 1 && item <= columns.size() ? columns.at(item - 1) : QString();
}
