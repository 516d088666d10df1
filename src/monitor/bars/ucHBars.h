#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <vector>

// One horizontal bar of coloured segments side by side, each as wide as its share of the sum
// of the values, together filling the control's width. A segment's tool tip shows its name,
// its value (hundredths of a second) as hhh:mm:ss.cc and the unit. The host adds the
// segments once, sets their values and calls Refresh. Sizes are in twips.
class ucHBars : public QWidget {
    Q_OBJECT
public:
    explicit ucHBars(QWidget* parent = nullptr);

    int gItems() const { return int(m_segments.size()); }
    void SetUOM(const QString& pUOM);
    // A segment with value 0; pColor red + 256 green + 65536 blue.
    void AddItem(const QString& pName, qint64 pColor);
    // An index outside the segments is shown in a message box and changes nothing.
    void SetValue(int idx, double pVal);
    // Lays the segments out from the left; one at or below 0 is hidden and takes no room.
    void Refresh();

    // Where Refresh put a segment: left edge and width in twips, whether it shows.
    int SegmentLeft(int idx) const { return m_segments[std::size_t(idx)].left; }
    double SegmentWidth(int idx) const { return m_segments[std::size_t(idx)].width; }
    bool SegmentVisible(int idx) const { return m_segments[std::size_t(idx)].visible; }
    QString SegmentToolTip(int idx) const { return m_segments[std::size_t(idx)].tip; }
    // The segment under a point of the control, -1 for none.
    int SegmentAt(const QPoint& at) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    QSize sizeHint() const override;

private:
    struct Segment {
        QString name;
        QColor colour;
        double value = 0;
        int left = 0;
        double width = 0;
        bool visible = false;
        QString tip;
    };
    QRect SegmentRect(const Segment& s) const;

    std::vector<Segment> m_segments;
    QString m_unit;
};
