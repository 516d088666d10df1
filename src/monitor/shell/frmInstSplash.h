#pragma once

#include <QDialog>

class QLabel;

// The monitor's start-up splash: the product, the program and its version, and the step
// under way in lbStatus. Keys and clicks do nothing; it closes when the start-up is done.
class frmInstSplash : public QDialog {
    Q_OBJECT
public:
    explicit frmInstSplash(QWidget* parent = nullptr);

    // Shows the text as the step under way and lets the splash paint it.
    void SetStatus(const QString& text);

    QLabel* imgLogo;
    QLabel* lbProduct;
    QLabel* lbTitle;
    QLabel* lbVersion;
    QLabel* lbStatus;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;
};
