#pragma once

#include "controls/flexgrid/FlexPlainText.h"

#include <QStyledItemDelegate>

class FlexGridModel;

// Draws a flex grid's cells. A cell of plain one-line text is drawn straight with the painter:
// its background, its text elided to the cell as the style would, in the cell's font and
// colours; printable ASCII that fits is set from the font's glyph table, with no layout. Anything else (the focused cell, other text, right-to-left) goes the style's way.
// Everything is read from the model at each paint.
class FlexItemDelegate : public QStyledItemDelegate {
public:
    FlexItemDelegate(const FlexGridModel* model, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const FlexGridModel* m_model;
    mutable FlexPlainText m_plain;
};
