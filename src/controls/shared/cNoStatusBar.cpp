#include "controls/shared/cNoStatusBar.h"

#include "controls/shared/ControlError.h"
#include "platform/IconRegistry.h"
#include "platform/Twips.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>
#include <qdrawutil.h>

cNoStatusBar::cNoStatusBar(QObject* parent) : QObject(parent)
{
    // Qt always draws with a style, so the themed form is available everywhere.
    m_stylesAvailable = true;
    m_stylesInUse = m_stylesAvailable;
}

cNoStatusBar::~cNoStatusBar()
{
    if (m_host)
        m_host->removeEventFilter(this);
}

QString cNoStatusBar::Source()
{
    QString exe = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (exe.isEmpty())
        exe = QCoreApplication::applicationName();
    return exe + QStringLiteral(".vbalStatusBar");
}

void cNoStatusBar::Create(QWidget* objThis)
{
    if (m_host)
        m_host->removeEventFilter(this);
    m_host = objThis;
    if (!m_host)
        return;
    m_host->installEventFilter(this);
    MeasureBar();
}

void cNoStatusBar::MeasureBar()
{
    if (m_host)
        m_barHeight = QFontMetrics(m_host->font()).boundingRect(QStringLiteral("Xy")).height() + 10;
}

QFont cNoStatusBar::Font() const { return m_host ? m_host->font() : QFont(); }

void cNoStatusBar::setFont(const QFont& fntThis)
{
    if (!m_host)
        return;
    m_host->setFont(fntThis);
    MeasureBar();
}

int cNoStatusBar::Height() const { return Twips::FromPixelsY(m_barHeight); }

void cNoStatusBar::setSimpleMode(bool bSimple)
{
    m_simple = bSimple;
    Draw();
}

void cNoStatusBar::setSimpleText(const QString& sText)
{
    m_simpleText = sText;
    if (m_simple)
        Draw();
}

void cNoStatusBar::setAllowXPStyles(bool bState)
{
    if (bState && !m_stylesAvailable)
        throw ControlError(ErrNoStyles, QStringLiteral("XP Styles not supported on this Windows installation."),
                           Source());
    m_stylesInUse = bState;
}

void cNoStatusBar::setSizeGrip(bool bSizeGrip)
{
    m_sizeGrip = bSizeGrip;
    Draw();
}

int cNoStatusBar::PanelIndex(const QVariant& vKey) const
{
    bool numeric = false;
    double n = 0;
    const int type = vKey.typeId();
    if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Double ||
        type == QMetaType::UInt || type == QMetaType::ULongLong || type == QMetaType::Short) {
        n = vKey.toDouble(&numeric);
    } else if (type == QMetaType::QString) {
        n = vKey.toString().trimmed().toDouble(&numeric);
    }
    if (numeric) {
        if (n >= 1 && n <= m_panels.size())
            return int(n);
    } else {
        const QString key = vKey.toString();
        for (int i = 0; i < m_panels.size(); ++i)
            if (m_panels[i].key == key)
                return i + 1;
    }
    throw ControlError(ErrInvalidIndex, QStringLiteral("Invalid Panel Index: ") + vKey.toString(), Source());
}

bool cNoStatusBar::PanelExists(const QVariant& vKey) const
{
    try {
        PanelIndex(vKey);
        return true;
    } catch (const ControlError&) {
        return false;
    }
}

cNoStatusBar::Panel& cNoStatusBar::At(const QVariant& vKey) { return m_panels[PanelIndex(vKey) - 1]; }
const cNoStatusBar::Panel& cNoStatusBar::At(const QVariant& vKey) const { return m_panels[PanelIndex(vKey) - 1]; }

void cNoStatusBar::Measure(Panel& p) const
{
    const QFont f = m_host ? m_host->font() : QFont();
    const int w = QFontMetrics(f).boundingRect(QRect(), Qt::TextSingleLine, p.text).width();
    p.idealWidth = qMax(w + 12, p.minWidth);
}

void cNoStatusBar::AddPanel(int eStyle, const QString& sText, int iImgIndex, int lMinWidth, bool bSpring,
                            bool bFitContents, int lItemData, const QString& sKey, const QVariant& vKeyBefore)
{
    if (m_panels.size() >= MaxPanels)
        throw ControlError(ErrTooMany, QStringLiteral("Too many panels."), Source());
    int at = int(m_panels.size());
    if (vKeyBefore.isValid())
        at = PanelIndex(vKeyBefore) - 1;
    if (bSpring)
        for (Panel& p : m_panels)
            p.spring = false;
    Panel p;
    p.style = eStyle;
    p.text = sText;
    p.iconIndex = iImgIndex;
    p.minWidth = lMinWidth;
    p.spring = bSpring;
    p.fit = bFitContents;
    p.itemData = lItemData;
    p.key = sKey;
    Measure(p);
    m_panels.insert(at, p);
    Layout();
    setPanelText(at + 1, sText);
    setPanelIcon(at + 1, iImgIndex);
    Draw();
}

void cNoStatusBar::RemovePanel(const QVariant& vKey)
{
    m_panels.remove(PanelIndex(vKey) - 1);
    Draw();
}

void cNoStatusBar::SetLeftTopOffsets(int lLeft, int lTop)
{
    m_offLeft = lLeft;
    m_offTop = lTop;
}

void cNoStatusBar::setImageList(const QString& list, int iconSize)
{
    m_imageList = list;
    m_iconSize = iconSize;
}

void cNoStatusBar::GetPanelRect(const QVariant& vKey, int& iLeftPixels, int& iTopPixels, int& iRightPixels,
                                int& iBottomPixels) const
{
    const Rect& r = At(vKey).rect;
    iLeftPixels = r.left;
    iTopPixels = r.top;
    iRightPixels = r.right;
    iBottomPixels = r.bottom;
}

QString cNoStatusBar::PanelKey(int lIndex) const
{
    if (lIndex < 1 || lIndex > m_panels.size())
        throw ControlError(ErrInvalidIndex, QStringLiteral("Invalid Panel Index: ") + QString::number(lIndex), Source());
    return m_panels[lIndex - 1].key;
}

void cNoStatusBar::setPanelKey(int lIndex, const QString& key)
{
    PanelKey(lIndex);
    m_panels[lIndex - 1].key = key;
}

QString cNoStatusBar::PanelText(const QVariant& vKey) const { return At(vKey).text; }

void cNoStatusBar::setPanelText(const QVariant& vKey, const QString& sText)
{
    At(vKey).text = sText;
    Draw();
}

bool cNoStatusBar::PanelSpring(const QVariant& vKey) const { return At(vKey).spring; }

void cNoStatusBar::setPanelSpring(const QVariant& vKey, bool bState)
{
    Panel& p = At(vKey);
    if (p.spring == bState)
        return;
    for (Panel& o : m_panels)
        o.spring = false;
    p.spring = bState;
    Measure(p);
    Layout();
}

bool cNoStatusBar::PanelFitToContents(const QVariant& vKey) const { return At(vKey).fit; }

void cNoStatusBar::setPanelFitToContents(const QVariant& vKey, bool bState)
{
    Panel& p = At(vKey);
    if (p.fit == bState)
        return;
    p.fit = bState;
    Measure(p);
    Layout();
}

int cNoStatusBar::PanelIcon(const QVariant& vKey) const { return At(vKey).iconIndex; }

void cNoStatusBar::setPanelIcon(const QVariant& vKey, int iImgIndex)
{
    Panel& p = At(vKey);
    p.icon = QIcon();
    p.iconIndex = iImgIndex;
    if (iImgIndex >= 0 && !m_imageList.isEmpty())
        p.icon = IconRegistry::Instance().Icon(m_imageList, iImgIndex + 1);
    Draw();
}

QIcon cNoStatusBar::PanelhIcon(const QVariant& vKey) const { return At(vKey).icon; }

void cNoStatusBar::setPanelhIcon(const QVariant& vKey, const QIcon& hIcon)
{
    At(vKey).icon = hIcon;
    Draw();
}

int cNoStatusBar::PanelStyle(const QVariant& vKey) const { return At(vKey).style; }

void cNoStatusBar::setPanelStyle(const QVariant& vKey, int eStyle)
{
    At(vKey).style = eStyle;
    Draw();
}

int cNoStatusBar::PanelMinWidth(const QVariant& vKey) const { return At(vKey).minWidth; }
int cNoStatusBar::PanelIdealWidth(const QVariant& vKey) const { return At(vKey).idealWidth; }

void cNoStatusBar::setPanelIdealWidth(const QVariant& vKey, int lWidth)
{
    At(vKey).idealWidth = lWidth;
    Layout();
}

QRect cNoStatusBar::ClientRect() const { return m_host ? m_host->rect() : QRect(); }

void cNoStatusBar::Layout()
{
    const int n = int(m_panels.size());
    if (n == 0 || !m_host)
        return;
    const int clientLeft = 0 + m_offLeft;
    const int clientTop = 0 + m_offTop;
    const int clientRight = m_host->width();
    const int clientBottom = m_host->height();
    const int grip = (clientBottom - clientTop) / 2;
    QVector<int> edge(n);
    auto width = [&](int i) {
        const Panel& p = m_panels[i];
        int w = p.fit ? p.idealWidth : p.minWidth;
        if (!p.icon.isNull())
            w += m_iconSize;
        if (i == n - 1 && n >= 2)
            w += grip;
        return w;
    };
    for (int i = 0; i < n; ++i)
        edge[i] = (i ? edge[i - 1] : 0) + width(i);
    if (edge[n - 1] <= clientRight) {
        int spring = -1;
        for (int i = 0; i < n; ++i)
            if (m_panels[i].spring)
                spring = i;
        if (spring < 0)
            spring = n - 1;
        edge[spring] += clientRight - edge[n - 1];
        for (int i = spring + 1; i < n; ++i)
            edge[i] = edge[i - 1] + width(i);
    }
    for (int i = 0; i < n; ++i) {
        Rect& r = m_panels[i].rect;
        r.left = i == 0 ? clientLeft : edge[i - 1];
        r.right = i == n - 1 ? edge[i] : edge[i] - 1;
        r.top = clientTop;
        r.bottom = clientBottom;
    }
}

void cNoStatusBar::Draw()
{
    Layout();
    if (m_host)
        m_host->update();
}

bool cNoStatusBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_host && event->type() == QEvent::Paint) {
        QPainter p(m_host);
        Paint(p);
        return true;
    }
    if (watched == m_host && event->type() == QEvent::Resize)
        Layout();
    return false;
}

void cNoStatusBar::DrawPanelText(QPainter& p, const QRect& r, const QString& text, bool ellipsis) const
{
    const QString shown = ellipsis ? p.fontMetrics().elidedText(text, Qt::ElideRight, r.width()) : text;
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

void cNoStatusBar::DrawClassicText(QPainter& p, const QRect& r, const QString& text) const
{
    // A tab centres what follows it, a second tab right-aligns the rest.
    const QStringList parts = text.split(QLatin1Char('\t'));
    const QRect in = r.adjusted(3, 0, -3, 0);
    const Qt::Alignment align[3] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    for (int i = 0; i < parts.size() && i < 3; ++i)
        p.drawText(in, align[i] | Qt::AlignVCenter | Qt::TextSingleLine, parts[i]);
}

void cNoStatusBar::Paint(QPainter& p)
{
    m_drawnPanels = 0;
    if (!m_host)
        return;
    QStyle* style = m_host->style();
    const QRect client = ClientRect();
    const QPalette& pal = m_host->palette();
    const bool themed = m_stylesInUse;
    p.setFont(m_host->font());
    p.setPen(pal.color(QPalette::WindowText));
    if (themed) {
        p.fillRect(client, pal.color(QPalette::Window));
        p.setPen(pal.color(QPalette::Mid));
        p.drawLine(client.topLeft(), client.topRight());
        p.setPen(pal.color(QPalette::WindowText));
    } else {
        p.fillRect(client, pal.color(QPalette::Button));
    }
    Layout();
    const int clientRight = m_host->width();

    if (m_simple) {
        const QRect r = client.adjusted(2, 0, -2, 0);
        DrawPanelText(p, r, themed ? QStringLiteral(" ") + m_simpleText : m_simpleText, false);
    } else {
        bool bDoDefault = true;
        for (int i = 0; i < m_panels.size(); ++i) {
            Panel& panel = m_panels[i];
            Rect rc = panel.rect;
            bool last = false;
            if (rc.right > clientRight) {
                rc.right = clientRight - 1;
                last = true;
            }
            const QRect r(QPoint(rc.left, rc.top), QPoint(rc.right - 1, rc.bottom - 1));
            const bool ownerDrawn = panel.style & OwnerDrawn;
            const bool hasIcon = !panel.icon.isNull();
            if (themed) {
                if (!(panel.style & NoBorder)) {
                    QStyleOption opt;
                    opt.initFrom(m_host);
                    opt.rect = r.adjusted(0, 2, 0, -1);
                    style->drawPrimitive(QStyle::PE_FrameStatusBarItem, &opt, &p, m_host);
                }
            } else if (!(panel.style & NoBorder)) {
                qDrawWinPanel(&p, r, pal, !(panel.style & Raised));
            }
            int l = rc.left, t = rc.top, rr = rc.right, b = rc.bottom;
            if (ownerDrawn)
                emit OwnerDraw(&p, l, t, rr, b, bDoDefault);
            if (bDoDefault) {
                QRect content = r.adjusted(2, 1, -2, -1);
                if (hasIcon) {
                    const int h = rc.bottom - rc.top;
                    const int top = rc.top + (themed ? 2 : 1) + (h - 2 - m_iconSize) / 2;
                    panel.icon.paint(&p, QRect(rc.left + 2, top, m_iconSize, m_iconSize));
                    content.setLeft(rc.left + m_iconSize + 4);
                }
                if (themed)
                    DrawPanelText(p, content, QStringLiteral(" ") + panel.text, hasIcon);
                else if (hasIcon)
                    DrawPanelText(p, content, panel.text, true);
                else
                    DrawClassicText(p, content, panel.text);
            }
            ++m_drawnPanels;
            if (last)
                break;
        }
    }

    if (m_sizeGrip) {
        const int side = client.height();
        QStyleOptionSizeGrip opt;
        opt.initFrom(m_host);
        opt.corner = Qt::BottomRightCorner;
        opt.rect = QRect(client.right() + 1 - side, client.top(), side, side);
        style->drawControl(QStyle::CE_SizeGrip, &opt, &p, m_host);
    }
}
