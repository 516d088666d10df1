#include "objects/ObjectListEvents.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace {
// The text of a dragged selection, made when the drop asks for it.
class DeferredText : public QMimeData {
public:
    explicit DeferredText(std::function<QString()> text) : m_text(std::move(text)) {}
    QStringList formats() const override { return {QStringLiteral("text/plain")}; }
    bool hasFormat(const QString& mime) const override { return mime == QLatin1String("text/plain"); }

protected:
    QVariant retrieveData(const QString& mime, QMetaType type) const override
    {
        if (mime != QLatin1String("text/plain") || !m_text)
            return QMimeData::retrieveData(mime, type);
        if (!m_made) {
            m_value = m_text();
            m_made = true;
        }
        return m_value;
    }

private:
    std::function<QString()> m_text;
    mutable QString m_value;
    mutable bool m_made = false;
};
} // namespace

ObjectListEvents::ObjectListEvents(QAbstractItemView* list, QObject* parent) : QObject(parent), m_list(list)
{
    list->setDragEnabled(false); // the drag starts here, with deferred text
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
}

bool ObjectListEvents::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if (watched == m_list)
            emit Focused();
        break;
    case QEvent::MouseButtonPress:
        if (watched == m_list->viewport()) {
            auto* me = static_cast<QMouseEvent*>(event);
            const Qt::KeyboardModifiers mods = me->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
            emit Pressed(me->button() == Qt::LeftButton && (mods == Qt::ShiftModifier || mods == Qt::ControlModifier));
            m_leftDown = me->button() == Qt::LeftButton;
            m_pressAt = me->position().toPoint();
        }
        break;
    case QEvent::MouseMove:
        if (watched == m_list->viewport() && m_leftDown && m_dragEnabled) {
            auto* me = static_cast<QMouseEvent*>(event);
            if ((me->position().toPoint() - m_pressAt).manhattanLength() >= QApplication::startDragDistance()
                && !m_list->selectionModel()->selectedIndexes().isEmpty()) {
                m_leftDown = false;
                StartDrag();
                return true;
            }
        }
        break;
    case QEvent::MouseButtonRelease:
        if (watched == m_list->viewport()) {
            auto* me = static_cast<QMouseEvent*>(event);
            m_leftDown = false;
            if (me->button() == Qt::RightButton)
                emit RightReleased(me->position().toPoint() + m_list->viewport()->pos());
        }
        break;
    case QEvent::KeyPress:
        if (watched == m_list) {
            auto* ke = static_cast<QKeyEvent*>(event);
            if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter)
                emit EnterPressed();
            // Ctrl alone: Ctrl+Shift+C copies nothing.
            if (ke->key() == Qt::Key_C && (ke->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
                emit CopyPressed();
                return true;
            }
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void ObjectListEvents::StartDrag()
{
    emit DragStarted();
    auto* drag = new QDrag(m_list);
    drag->setMimeData(new DeferredText(m_dropText));
    const Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    emit DragCompleted(int(done));
}
