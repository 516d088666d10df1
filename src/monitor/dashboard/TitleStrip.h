#pragma once

#include <QPixmap>
#include <QWidget>

// A dark title strip of the dashboard: the base colour shaded from the top down to half its
// brightness, painted once per size and kept.
class TitleStrip : public QWidget {
    Q_OBJECT
public:
    explicit TitleStrip(const QColor& base, QWidget* parent = nullptr);
    const QColor& Base() const { return m_base; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_base;
    QPixmap m_picture;
};
