#pragma once

#include "controls/treegrid/TooltipWindow.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QTimer;
class QWidget;

// One tooltip window whose tool is the whole of one parent widget: the tip shows when the
// mouse rests over the parent and hides when it moves on, leaves or the visible time ends.
class CTooltip : public QObject {
    Q_OBJECT
public:
    CTooltip();
    ~CTooltip() override;

    int Style() const { return m_style; }
    void SetStyle(int v) { m_style = v; }
    bool Centered() const { return m_centered; }
    void SetCentered(bool v) { m_centered = v; }
    void Create(QWidget* parentWindow);
    int Icon() const { return m_icon; }
    void SetIcon(int v);
    qint64 ForeColor() const { return m_foreColor; }
    void SetForeColor(qint64 v);
    QString Title() const { return m_title; }
    void SetTitle(const QString& v);
    qint64 BackColor() const { return m_backColor; }
    void SetBackColor(qint64 v);
    QString TipText() const { return m_tipText; }
    void SetTipText(const QString& v);
    void Destroy();
    int VisibleTime() const { return m_visibleTime; }
    void SetVisibleTime(int v) { m_visibleTime = v; }
    int DelayTime() const { return m_delayTime; }
    void SetDelayTime(int v) { m_delayTime = v; }

    // The tooltip window, null before Create and after Destroy.
    TooltipWindow* Window() const { return m_window; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_style = 0;
    bool m_centered = false;
    int m_icon = 0;
    qint64 m_foreColor = 0;
    qint64 m_backColor = 0;
    QString m_title;
    QString m_tipText;
    int m_visibleTime = 5000;
    int m_delayTime = 500;
    QPointer<QWidget> m_parent;
    QPointer<TooltipWindow> m_window;
    QTimer* m_delay = nullptr;
    QPoint m_restPos;

    void ShowTip();
};
