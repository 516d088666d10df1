#pragma once

#include <QWidget>

class rtCM;
class QGroupBox;
class QLabel;

// A read-only pane that shows a generated script under a dark "CLOSE" strip.
class ucScript : public QWidget {
    Q_OBJECT
public:
    explicit ucScript(QWidget* parent = nullptr);

    QString Text() const;
    void SetText(const QString& text);

    QGroupBox* frmScript = nullptr;
    QWidget* picTitle = nullptr;
    QLabel* Label18 = nullptr;
    rtCM* rTxtScript = nullptr;

signals:
    void ClickClose();

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Layout();
};
