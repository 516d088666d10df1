#include "objects/SelectionSnapshot.h"

#include "objects/FieldList.h"
#include "objects/ObjectListModel.h"
#include "objects/ucObjFm.h"

#include <QItemSelectionModel>
#include <QTreeView>
#include <QTreeWidget>

namespace {
void AddFields(QTreeWidgetItem* item, QVector<BrowserSelection::Field>& out)
{
    out.push_back({item->text(0), item->data(0, FieldList::kIconKeyRole).toString(),
                   item->data(0, FieldList::kTagRole).toString(), item->isSelected()});
    for (int i = 0; i < item->childCount(); ++i)
        AddFields(item->child(i), out);
}
} // namespace

BrowserSelection SelectionSnapshot::Take(const ucObjFm& panel)
{
    BrowserSelection s;
    s.dragMode = panel.lastDragMode;
    s.kindWord = panel.ucObjectType ? panel.ucObjectType->currentText() : QString();
    s.schema = panel.sUser;
    const ObjectListModel* model = panel.Model();
    const QItemSelectionModel* selection = panel.lvObjects->selectionModel();
    for (int r = 0; r < model->rowCount(); ++r) {
        const ObjectListRow& row = model->Row(r);
        // A synonym drawn as invalid has no target type to go by.
        s.objects.push_back({row.name, row.icon == ObjectListRow::kInvalid ? QString() : row.targetType,
                             selection && selection->isRowSelected(r, QModelIndex())});
    }
    // The fields go with the object they were loaded for, whichever row is current or
    // selected now; with none loaded for the shown list there is nothing to pair them with.
    const ucObjFm::FieldListOwner& of = panel.FieldsOf();
    if (!of.name.isEmpty() && of.schema == s.schema && of.kind == s.kindWord) {
        const int current = panel.lvObjects->currentIndex().row();
        if (current >= 0 && current < model->rowCount() && model->Row(current).name == of.name)
            s.current = current;
        for (int r = 0; r < model->rowCount() && s.current < 0; ++r)
            if (model->Row(r).name == of.name)
                s.current = r;
    }
    if (panel.ListView2)
        for (int i = 0; i < panel.ListView2->topLevelItemCount(); ++i)
            AddFields(panel.ListView2->topLevelItem(i), s.fields);
    return s;
}
