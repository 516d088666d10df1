#pragma once

#include <QPixmap>
#include <QWidget>

class QMimeData;

// The drop overlay: shows a still picture of the control below it and catches drops for it.
class ucTran : public QWidget {
    Q_OBJECT
public:
    explicit ucTran(QWidget* parent = nullptr);
    // Takes a picture of the control's window.
    void CopyBG(QWidget* control);
    const QPixmap& Picture() const { return m_picture; }

signals:
    void OLEDragDrop(const QMimeData* Data, long& Effect, int& Button, int& Shift, float& X, float& Y);
    void HideMe();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    QPixmap m_picture;
};
