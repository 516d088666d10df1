#include "controls/treegrid/CTooltip.h"

#include "platform/OleColor.h"
#include "controls/treegrid/TooltipWindow.h"

#include <QEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

CTooltip::CTooltip() : m_delay(new QTimer(this))
{
    m_delay->setSingleShot(true);
    connect(m_delay, &QTimer::timeout, this, &CTooltip::ShowTip);
}

CTooltip::~CTooltip()
{
    Destroy();
}

void CTooltip::Create(QWidget* parentWindow)
{
    Destroy();
    m_parent = parentWindow;
    m_window = new TooltipWindow(m_style == 1, m_centered);
    m_window->SetText(m_tipText);
    if (!m_title.isEmpty() || m_icon != 0)
        m_window->SetTitle(m_icon, m_title);
    if (m_foreColor != 0)
        m_window->SetTextColor(OleColor::ToQColor(m_foreColor));
    if (m_backColor != 0)
        m_window->SetBackColor(OleColor::ToQColor(m_backColor));
    m_window->SetDelayTimes(m_visibleTime, m_delayTime);
    if (m_parent) {
        m_parent->setMouseTracking(true);
        m_parent->installEventFilter(this);
    }
}

void CTooltip::SetIcon(int v)
{
    m_icon = v;
    if (m_window && m_icon != 0 && !m_title.isEmpty())
        m_window->SetTitle(m_icon, m_title);
}

void CTooltip::SetForeColor(qint64 v)
{
    m_foreColor = v;
    if (m_window)
        m_window->SetTextColor(OleColor::ToQColor(v));
}

void CTooltip::SetTitle(const QString& v)
{
    m_title = v;
    if (m_window && m_icon != 0 && !m_title.isEmpty())
        m_window->SetTitle(m_icon, m_title);
}

void CTooltip::SetBackColor(qint64 v)
{
    m_backColor = v;
    if (m_window)
        m_window->SetBackColor(OleColor::ToQColor(v));
}

void CTooltip::SetTipText(const QString& v)
{
    m_tipText = v;
    if (m_window)
        m_window->SetText(v);
}

void CTooltip::Destroy()
{
    m_delay->stop();
    if (m_parent)
        m_parent->removeEventFilter(this);
    delete m_window.data();
    m_window = nullptr;
}

bool CTooltip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_parent && m_window) {
        switch (event->type()) {
        case QEvent::MouseMove: {
            const QPoint g = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            if (m_window->isVisible() && (g - m_restPos).manhattanLength() > 3)
                m_window->hide();
            m_restPos = g;
            if (!m_window->isVisible())
                m_delay->start(m_delayTime);
            break;
        }
        case QEvent::Leave:
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
        case QEvent::Hide:
            m_delay->stop();
            m_window->hide();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void CTooltip::ShowTip()
{
    // The window may still hold an older title (an empty one never reaches it): with
    // nothing set here there is no tip.
    if (m_tipText.isEmpty() && m_title.trimmed().isEmpty())
        return;
    if (m_window && m_parent && m_parent->isVisible())
        m_window->Popup(m_restPos, m_parent);
}
