#pragma once

#include <QTreeWidget>

class QDropEvent;
class QMimeData;

// A list of the query builder whose entries are dragged inside the builder only: the drag
// carries a private type, so a drop from outside is refused and a drop elsewhere carries
// nothing. It takes drops only while its drop mode is 1 (SetDropMode) and tells them, with
// the pointer in its viewport's coordinates; the builder knows what is dragged from the
// start of the drag, not from the data.
class BuilderDragList : public QTreeWidget {
    Q_OBJECT
public:
    explicit BuilderDragList(QWidget* parent = nullptr);

    static QString MimeType();
    static QMimeData* NewMimeData();
    static bool IsOurs(const QMimeData* data);
    // Takes a drag event (enter, move or drop) as a copy when drops are on and it carries
    // the builder's own type; otherwise refuses it. True when taken.
    static bool Take(QDropEvent* e, bool dropsOn);

    void SetDropMode(int mode);
    int DropMode() const { return m_dropMode; }

    // The item at a point of the viewport, or nothing.
    QTreeWidgetItem* HitTest(const QPoint& p) const { return itemAt(p); }
    // 1-based position of an item, 0 for none.
    int ItemIndex(const QTreeWidgetItem* item) const;
    QTreeWidgetItem* ItemAt(int position) const;

signals:
    void OLEStartDrag();
    void OLECompleteDrag(Qt::DropAction effect);
    void OLEDragOver(const QPoint& p);
    void OLEDragLeave();
    void OLEDragDrop(const QPoint& p);
    void HScrolled();
    void VScrolled();

protected:
    void startDrag(Qt::DropActions supported) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    int m_dropMode = 0;
};
