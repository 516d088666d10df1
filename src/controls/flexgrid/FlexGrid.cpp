#include "controls/flexgrid/FlexGrid.h"

#include "controls/flexgrid/FlexGridModel.h"
#include "controls/flexgrid/FlexHeaderView.h"
#include "controls/flexgrid/FlexItemDelegate.h"
#include "platform/MousePointers.h"
#include "platform/OleColor.h"
#include "platform/Twips.h"
#include "platform/VirtualKeys.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QKeyEvent>
#include <QLocale>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

namespace {
enum ColourSlot { kBack, kBkg, kFixed, kSel, kFore, kForeSel, kForeFixed, kGrid, kGridFixed };

Qt::Alignment AlignmentOf(int a)
{
    switch (a) {
    case 0: return Qt::AlignLeft | Qt::AlignTop;
    case 1: return Qt::AlignLeft | Qt::AlignVCenter;
    case 2: return Qt::AlignLeft | Qt::AlignBottom;
    case 3: return Qt::AlignHCenter | Qt::AlignTop;
    case 4: return Qt::AlignHCenter | Qt::AlignVCenter;
    case 5: return Qt::AlignHCenter | Qt::AlignBottom;
    case 6: return Qt::AlignRight | Qt::AlignTop;
    case 7: return Qt::AlignRight | Qt::AlignVCenter;
    case 8: return Qt::AlignRight | Qt::AlignBottom;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}
} // namespace

FlexGrid::FlexGrid(QWidget* parent) : QTableView(parent)
{
    m_model = new FlexGridModel(this);
    m_model->SetCols(2);
    m_model->SetRows(2);
    m_model->SetAlignment([this](int c) {
        return AlignmentOf(c >= 0 && size_t(c) < m_colAlign.size() ? m_colAlign[size_t(c)] : 1);
    });
    // The view's own corner button is its first child button; it paints (0, 0)'s caption.
    if (auto* corner = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly))
        corner->installEventFilter(this);
    setVerticalHeader(new FlexHeaderView(Qt::Vertical, this));
    setModel(m_model);
    setItemDelegate(new FlexItemDelegate(m_model, this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(false);
    QHeaderView* vh = verticalHeader();
    vh->setSectionResizeMode(QHeaderView::Fixed);
    vh->setDefaultSectionSize(fontMetrics().height() + 6);
    vh->setMinimumSectionSize(fontMetrics().height() + 2);
    vh->setHighlightSections(false);
    vh->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    vh->setFixedWidth(Twips::ToPixelsX(600));
    QHeaderView* hh = horizontalHeader();
    hh->setSectionResizeMode(QHeaderView::Interactive);
    hh->setHighlightSections(false);
    hh->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    hh->setSectionsClickable(false);
    hh->setMinimumSectionSize(0);
    setMouseTracking(true);
    m_colors[kBack] = OleColor::Window;
    m_colors[kBkg] = OleColor::ButtonShadow;
    m_colors[kFixed] = OleColor::ButtonFace;
    m_colors[kSel] = OleColor::Highlight;
    m_colors[kFore] = OleColor::WindowText;
    m_colors[kForeSel] = OleColor::HighlightText;
    m_colors[kForeFixed] = OleColor::WindowText;
    m_colors[kGrid] = OleColor::Rgb(192, 192, 192);
    m_colors[kGridFixed] = 0;
    ApplyColors();
    m_colData.assign(2, 0);
}

FlexGrid::~FlexGrid() = default;

const FlexCellStore& FlexGrid::Store() const
{
    return m_model->Store();
}

int FlexGrid::Rows() const
{
    return m_model->Store().Rows();
}

void FlexGrid::setRows(int rows)
{
    if (rows < 0)
        rows = 0;
    m_model->SetRows(rows);
    if (m_row >= rows)
        m_row = qMax(0, rows - 1);
    SyncViewCurrent();
}

int FlexGrid::Cols() const
{
    return m_model->Store().Cols();
}

void FlexGrid::setCols(int cols)
{
    if (cols < 0)
        cols = 0;
    m_model->SetCols(cols);
    m_colData.resize(size_t(cols), 0);
    m_colAlign.resize(size_t(cols), 1);
    if (m_col >= cols)
        m_col = qMax(0, cols - 1);
    SyncViewCurrent();
}

void FlexGrid::setRow(int r)
{
    if (r < 0 || r >= Rows())
        return;
    MoveCurrent(r, m_col);
}

void FlexGrid::setCol(int c)
{
    if (c < 0 || c >= Cols())
        return;
    MoveCurrent(m_row, c);
}

void FlexGrid::MoveCurrent(int r, int c)
{
    if (r == m_row && c == m_col)
        return;
    emit LeaveCell();
    m_row = r;
    m_col = c;
    SyncViewCurrent();
    emit EnterCell();
}

void FlexGrid::SyncViewCurrent()
{
    m_syncing = true;
    // Moving the current cell from code does not scroll, as the flex grid's Row and Col.
    const bool scrolls = hasAutoScroll();
    setAutoScroll(false);
    if (m_row >= 1 && m_col >= 1 && m_row < Rows() && m_col < Cols()) {
        const QModelIndex idx = m_model->index(m_row - 1, m_col - 1);
        if (selectionModel()->currentIndex() != idx)
            selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect);
    } else if (selectionModel()->currentIndex().isValid()) {
        selectionModel()->clear();
    }
    setAutoScroll(scrolls);
    m_syncing = false;
}

void FlexGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (m_syncing || !current.isValid())
        return;
    const int r = current.row() + 1;
    const int c = current.column() + 1;
    if (r == m_row && c == m_col)
        return;
    emit LeaveCell();
    m_row = r;
    m_col = c;
    emit EnterCell();
}

QString FlexGrid::TextMatrix(int r, int c) const
{
    return m_model->Store().Text(r, c);
}

void FlexGrid::setTextMatrix(int r, int c, const QString& text)
{
    m_model->SetText(r, c, text);
    if (r == 0 && c == 0)
        if (auto* corner = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly))
            corner->update();
}

bool FlexGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && watched->parent() == this && qobject_cast<QAbstractButton*>(watched)
        && !TextMatrix(0, 0).isEmpty()) {
        PaintCorner(static_cast<QWidget*>(watched));
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

void FlexGrid::PaintCorner(QWidget* corner) const
{
    QPainter painter(corner);
    QStyleOptionHeader opt;
    opt.initFrom(corner);
    opt.rect = corner->rect();
    opt.position = QStyleOptionHeader::OnlyOneSection;
    opt.text = TextMatrix(0, 0);
    opt.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    opt.palette = horizontalHeader()->palette();
    style()->drawControl(QStyle::CE_Header, &opt, &painter, corner);
}

qint64 FlexGrid::ColData(int c) const
{
    return c >= 0 && size_t(c) < m_colData.size() ? m_colData[size_t(c)] : 0;
}

void FlexGrid::setColData(int c, qint64 v)
{
    if (c >= 0 && c < Cols()) {
        if (size_t(c) >= m_colData.size())
            m_colData.resize(size_t(c) + 1, 0);
        m_colData[size_t(c)] = v;
    }
}

qint64 FlexGrid::RowData(int r) const
{
    return m_model->Store().RowData(r);
}

void FlexGrid::setRowData(int r, qint64 v)
{
    m_model->Store().SetRowData(r, v);
}

int FlexGrid::ColWidth(int c) const
{
    if (c == 0)
        return Twips::FromPixelsX(verticalHeader()->width());
    if (c < 0 || c >= Cols())
        return 0;
    return Twips::FromPixelsX(columnWidth(c - 1));
}

void FlexGrid::setColWidth(int c, int twips)
{
    if (c < 0 || c >= Cols())
        return;
    const int px = twips < 0 ? Twips::ToPixelsX(1000) : Twips::ToPixelsX(twips);
    if (c == 0)
        verticalHeader()->setFixedWidth(px);
    else
        setColumnWidth(c - 1, px);
}

Qt::Alignment FlexGrid::QtAlignment(int alignment)
{
    return AlignmentOf(alignment);
}

int FlexGrid::ColAlignment(int c) const
{
    return c >= 0 && size_t(c) < m_colAlign.size() ? m_colAlign[size_t(c)] : 1;
}

void FlexGrid::setColAlignment(int c, int alignment)
{
    if (c < 0 || c >= Cols())
        return;
    if (size_t(c) >= m_colAlign.size())
        m_colAlign.resize(size_t(c) + 1, 1);
    m_colAlign[size_t(c)] = alignment;
    viewport()->update();
}

int FlexGrid::RowHeight(int r) const
{
    if (r == 0)
        return Twips::FromPixelsY(horizontalHeader()->height());
    if (r < Rows() && isRowHidden(r - 1))
        return 0;
    return Twips::FromPixelsY(verticalHeader()->defaultSectionSize());
}

void FlexGrid::setRowHeightTwips(int r, int twips)
{
    if (r < 1 || r >= Rows())
        return;
    setRowHidden(r - 1, twips <= 0);
}

qint64 FlexGrid::CellBackColor() const
{
    const quint32 c = m_model->Store().BackColor(m_row, m_col);
    return c == FlexCellStore::kNoColour ? -1 : qint64(c);
}

void FlexGrid::setCellBackColor(qint64 colour)
{
    m_model->SetCellBackColor(m_row, m_col, colour < 0 ? FlexCellStore::kNoColour : quint32(colour));
}

qint64 FlexGrid::CellForeColor() const
{
    const quint32 c = m_model->Store().ForeColor(m_row, m_col);
    return c == FlexCellStore::kNoColour ? -1 : qint64(c);
}

void FlexGrid::setCellForeColor(qint64 colour)
{
    m_model->SetCellForeColor(m_row, m_col, colour < 0 ? FlexCellStore::kNoColour : quint32(colour));
}

bool FlexGrid::CellFontBold() const
{
    return m_model->Store().Bold(m_row, m_col);
}

void FlexGrid::setCellFontBold(bool bold)
{
    m_model->SetBold(m_row, m_col, bold);
}

int FlexGrid::CellLeft() const
{
    const int x = m_col == 0 ? 0 : verticalHeader()->width() + columnViewportPosition(m_col - 1);
    return Twips::FromPixelsX(x + frameWidth());
}

int FlexGrid::CellTop() const
{
    const int y = m_row == 0 ? 0 : horizontalHeader()->height() + rowViewportPosition(m_row - 1);
    return Twips::FromPixelsY(y + frameWidth());
}

int FlexGrid::CellWidth() const
{
    return ColWidth(m_col);
}

int FlexGrid::CellHeight() const
{
    return RowHeight(m_row);
}

void FlexGrid::setRedraw(bool on)
{
    if (on == m_redraw)
        return;
    m_redraw = on;
    viewport()->setUpdatesEnabled(on);
    horizontalHeader()->viewport()->setUpdatesEnabled(on);
    verticalHeader()->viewport()->setUpdatesEnabled(on);
    if (on) {
        viewport()->update();
        horizontalHeader()->viewport()->update();
        verticalHeader()->viewport()->update();
    }
}

int FlexGrid::TopRow() const
{
    if (Rows() <= 1)
        return 1;
    // Rows scroll by item and all have one height, so the bar's value is the top row.
    // Asking the header instead makes it recount the position of every row.
    return verticalScrollBar()->value() + 1;
}

void FlexGrid::setTopRow(int r)
{
    if (r < 1)
        r = 1;
    // The bar must know rows added since the last layout. A layout now would make the row
    // header recount every row's position, after every block a scroll fetches.
    if (!SetUniformRowRange())
        executeDelayedItemsLayout();
    verticalScrollBar()->setValue(r - 1);
}

int FlexGrid::VisibleRows() const
{
    const int h = verticalHeader()->defaultSectionSize();
    return h > 0 ? viewport()->height() / h : 0;
}

void FlexGrid::AddItem(const QString& item, int index)
{
    NewRow row;
    const QStringList parts = item.split(QLatin1Char('\t'));
    row.cells.assign(parts.begin(), parts.end());
    std::vector<NewRow> rows(1, row);
    // The header row stays on top.
    InsertRows(index < 0 ? Rows() : qMax(1, index), rows);
}

void FlexGrid::RemoveItem(int r)
{
    m_model->Remove(r);
    if (m_row >= Rows())
        m_row = qMax(0, Rows() - 1);
    SyncViewCurrent();
}

void FlexGrid::AppendRows(const std::vector<NewRow>& rows)
{
    InsertRows(Rows(), rows);
}

void FlexGrid::InsertRows(int index, const std::vector<NewRow>& rows)
{
    if (rows.empty())
        return;
    if (Rows() == 0)
        m_model->SetRows(1);
    int widest = 0;
    for (const NewRow& r : rows)
        widest = qMax(widest, int(r.cells.size()));
    if (widest > Cols())
        setCols(widest);
    index = qBound(1, index, Rows());
    m_model->Insert(index, rows);
    if (m_row >= index)
        m_row += int(rows.size());
    SyncViewCurrent();
}

QString FlexGrid::Clip() const
{
    const QItemSelection sel = selectionModel()->selection();
    if (sel.isEmpty())
        return QString();
    const QItemSelectionRange& range = sel.first();
    QString out;
    for (int r = range.top(); r <= range.bottom(); ++r) {
        if (r > range.top())
            out += QLatin1Char('\r');
        for (int c = range.left(); c <= range.right(); ++c) {
            if (c > range.left())
                out += QLatin1Char('\t');
            out += TextMatrix(r + 1, c + 1);
        }
    }
    return out;
}

std::vector<int> FlexGrid::Sort(int setting)
{
    const int first = qBound(0, m_fixedRows, Rows());
    const int n = Rows() - first;
    if ((setting != 1 && setting != 2) || n < 2)
        return {};
    struct Key {
        bool number;
        double value;
        QString text;
    };
    std::vector<Key> keys(static_cast<size_t>(n));
    const QLocale locale;
    for (int i = 0; i < n; ++i) {
        Key& k = keys[size_t(i)];
        k.text = TextMatrix(first + i, m_col);
        const QString t = k.text.trimmed();
        bool ok = false;
        k.value = t.isEmpty() ? 0.0 : locale.toDouble(t, &ok);
        if (!ok && !t.isEmpty())
            k.value = QLocale::c().toDouble(t, &ok);
        k.number = ok;
    }
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        order[size_t(i)] = i;
    const bool descending = setting == 2;
    std::stable_sort(order.begin(), order.end(), [&keys, descending](int a, int b) {
        const Key& x = keys[size_t(descending ? b : a)];
        const Key& y = keys[size_t(descending ? a : b)];
        if (x.number != y.number)
            return x.number;
        if (x.number)
            return x.value < y.value;
        const int c = x.text.compare(y.text, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : x.text < y.text;
    });
    bool moved = false;
    for (int i = 0; i < n && !moved; ++i)
        moved = order[size_t(i)] != i;
    if (!moved)
        return {};
    m_model->Permute(first, order);
    return order;
}

void FlexGrid::ApplyColors()
{
    QPalette p = palette();
    p.setColor(QPalette::Base, OleColor::ToQColor(m_colors[kBack]));
    p.setColor(QPalette::Window, OleColor::ToQColor(m_colors[kBkg]));
    p.setColor(QPalette::Highlight, OleColor::ToQColor(m_colors[kSel]));
    p.setColor(QPalette::HighlightedText, OleColor::ToQColor(m_colors[kForeSel]));
    p.setColor(QPalette::Text, OleColor::ToQColor(m_colors[kFore]));
    p.setColor(QPalette::Mid, OleColor::ToQColor(m_colors[kGrid]));
    setPalette(p);
    for (QHeaderView* h : {horizontalHeader(), verticalHeader()}) {
        QPalette hp = h->palette();
        hp.setColor(QPalette::Button, OleColor::ToQColor(m_colors[kFixed]));
        hp.setColor(QPalette::Window, OleColor::ToQColor(m_colors[kFixed]));
        hp.setColor(QPalette::ButtonText, OleColor::ToQColor(m_colors[kForeFixed]));
        hp.setColor(QPalette::WindowText, OleColor::ToQColor(m_colors[kForeFixed]));
        hp.setColor(QPalette::Mid, OleColor::ToQColor(m_colors[kGridFixed]));
        h->setPalette(hp);
    }
    m_model->SetColours(QColor(), OleColor::ToQColor(m_colors[kFixed]), OleColor::ToQColor(m_colors[kForeFixed]));
}

void FlexGrid::setBackColor(qint64 c) { m_colors[kBack] = c; ApplyColors(); }
void FlexGrid::setBackColorBkg(qint64 c) { m_colors[kBkg] = c; ApplyColors(); }
void FlexGrid::setBackColorFixed(qint64 c) { m_colors[kFixed] = c; ApplyColors(); }
void FlexGrid::setBackColorSel(qint64 c) { m_colors[kSel] = c; ApplyColors(); }
void FlexGrid::setForeColor(qint64 c) { m_colors[kFore] = c; ApplyColors(); }
void FlexGrid::setForeColorSel(qint64 c) { m_colors[kForeSel] = c; ApplyColors(); }
void FlexGrid::setForeColorFixed(qint64 c) { m_colors[kForeFixed] = c; ApplyColors(); }
void FlexGrid::setGridColor(qint64 c) { m_colors[kGrid] = c; ApplyColors(); }
void FlexGrid::setGridColorFixed(qint64 c) { m_colors[kGridFixed] = c; ApplyColors(); }

void FlexGrid::setBorderStyle(int s)
{
    m_borderStyle = s;
    setFrameShape(s ? QFrame::StyledPanel : QFrame::NoFrame);
}

void FlexGrid::setGridLinesFixed(int v)
{
    m_gridLinesFixed = v;
}

void FlexGrid::setOLEDropMode(int mode)
{
    m_oleDropMode = mode;
    setAcceptDrops(mode != 0);
    viewport()->setAcceptDrops(mode != 0);
}

void FlexGrid::setMousePointer(int code)
{
    m_mousePointer = code;
    if (code == 0)
        unsetCursor();
    else if (code == 99)
        setCursor(m_mouseIcon);
    else
        setCursor(MousePointers::Shape(code));
}

void FlexGrid::setMouseIcon(const QCursor& icon)
{
    m_mouseIcon = icon;
    if (m_mousePointer == 99)
        setCursor(m_mouseIcon);
}

void FlexGrid::setScrollBars(int mode)
{
    m_scrollBars = mode;
    setHorizontalScrollBarPolicy((mode & 1) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy((mode & 2) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void FlexGrid::TrackMouse(const QPoint& pos)
{
    // pos is in the grid's own coordinates.
    const QPoint vp = viewport()->mapFrom(this, pos);
    const int hh = horizontalHeader()->isVisible() ? horizontalHeader()->height() : 0;
    const int vw = verticalHeader()->isVisible() ? verticalHeader()->width() : 0;
    if (vp.y() < 0 && pos.y() < hh + frameWidth())
        m_mouseRow = 0;
    else {
        const int r = rowAt(vp.y());
        m_mouseRow = r < 0 ? Rows() - 1 : r + 1;
    }
    if (vp.x() < 0 && pos.x() < vw + frameWidth())
        m_mouseCol = 0;
    else {
        const int c = columnAt(vp.x());
        m_mouseCol = c < 0 ? Cols() - 1 : c + 1;
    }
}

void FlexGrid::MouseArgs(const QMouseEvent* e, int* button, int* shift, float* x, float* y) const
{
    *button = VirtualKeys::Button(e->type() == QEvent::MouseMove ? e->buttons() : Qt::MouseButtons(e->button()));
    *shift = VirtualKeys::FromModifiers(e->modifiers());
    const QPoint p = mapFromGlobal(e->globalPosition().toPoint());
    *x = float(Twips::FromPixelsX(p.x()));
    *y = float(Twips::FromPixelsY(p.y()));
}

void FlexGrid::keyPressEvent(QKeyEvent* e)
{
    int code = VirtualKeys::Code(e);
    // Shifted and national characters ("+", ":", "ä") have no key code of their own but
    // are still typed; a key the KeyDown handler swallowed (code set to 0) is not.
    const bool typedOnly = code == 0;
    int shift = VirtualKeys::FromModifiers(e->modifiers());
    emit KeyDown(code, shift);
    const QString t = e->text();
    const bool printable = !t.isEmpty() && t.at(0).isPrint();
    if (code == 0 && !(typedOnly && printable))
        return;
    if (printable) {
        int ascii = t.at(0).unicode();
        emit KeyPress(ascii);
        if (ascii == 0)
            return;
    }
    if (typedOnly)
        return;
    QTableView::keyPressEvent(e);
}

void FlexGrid::mousePressEvent(QMouseEvent* e)
{
    TrackMouse(mapFromGlobal(e->globalPosition().toPoint()));
    int b, s;
    float x, y;
    MouseArgs(e, &b, &s, &x, &y);
    emit MouseDown(b, s, x, y);
    QTableView::mousePressEvent(e);
}

void FlexGrid::mouseMoveEvent(QMouseEvent* e)
{
    TrackMouse(mapFromGlobal(e->globalPosition().toPoint()));
    int b, s;
    float x, y;
    MouseArgs(e, &b, &s, &x, &y);
    emit MouseMove(b, s, x, y);
    QTableView::mouseMoveEvent(e);
}

void FlexGrid::mouseReleaseEvent(QMouseEvent* e)
{
    TrackMouse(mapFromGlobal(e->globalPosition().toPoint()));
    int b, s;
    float x, y;
    MouseArgs(e, &b, &s, &x, &y);
    QTableView::mouseReleaseEvent(e);
    emit MouseUp(b, s, x, y);
    if (e->button() == Qt::LeftButton)
        emit Click();
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent* e)
{
    QTableView::mouseDoubleClickEvent(e);
    emit DblClick();
}

void FlexGrid::focusInEvent(QFocusEvent* e)
{
    QTableView::focusInEvent(e);
    emit GotFocus();
}

void FlexGrid::focusOutEvent(QFocusEvent* e)
{
    QTableView::focusOutEvent(e);
    emit LostFocus();
}

void FlexGrid::dragEnterEvent(QDragEnterEvent* e)
{
    if (m_oleDropMode)
        e->acceptProposedAction();
}

void FlexGrid::dragMoveEvent(QDragMoveEvent* e)
{
    if (m_oleDropMode)
        e->acceptProposedAction();
}

void FlexGrid::dropEvent(QDropEvent* e)
{
    if (!m_oleDropMode)
        return;
    const QPoint p = mapFromGlobal(viewport()->mapToGlobal(e->position().toPoint()));
    TrackMouse(p);
    int effect = int(e->dropAction());
    const Qt::MouseButtons b = e->buttons();
    const int button = (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0);
    emit OLEDragDrop(e->mimeData(), effect, button, VirtualKeys::FromModifiers(e->modifiers()),
                     float(Twips::FromPixelsX(p.x())), float(Twips::FromPixelsY(p.y())));
    e->acceptProposedAction();
}

int FlexGrid::UniformRowOffset() const
{
    const QHeaderView* vh = verticalHeader();
    const int h = vh->defaultSectionSize();
    const int n = vh->count();
    if (verticalScrollMode() != ScrollPerItem || vh->hiddenSectionCount() != 0 || qint64(vh->length()) != qint64(n) * h)
        return -1;
    // As Qt places the header for the bar: the last value shows the last row at the bottom.
    const QScrollBar* bar = verticalScrollBar();
    const int v = bar->value();
    if (bar->maximum() > 0 && v == bar->maximum())
        return vh->length() - vh->viewport()->height();
    if (v < 0 || v >= n)
        return vh->offset();
    return v * h;
}

bool FlexGrid::SetUniformRowRange()
{
    QHeaderView* vh = verticalHeader();
    const int h = vh->defaultSectionSize();
    if (h <= 0 || UniformRowOffset() < 0)
        return false;
    const int n = vh->count();
    QSize view = viewport()->size();
    const QSize most = maximumViewportSize();
    if (most.width() >= horizontalHeader()->length() && most.height() >= vh->length())
        view = most;
    const int fit = qBound(1, view.height() / h, qMax(1, n));
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, n - fit);
    bar->setPageStep(fit);
    if (fit >= n)
        vh->setOffset(0);
    bar->setSingleStep(1);
    return true;
}

void FlexGrid::scrollContentsBy(int dx, int dy)
{
    const int offset = dy != 0 ? UniformRowOffset() : -1;
    if (offset < 0) {
        QTableView::scrollContentsBy(dx, dy);
    } else {
        QTableView::scrollContentsBy(dx, 0);
        QHeaderView* vh = verticalHeader();
        const int old = vh->offset();
        vh->setOffset(offset);
        const int moved = old - vh->offset();
        QAbstractItemView::scrollContentsBy(0, moved);
        // The grid line under the old top row is drawn only without a column header.
        if (showGrid() && moved > 0 && horizontalHeader()->isHidden())
            viewport()->update(0, moved, viewport()->width(), moved);
    }
    if (dy != 0 || dx != 0)
        emit Scroll();
}

void FlexGrid::updateGeometries()
{
    // Rows appended while the bar stood at its end move the row header from the last row's
    // place to the top row's in this layout, a part of a row. The cells are painted afresh
    // here; the header would only have its pixels scrolled by that part, which can leave the
    // row numbers drawn where they were, half a row apart from their cells.
    const int before = verticalHeader()->offset();
    QTableView::updateGeometries();
    if (verticalHeader()->offset() != before)
        verticalHeader()->viewport()->update();
}

void FlexGrid::changeEvent(QEvent* e)
{
    QTableView::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        // Rows follow the font, as the flex grid's do.
        const QFontMetrics fm(font());
        verticalHeader()->setMinimumSectionSize(fm.height() + 2);
        verticalHeader()->setDefaultSectionSize(fm.height() + 6);
        horizontalHeader()->setFont(font());
        verticalHeader()->setFont(font());
    }
}
