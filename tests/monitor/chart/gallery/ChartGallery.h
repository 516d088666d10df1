#pragma once

#include "GallerySamples.h"

#include <QMainWindow>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QTimer;
class vChart;

// Every chart type with sample data, fed as the monitor's views feed their charts: captions
// and series once, then data and a redraw at each sample.
class ChartGallery : public QMainWindow {
    Q_OBJECT
public:
    explicit ChartGallery(QWidget* parent = nullptr);

    struct Panel {
        QString name;
        vChart* chart = nullptr;
        int type = 1;
        double maxValue = -1;
        std::function<void(vChart&)> feed;
    };
    const std::vector<Panel>& Panels() const { return m_panels; }

    void Refresh();
    void NextSample();

private:
    QWidget* AddPanel(const QString& name, const QString& title, int type, double maxValue,
                      const std::function<void(vChart&)>& setUp, const std::function<void(vChart&)>& feed,
                      bool tableButtons);
    double Density() const;

    GallerySamples m_samples;
    std::vector<Panel> m_panels;
    QComboBox* m_density = nullptr;
    QCheckBox* m_auto = nullptr;
    QTimer* m_timer = nullptr;
    QPlainTextEdit* m_paste = nullptr;
};
