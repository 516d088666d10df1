#pragma once

#include "monitor/dashboard/MeterModel.h"

#include <QWidget>

class QLabel;

// The KPI gauge: MeterModel painted on a surface of the control's size. A left press on the
// drawn gauge shows its figures in a small popup; releasing any button hides it and raises
// MouseUp with the surface's coordinates in twips.
class ucMeter : public QWidget {
    Q_OBJECT
public:
    explicit ucMeter(QWidget* parent = nullptr);

    void SetColor(int pColor) { m_model.SetColor(pColor); }
    void SetAlertRange(int pMin, int pMax) { m_model.SetAlertRange(pMin, pMax); }
    void SetTitle(const QString& pTitle) { m_model.SetTitle(pTitle); }
    void Refresh(double pCur, double pAvg, int pCase);

    const MeterModel& Model() const { return m_model; }
    QLabel* Popup() const { return lbHit; }
    // The surface's size in twips.
    int WidthTwips() const;
    int HeightTwips() const;

signals:
    void MouseUp(int button, int shift, float x, float y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointF ToTwips(const QPointF& pixels) const;

    MeterModel m_model;
    QLabel* lbHit;
};
