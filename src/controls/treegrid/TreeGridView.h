#pragma once

#include <QTreeView>

class ucMyGrid3;

// The inner grid of the tree grid: passes the user's keys, mouse, edit requests and drags
// to its owner as notices, and draws the tree's connecting lines and glyphs.
class TreeGridView : public QTreeView {
    Q_OBJECT
public:
    explicit TreeGridView(ucMyGrid3* owner);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    ucMyGrid3* m_owner;
};
