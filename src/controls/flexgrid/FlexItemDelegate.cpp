#include "controls/flexgrid/FlexItemDelegate.h"

#include "controls/flexgrid/FlexGridModel.h"

#include <QGlyphRun>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QWidget>

namespace {
// One line of characters the font draws as they are: no controls, marks or line breaks.
bool IsPlainLine(const QString& s)
{
    const ushort* p = s.utf16();
    for (qsizetype i = 0, n = s.size(); i < n; ++i)
        if (p[i] < 0x20 || (p[i] >= 0x7F && p[i] < 0xA0) || p[i] > 0x2FF)
            return false;
    return true;
}
} // namespace

FlexItemDelegate::FlexItemDelegate(const FlexGridModel* model, QObject* parent)
    : QStyledItemDelegate(parent), m_model(model)
{
}

void FlexItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    FlexGridModel::Look look;
    if (index.model() != m_model || (option.state & QStyle::State_HasFocus) || option.direction != Qt::LeftToRight
        || !m_model->CellLook(index, &look) || !IsPlainLine(look.text)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // As the style draws a view item with neither decoration nor check box.
    const QWidget* w = option.widget;
    const bool selected = option.state & QStyle::State_Selected;
    QPalette::ColorGroup group = (w ? w->isEnabled() : bool(option.state & QStyle::State_Enabled)) ? QPalette::Normal
                                                                                                     : QPalette::Disabled;
    if (group == QPalette::Normal && !(option.state & QStyle::State_Active))
        group = QPalette::Inactive;
    if (selected) {
        painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
    } else if (look.back.isValid()) {
        const QPointF origin = painter->brushOrigin();
        painter->setBrushOrigin(option.rect.topLeft());
        painter->fillRect(option.rect, look.back);
        painter->setBrushOrigin(origin);
    }
    if (look.text.isEmpty())
        return;
    QPalette::ColorGroup textGroup = (option.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    if (textGroup == QPalette::Normal && !(option.state & QStyle::State_Active))
        textGroup = QPalette::Inactive;
    const QColor colour = selected ? option.palette.color(textGroup, QPalette::HighlightedText)
                          : look.fore.isValid() ? look.fore
                                                : option.palette.color(textGroup, QPalette::Text);
    QFont font = option.font;
    if (look.bold)
        font.setBold(true);
    const QStyle* style = w ? w->style() : nullptr;
    const int margin = (style ? style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) : 2) + 1;
    const QRect textRect = option.rect.adjusted(margin, 0, -margin, 0);

    // Most cells: a text that fits, drawn from the font's glyph table.
    QGlyphRun run;
    qreal width = 0;
    if (m_plain.Set(font, look.text, &run, &width) && width <= textRect.width()
        && m_plain.Height() <= option.rect.height()) {
        const Qt::Alignment align = QStyle::visualAlignment(option.direction, look.alignment);
        const QRect at = QStyle::alignedRect(option.direction, look.alignment,
                                             QSizeF(width, m_plain.Height()).toSize(), textRect);
        qreal x = textRect.left();
        if (align & Qt::AlignRight)
            x += textRect.width() - width;
        else if (align & Qt::AlignHCenter)
            x += (textRect.width() - width) / 2;
        const QPen pen = painter->pen();
        painter->setPen(colour);
        painter->drawGlyphRun(QPointF(x, at.top() + m_plain.Ascent()), run);
        painter->setPen(pen);
        return;
    }
    QTextOption to;
    to.setWrapMode(QTextOption::ManualWrap);
    to.setTextDirection(option.direction);
    to.setAlignment(QStyle::visualAlignment(option.direction, look.alignment));
    QTextLayout layout(look.text, font);
    layout.setTextOption(to);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(textRect.width());
    layout.endLayout();
    // The text is placed by its full height; a text too wide is drawn elided in its place.
    const QRect at = QStyle::alignedRect(option.direction, look.alignment,
                                         QSizeF(line.naturalTextWidth(), line.height()).toSize(), textRect);
    const QPointF position(textRect.left(), at.top());
    if (line.naturalTextWidth() > textRect.width()) {
        layout.setText(QFontMetrics(font).elidedText(look.text, option.textElideMode, textRect.width()));
        layout.beginLayout();
        line = layout.createLine();
        line.setLineWidth(textRect.width());
        layout.endLayout();
    }
    painter->save();
    painter->setClipRect(option.rect);
    painter->setPen(colour);
    layout.draw(painter, position);
    painter->restore();
}
