#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QWidget>

// The drawing surface of the workspace (2,000 pixels square): the ruler grid of ten by ten
// zones, the link lines with their join pictures or detail marks, and the grey shadow where
// a moved box stood. The table boxes are its children. Mouse presses, moves and drops are
// handed on in canvas twips; it accepts drops only of the builder's own drags, and only
// while its drop mode is on.
class WorkspaceCanvas : public QWidget {
    Q_OBJECT
public:
    explicit WorkspaceCanvas(QWidget* parent = nullptr);

    struct Line {
        QPoint stub1, p1, p2, stub2; // twips
        bool master = false;
        int pictureKind = 0;
        QPoint picture;
        QPoint circle;
    };
    void SetLines(const QList<Line>& lines);
    const QList<Line>& Lines() const { return m_lines; }
    // The shadow of a box being moved, in twips; an empty rectangle for none.
    void SetShadow(const QRect& r);
    QRect Shadow() const { return m_shadow; }
    void SetDropEnabled(bool on) { m_dropEnabled = on; }
    bool DropEnabled() const { return m_dropEnabled; }
    // Whether a canvas point (twips) lies on a drawn link line.
    bool OnLine(const QPoint& p) const;

    static QPixmap JoinPicture(int kind);

signals:
    void Pressed(int x, int y, Qt::MouseButton button);
    void Clicked();
    void Moved(int x, int y);
    void DragOver(int x, int y);
    void DragLeft();
    void Dropped(int x, int y);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    QList<Line> m_lines;
    QRect m_shadow;
    bool m_dropEnabled = false;
    bool m_pressed = false;
};
