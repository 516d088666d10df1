#include "objects/ucRecent.h"

#include "common/RecentLists.h"

#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

ucRecent::ucRecent(QWidget* parent) : ObjectListControl(QStringLiteral("Edit"), parent)
{
    AddTool(QStringLiteral("refresh"), QStringLiteral("Refresh"), QStringLiteral("REFRESH"));
    AddTool(QStringLiteral("open"), QStringLiteral("Open selected Object(s)"), QStringLiteral("OPEN"));
    ListView1->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("Open")});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(Toolbar1);
    layout->addWidget(ListView1, 1);
}

void ucRecent::Initialized(const QString& file)
{
    if (m_initialized)
        return;
    m_initialized = true;
    LoadRecentFile(file);
    ListView1->setColumnWidth(0, ListView1->viewport()->width());
}

void ucRecent::LoadRecentFile(const QString& file)
{
    m_file = file;
    RecentLists::LoadRecentListView(file, ListView1, false, -1);
}

void ucRecent::SaveToRecentFile(const QString& recentFile, const QString& name, const QString& type, bool reload)
{
    RecentLists::AddRecentObjectEntry(recentFile, name, type);
    if (m_initialized && reload)
        Refresh();
}

void ucRecent::Refresh()
{
    LoadRecentFile(m_file);
}

void ucRecent::OwnTool(const QString& key)
{
    if (key == QLatin1String("refresh"))
        Refresh();
}
