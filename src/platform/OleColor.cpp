#include "platform/OleColor.h"

#include <QGuiApplication>
#include <QPalette>

QColor OleColor::ToQColor(qint64 colour)
{
    const quint32 v = quint32(colour);
    if (v & 0x80000000u) {
        const QPalette pal = QGuiApplication::palette();
        switch (v & 0xFF) {
        case 0x05: return pal.color(QPalette::Base);
        case 0x08: return pal.color(QPalette::Text);
        case 0x0D: return pal.color(QPalette::Highlight);
        case 0x0E: return pal.color(QPalette::HighlightedText);
        case 0x0F: return pal.color(QPalette::Button);
        case 0x10: return pal.color(QPalette::Mid);
        case 0x12: return pal.color(QPalette::ButtonText);
        case 0x17: return pal.color(QPalette::ToolTipText);
        case 0x18: return pal.color(QPalette::ToolTipBase);
        default: return pal.color(QPalette::Window);
        }
    }
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

qint64 OleColor::FromQColor(const QColor& colour)
{
    return Rgb(colour.red(), colour.green(), colour.blue());
}
