#pragma once

#include <QWidget>

class QLabel;

// The borderless window shown while the main window loads; the main window writes its
// start-up steps into lbStatus.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* lbBuild;
    QLabel* lbStatus;

    void SetStatus(const QString& text);

protected:
    void paintEvent(QPaintEvent* e) override;
};
