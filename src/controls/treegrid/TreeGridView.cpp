#include "controls/treegrid/TreeGridView.h"

#include "controls/treegrid/TreeGridModel.h"
#include "controls/treegrid/ucMyGrid3.h"
#include "platform/VirtualKeys.h"

#include <QDrag>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

TreeGridView::TreeGridView(ucMyGrid3* owner) : QTreeView(owner), m_owner(owner)
{
    setMouseTracking(true);
    setUniformRowHeights(false);
    setIndentation(16);
    setRootIsDecorated(false);
    setAllColumnsShowFocus(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    setExpandsOnDoubleClick(true);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    header()->setContextMenuPolicy(Qt::CustomContextMenu);
    header()->setSortIndicatorShown(false);
    header()->setSectionsClickable(true);
    header()->setHighlightSections(false);
}

void TreeGridView::keyPressEvent(QKeyEvent* e)
{
    const int code = VirtualKeys::Code(e), shift = VirtualKeys::FromModifiers(e->modifiers());
    m_owner->NotifyKeyDown(code, shift);
    if (code == 67 && (shift & 2))
        return; // the grid's own copy; the view's single-cell copy would replace it
    QTreeView::keyPressEvent(e);
}

void TreeGridView::keyReleaseEvent(QKeyEvent* e)
{
    m_owner->NotifyKeyUp(VirtualKeys::Code(e), VirtualKeys::FromModifiers(e->modifiers()));
    QTreeView::keyReleaseEvent(e);
}

void TreeGridView::mousePressEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    const QModelIndex i = indexAt(pos);
    const int row = static_cast<TreeGridModel*>(model())->RowOf(i), col = i.isValid() ? i.column() + 1 : 0;
    bool onButton = false;
    if (row > 0 && row == m_owner->m_hotButtonRow && m_owner->m_hotButtonCols.contains(col)) {
        const QRect r = visualRect(i);
        onButton = pos.x() >= r.right() - 16 && pos.x() <= r.right();
    }
    emit m_owner->MouseDown(VirtualKeys::Button(e->buttons()), VirtualKeys::FromModifiers(e->modifiers()), m_owner->ToTwipsX(pos.x()),
                            m_owner->ToTwipsY(pos.y()));
    QTreeView::mousePressEvent(e);
    if (onButton)
        emit m_owner->CellButtonClick(row, col);
}

void TreeGridView::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    const QModelIndex i = indexAt(pos);
    const int row = static_cast<TreeGridModel*>(model())->RowOf(i), col = i.isValid() ? i.column() + 1 : 0;
    if (row != m_owner->m_hotRow || col != m_owner->m_hotCol) {
        const int oldRow = m_owner->m_hotRow;
        m_owner->NotifyHotItem(row, col);
        if (oldRow != row)
            viewport()->update();
    } else if (row > 0) {
        // the hot button lights up under the mouse
        const QRect r = visualRect(i);
        viewport()->update(QRect(0, r.top(), viewport()->width(), r.height()));
    }
    emit m_owner->MouseMove(VirtualKeys::Button(e->buttons()), VirtualKeys::FromModifiers(e->modifiers()), m_owner->ToTwipsX(pos.x()),
                            m_owner->ToTwipsY(pos.y()));
    QTreeView::mouseMoveEvent(e);
}

void TreeGridView::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    QTreeView::mouseReleaseEvent(e);
    m_owner->NotifyMouseUp(VirtualKeys::Button(e->button()), VirtualKeys::FromModifiers(e->modifiers()), m_owner->ToTwipsX(pos.x()),
                           m_owner->ToTwipsY(pos.y()));
    if (rect().contains(pos))
        emit m_owner->Click();
}

void TreeGridView::mouseDoubleClickEvent(QMouseEvent* e)
{
    QTreeView::mouseDoubleClickEvent(e);
    m_owner->NotifyDblClick();
}

void TreeGridView::leaveEvent(QEvent* e)
{
    if (m_owner->m_hotRow || m_owner->m_hotCol) {
        m_owner->NotifyHotItem(0, 0);
        viewport()->update();
    }
    QTreeView::leaveEvent(e);
}

bool TreeGridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (!index.isValid() || !m_owner->m_editable || m_owner->m_locked)
        return false;
    if (trigger != DoubleClicked && trigger != EditKeyPressed && trigger != AnyKeyPressed && trigger != AllEditTriggers)
        return false;
    int keyChar = 0;
    if (trigger == AnyKeyPressed && event && event->type() == QEvent::KeyPress) {
        const QString t = static_cast<QKeyEvent*>(event)->text();
        if (t.isEmpty())
            return false;
        keyChar = t.at(0).unicode();
    }
    const int row = static_cast<TreeGridModel*>(model())->RowOf(index);
    return !m_owner->NotifyEditRequest(row, index.column() + 1, keyChar);
}

void TreeGridView::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const
{
    const auto* m = static_cast<TreeGridModel*>(model());
    const int row = m->RowOf(index);
    QColor back = palette().color(QPalette::Base);
    painter->fillRect(rect, back);
    if (!m->Hierarchical() || row < 1)
        return;
    const int step = indentation();
    const int level = m->DisplayLevel(row);
    const int depth = rootIsDecorated() ? level : level - 1;
    if (depth < 1)
        return;
    const int right = rect.left() + depth * step;
    const int midY = rect.center().y();
    painter->save();
    QPen dots(palette().color(QPalette::Mid), 1, Qt::DotLine);
    painter->setPen(dots);
    // the path from the row up: chain[d] is the node drawn in indentation column d
    QVector<int> chain(depth + 1, 0);
    for (int d = depth, r = row; d >= 1 && r > 0; --d, r = m->DisplayParent(r))
        chain[d] = r;
    for (int d = 1; d <= depth; ++d) {
        const int x = rect.left() + (d - 1) * step + step / 2;
        const QModelIndex ai = m->IndexOf(chain[d], 1);
        const bool hasNext = ai.isValid() && ai.sibling(ai.row() + 1, 0).isValid();
        if (d == depth) {
            painter->drawLine(x, rect.top(), x, hasNext ? rect.bottom() : midY);
            painter->drawLine(x, midY, right - 2, midY);
        } else if (hasNext) {
            painter->drawLine(x, rect.top(), x, rect.bottom());
        }
    }
    if (m_owner->ShowOpenCloseGlyph() && m->rowCount(index.sibling(index.row(), 0)) > 0) {
        const int x = rect.left() + (depth - 1) * step + step / 2;
        const QRect box(x - 4, midY - 4, 8, 8);
        painter->setPen(palette().color(QPalette::Dark));
        painter->setBrush(back);
        painter->drawRect(box);
        painter->setPen(palette().color(QPalette::Text));
        painter->drawLine(box.left() + 2, midY, box.right() - 2, midY);
        if (!isExpanded(index.sibling(index.row(), 0)))
            painter->drawLine(x, box.top() + 2, x, box.bottom() - 2);
    }
    painter->restore();
}

void TreeGridView::startDrag(Qt::DropActions supportedActions)
{
    const QModelIndexList sel = selectedIndexes();
    const QModelIndex cur = currentIndex();
    QModelIndexList list;
    list << (cur.isValid() ? cur : (sel.isEmpty() ? QModelIndex() : sel.first()));
    if (!list.first().isValid())
        return;
    QMimeData* data = model()->mimeData(list);
    if (!data)
        return;
    emit m_owner->OLEStartDrag(data, int(supportedActions));
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    const Qt::DropAction result = drag->exec(supportedActions, Qt::MoveAction);
    emit m_owner->OLECompleteDrag(int(result));
}
