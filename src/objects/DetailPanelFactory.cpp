#include "objects/DetailPanelFactory.h"

#include "objects/DetailPanel.h"

#include <QHash>
#include <QString>

namespace {
QHash<int, DetailPanelFactory::Maker>& Makers()
{
    static QHash<int, DetailPanelFactory::Maker> makers;
    return makers;
}

QHash<QString, DetailPanelFactory::Maker>& NamedMakers()
{
    static QHash<QString, DetailPanelFactory::Maker> makers;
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

void DetailPanelFactory::RegisterNamed(const QString& className, Maker maker)
{
    if (maker)
        NamedMakers().insert(className, std::move(maker));
    else
        NamedMakers().remove(className);
}

bool DetailPanelFactory::HasNamed(const QString& className)
{
    return NamedMakers().contains(className);
}

DetailPanel* DetailPanelFactory::CreateNamed(const QString& className, QWidget* parent)
{
    const auto it = NamedMakers().constFind(className);
    return it == NamedMakers().constEnd() ? nullptr : (*it)(parent);
}
