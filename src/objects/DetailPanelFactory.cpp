#include "objects/DetailPanelFactory.h"

#include "objects/DetailPanel.h"

#include <QHash>

namespace {
QHash<int, DetailPanelFactory::Maker>& Makers()
{
    static QHash<int, DetailPanelFactory::Maker> makers;
    return makers;
}
} // namespace

void DetailPanelFactory::Register(int kindIndex, Maker maker)
{
    if (maker)
        Makers().insert(kindIndex, std::move(maker));
    else
        Makers().remove(kindIndex);
}

bool DetailPanelFactory::Has(int kindIndex)
{
    return Makers().contains(kindIndex);
}

DetailPanel* DetailPanelFactory::Create(int kindIndex, QWidget* parent)
{
    const auto it = Makers().constFind(kindIndex);
    return it == Makers().constEnd() ? nullptr : (*it)(parent);
}
