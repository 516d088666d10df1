#pragma once

#include <QColor>
#include <QWidget>

class QTimer;

// The small frame that CTooltip shows: an optional title line with its icon, then the text.
class TooltipWindow : public QWidget {
    Q_OBJECT
public:
    TooltipWindow(bool balloon, bool centered);

    void SetTitle(int icon, const QString& title);
    void SetText(const QString& text);
    void SetTextColor(const QColor& c);
    void SetBackColor(const QColor& c);
    void SetDelayTimes(int autoPopMs, int initialMs);

    int TitleIcon() const { return m_icon; }
    QString TitleText() const { return m_title; }
    QString Text() const { return m_text; }
    QColor TextColor() const { return m_fore; }
    QColor BackColor() const { return m_back; }
    int AutoPopTime() const { return m_autoPop; }
    int InitialTime() const { return m_initial; }
    bool Balloon() const { return m_balloon; }
    bool CenteredTip() const { return m_centered; }

    // Shows the tip near the global point (below the parent's centre when centred) for the
    // auto-pop time; nothing when there is no text.
    void Popup(const QPoint& globalPos, QWidget* parent);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool m_balloon, m_centered;
    int m_icon = 0;
    QString m_title, m_text;
    QColor m_fore, m_back;
    int m_autoPop = 5000, m_initial = 500;
    QTimer* m_hide;
    QStringList Lines() const;
};
