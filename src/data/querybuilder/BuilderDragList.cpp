#include "data/querybuilder/BuilderDragList.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QScrollBar>

BuilderDragList::BuilderDragList(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(1);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    viewport()->setAcceptDrops(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit HScrolled(); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit VScrolled(); });
}

QString BuilderDragList::MimeType()
{
    return QStringLiteral("application/x-trelvic-query-builder");
}

QMimeData* BuilderDragList::NewMimeData()
{
    auto* m = new QMimeData;
    m->setData(MimeType(), QByteArray("1"));
    return m;
}

bool BuilderDragList::IsOurs(const QMimeData* data)
{
    return data && data->hasFormat(MimeType());
}

void BuilderDragList::SetDropMode(int mode)
{
    m_dropMode = mode;
}

int BuilderDragList::ItemIndex(const QTreeWidgetItem* item) const
{
    if (!item)
        return 0;
    const int i = indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item));
    return i < 0 ? 0 : i + 1;
}

QTreeWidgetItem* BuilderDragList::ItemAt(int position) const
{
    return position >= 1 && position <= topLevelItemCount() ? topLevelItem(position - 1) : nullptr;
}

void BuilderDragList::startDrag(Qt::DropActions)
{
    if (!currentItem())
        return;
    emit OLEStartDrag();
    auto* drag = new QDrag(this);
    drag->setMimeData(NewMimeData());
    const Qt::DropAction effect = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    emit OLECompleteDrag(effect);
}

bool BuilderDragList::Take(QDropEvent* e, bool dropsOn)
{
    if (!dropsOn || !IsOurs(e->mimeData())) {
        e->ignore();
        return false;
    }
    e->setDropAction(Qt::CopyAction);
    e->accept();
    return true;
}

void BuilderDragList::dragEnterEvent(QDragEnterEvent* e)
{
    Take(e, m_dropMode == 1);
}

void BuilderDragList::dragMoveEvent(QDragMoveEvent* e)
{
    if (Take(e, m_dropMode == 1))
        emit OLEDragOver(e->position().toPoint());
}

void BuilderDragList::dragLeaveEvent(QDragLeaveEvent* e)
{
    emit OLEDragLeave();
    QTreeWidget::dragLeaveEvent(e);
}

void BuilderDragList::dropEvent(QDropEvent* e)
{
    if (Take(e, m_dropMode == 1))
        emit OLEDragDrop(e->position().toPoint());
}
