#pragma once

#include <QObject>
#include <QPoint>

#include <functional>

class QAbstractItemView;

// The mouse, key, focus and drag events of one of the browser's lists, as the browser
// reacts to them. A drag carries text that is asked for only when it is dropped.
class ObjectListEvents : public QObject {
    Q_OBJECT
public:
    ObjectListEvents(QAbstractItemView* list, QObject* parent);

    // Automatic drag on or off (the list's drag mode).
    void SetDragEnabled(bool on) { m_dragEnabled = on; }
    bool DragEnabled() const { return m_dragEnabled; }
    // The text a drop receives, asked for at the drop.
    void SetDropText(std::function<QString()> text) { m_dropText = std::move(text); }

signals:
    void Focused();
    // A mouse button went down; multi is true for the left button with Shift alone or Ctrl alone.
    void Pressed(bool multi);
    // The right button came up at a point of the list's own coordinates.
    void RightReleased(const QPoint& at);
    void EnterPressed();
    void CopyPressed();
    void DragStarted();
    void DragCompleted(int effect);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void StartDrag();

    QAbstractItemView* m_list;
    bool m_dragEnabled = false;
    QPoint m_pressAt;
    bool m_leftDown = false;
    std::function<QString()> m_dropText;
};
