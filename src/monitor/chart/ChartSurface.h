#pragma once

#include "monitor/RecordingPainter.h"

#include <QPixmap>
#include <QWidget>

#include <cstddef>

class QPainter;

// A picture that keeps its drawing: what is drawn on it is kept as a display list and
// painted into a cached picture, so a repaint, a scroll or a drawing over the existing one
// paints only what is new. Measures in pixels.
class ChartSurface : public QWidget {
    Q_OBJECT
public:
    explicit ChartSurface(QWidget* parent = nullptr);

    // What draws on the surface; call Drawn() after drawing so that it shows.
    ChartPainter& Painter() { return m_list; }
    const RecordingPainter& Record() const { return m_list; }
    void Drawn();
    // Wipes the drawing to the back colour.
    void Clear();
    // What is drawn between these two is drawn over the existing drawing and takes the place
    // of what it covers exactly (see RecordingPainter::Supersede).
    void BeginOverlay();
    void EndOverlay();

    QColor BackColor() const { return m_back; }
    void SetBackColor(const QColor& colour);
    QColor ForeColor() const { return m_fore; }

    // Paints the whole drawing, as a repaint would, onto another painter.
    void Render(QPainter& painter) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RecordingPainter m_list;
    QPixmap m_cache;
    std::size_t m_painted = 0; // primitives already in the cache
    std::size_t m_overlayFrom = 0;
    bool m_cacheValid = false;
    QColor m_back = Qt::white;
    QColor m_fore = Qt::black;
};
