#include "data/querybuilder/QueryBuilderSurface.h"

#include "data/querybuilder/BuilderDragList.h"
#include "data/querybuilder/SchemaBrowser.h"
#include "data/querybuilder/Workspace.h"
#include "data/querybuilder/ucTable.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace {
void Fill(QWidget* area, QWidget* child)
{
    auto* l = new QVBoxLayout(area);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(child);
}
} // namespace

QueryBuilderSurface::QueryBuilderSurface(QueryModel& model, QWidget* browserArea, QWidget* workspaceArea,
                                         QLineEdit* zoneText, QObject* parent)
    : QObject(parent), m_model(model), m_browser(new SchemaBrowser(browserArea)),
      m_workspace(new Workspace(model, m_browser, workspaceArea))
{
    Fill(browserArea, m_browser);
    Fill(workspaceArea, m_workspace);
    if (zoneText) {
        m_workspace->txtZone->hide();
        m_workspace->txtZone = zoneText;
        zoneText->setText(QStringLiteral("Zone:(0,0)"));
    }
    m_browser->LoadFavorites();
    connect(m_workspace, &Workspace::ModelChanged, this, &QueryBuilderSurface::ModelChanged);
}

QueryBuilderSurface::~QueryBuilderSurface() = default;

void QueryBuilderSurface::KeepDynasetIn(OraDynasetPtr* dynaset)
{
    m_browser->keepDynaset = dynaset;
}

void QueryBuilderSurface::SetGridDropMode(const std::function<void(int)>& f)
{
    m_workspace->setGridDropMode = f;
}

void QueryBuilderSurface::SetColorIndex(int index)
{
    m_workspace->ColorIndex = index;
}

void QueryBuilderSurface::LoadSchema(const OraDatabasePtr& db, const QString& username)
{
    m_browser->oraDatabase = db;
    m_browser->username = username;
    m_browser->LoadOwnerList();
    m_browser->LoadObjectList();
}

void QueryBuilderSurface::LockObjects(bool locked)
{
    m_browser->SetLocked(locked);
    m_workspace->SetLocked(locked);
}

void QueryBuilderSurface::NewQuery()
{
    m_workspace->ClearBoxes();
}

void QueryBuilderSurface::ClearObjects()
{
    m_workspace->ClearBoxes();
    m_browser->SaveFavorites();
    m_browser->oraDatabase.reset();
}

int QueryBuilderSurface::DraggedBox() const
{
    return m_workspace->DragTableIndex();
}

QList<int> QueryBuilderSurface::DraggedItems() const
{
    QList<int> items;
    const ucTable* t = m_workspace->Box(m_workspace->DragTableIndex());
    if (!t)
        return items;
    BuilderDragList* list = t->GetListView();
    for (int i = 1; i <= list->topLevelItemCount(); ++i)
        if (list->ItemAt(i)->isSelected())
            items << i;
    return items;
}

void QueryBuilderSurface::EndDrag()
{
    m_workspace->SetDragMode(0);
}
