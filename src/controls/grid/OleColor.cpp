/*
 * Converts 32-bit OLE colours to QColor and back, resolving system colour indexes through the
 * application palette as it stands at the call.
 */
#include "controls/grid/OleColor.h"

#include <QApplication>
#include <QPalette>

QColor OleColor::ToQColor(int ole)
{
    const quint32 v = quint32(ole);
    // The low byte picks the palette role: 0x8000000F gives 15, Button; an unlisted index falls
    // back to Window.
    if (v & 0x80000000u) {
        const QPalette pal = QApplication::palette();
        switch (v & 0xFF) {
        case 5: return pal.color(QPalette::Base);
        case 8: return pal.color(QPalette::Text);
        case 13: return pal.color(QPalette::Highlight);
        case 14: return pal.color(QPalette::HighlightedText);
        case 15: return pal.color(QPalette::Button);
        case 16: return pal.color(QPalette::Mid);
        case 18: return pal.color(QPalette::ButtonText);
        default: return pal.color(QPalette::Window);
        }
    }
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

int OleColor::FromQColor(const QColor& c) { return c.red() + 256 * c.green() + 65536 * c.blue(); }
