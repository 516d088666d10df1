#include "monitor/chart/ChartModel.h"

#include "monitor/chart/ChartError.h"
#include "platform/OleColor.h"

QColor ChartModel::ItemColor(int series) const
{
    if (series < 0 || std::size_t(series) >= itemColor.size())
        throw ChartError::SubscriptOutOfRange();
    return OleColor::ToQColor(itemColor[std::size_t(series)]);
}

const QVariant& ChartModel::Label(int column) const
{
    if (column < 0 || column >= colLabel.size())
        throw ChartError::SubscriptOutOfRange();
    return colLabel[column];
}
