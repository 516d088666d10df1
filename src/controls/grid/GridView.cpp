#include "controls/grid/GridView.h"

#include "controls/grid/GridModel.h"
#include "platform/Twips.h"
#include "platform/VirtualKeys.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

GridView::GridView(GridModel* model, QWidget* parent) : QTableView(parent), m_model(model)
{
    setModel(model);
    setItemDelegate(new GridDelegate(&m_lines, this));
    setShowGrid(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setAlternatingRowColors(true);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setMouseTracking(true);
    verticalHeader()->hide();
    // Fixed heights keep a grid of many rows fast: nothing is measured per row.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setMinimumSectionSize(8);
    horizontalHeader()->installEventFilter(this);
    horizontalHeader()->viewport()->installEventFilter(this);
    SetRowMode(false);
    SetMultiSelect(false);

    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int logical) {
        emit headerClicked(logical + 1);
    });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &GridView::OnSectionResized);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit scrolled(1); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit scrolled(0); });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& cur, const QModelIndex&) {
                if (cur.isValid())
                    emit selectionMoved(cur.row() + 1, cur.column() + 1);
            });
    connect(model, &GridModel::rowVisibilityChanged, this, [this](int r) { SyncHiddenRows(r); });
    connect(model, &GridModel::redrawChanged, this, [this](bool on) {
        setUpdatesEnabled(on);
        if (on)
            viewport()->update();
    });
}

int GridView::CurrentRow() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

int GridView::CurrentCol() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() + 1 : 0;
}

void GridView::SetCurrent(int r, int c)
{
    const QModelIndex i = m_model->index(r - 1, c - 1);
    if (!i.isValid()) {
        selectionModel()->clearCurrentIndex();
        return;
    }
    const auto flags = QItemSelectionModel::ClearAndSelect
        | (m_rowMode ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate);
    selectionModel()->setCurrentIndex(i, flags);
}

bool GridView::IsSelected(int r, int c) const
{
    const QModelIndex i = m_model->index(r - 1, c - 1);
    return i.isValid() && selectionModel()->isSelected(i);
}

bool GridView::CellBoundary(int r, int c, int* left, int* top, int* width, int* height) const
{
    const QModelIndex i = m_model->index(r - 1, c - 1);
    if (!i.isValid())
        return false;
    QRect rc = visualRect(i);
    rc.translate(viewport()->geometry().topLeft());
    *left = Twips::FromPixelsX(rc.left());
    *top = Twips::FromPixelsY(rc.top());
    *width = Twips::FromPixelsX(rc.width());
    *height = Twips::FromPixelsY(rc.height());
    return true;
}

void GridView::SetRowMode(bool on)
{
    m_rowMode = on;
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void GridView::SetMultiSelect(bool on)
{
    m_multiSelect = on;
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

bool GridView::StretchLastColumn() const { return horizontalHeader()->stretchLastSection(); }
void GridView::SetStretchLastColumn(bool on) { horizontalHeader()->setStretchLastSection(on); }

void GridView::RequestEdit(int r, int c, int key)
{
    if (!m_editable || IsEditing() || !m_model->ValidCell(r, c))
        return;
    bool cancel = false;
    emit editRequest(r, c, key, &cancel);
    if (!cancel) {
        m_editRow = r;
        m_editCol = c;
    }
}

void GridView::EndEdit()
{
    if (!IsEditing())
        return;
    const int r = m_editRow, c = m_editCol;
    emit endOfEdit(r, c);
    m_editRow = m_editCol = 0;
    emit editEnded();
    setFocus();
}

void GridView::CancelEdit()
{
    if (!IsEditing())
        return;
    m_editRow = m_editCol = 0;
    emit editEnded();
    setFocus();
}

void GridView::SyncHiddenRows(int row)
{
    if (row > 0) {
        setRowHidden(row - 1, !m_model->RowVisible(row));
        return;
    }
    const int n = m_model->Rows();
    for (int r = 0; r < n; ++r) {
        const bool hide = !m_model->RowVisible(r + 1);
        if (isRowHidden(r) != hide)
            setRowHidden(r, hide);
    }
}

void GridView::keyPressEvent(QKeyEvent* e)
{
    int code = VirtualKeys::Code(e);
    int shift = VirtualKeys::FromModifiers(e->modifiers());
    emit keyDown(&code, &shift);
    if (code == 0) {
        e->accept();
        return;
    }
    if (m_editable && !IsEditing() && currentIndex().isValid()) {
        const QString t = e->text();
        const int ch = t.isEmpty() ? -1 : int(t.at(0).unicode());
        if (code == 113 /* F2 */ || (ch >= 32 && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))) {
            RequestEdit(CurrentRow(), CurrentCol(), code == 113 ? 0 : ch);
            if (IsEditing() || code != 113) {
                e->accept();
                return;
            }
        }
    }
    if (e->matches(QKeySequence::Copy)) {
        e->accept(); // the owner copies on its key-down
        return;
    }
    QTableView::keyPressEvent(e);
}

void GridView::keyReleaseEvent(QKeyEvent* e)
{
    int code = VirtualKeys::Code(e);
    int shift = VirtualKeys::FromModifiers(e->modifiers());
    emit keyUp(&code, &shift);
    QTableView::keyReleaseEvent(e);
}

bool GridView::MouseRelay(QMouseEvent* e, int which)
{
    int button = VirtualKeys::Button(which == 1 ? e->buttons() : e->button() | e->buttons());
    int shift = VirtualKeys::FromModifiers(e->modifiers());
    const QPoint p = viewport()->mapTo(this, e->position().toPoint());
    float x = float(Twips::FromPixelsX(p.x()));
    float y = float(Twips::FromPixelsY(p.y()));
    if (which == 0)
        emit mouseDown(&button, &shift, &x, &y);
    else if (which == 1)
        emit mouseMoved(&button, &shift, &x, &y);
    else
        emit mouseUp(&button, &shift, &x, &y);
    return true;
}

void GridView::mousePressEvent(QMouseEvent* e)
{
    MouseRelay(e, 0);
    const QModelIndex i = indexAt(e->position().toPoint());
    QTableView::mousePressEvent(e);
    if (e->button() == Qt::LeftButton && i.isValid() && m_clickEdits && m_clickEdits(i.column() + 1)
        && !(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)))
        RequestEdit(i.row() + 1, i.column() + 1, 0);
}

void GridView::mouseMoveEvent(QMouseEvent* e)
{
    MouseRelay(e, 1);
    const QModelIndex i = indexAt(e->position().toPoint());
    const int r = i.isValid() ? i.row() + 1 : 0;
    const int c = i.isValid() ? i.column() + 1 : 0;
    if (r != m_mouseRow || c != m_mouseCol) {
        m_mouseRow = r;
        m_mouseCol = c;
        if (r > 0)
            emit hotItem(r, c);
    }
    QTableView::mouseMoveEvent(e);
}

void GridView::mouseReleaseEvent(QMouseEvent* e)
{
    QTableView::mouseReleaseEvent(e);
    MouseRelay(e, 2);
}

void GridView::mouseDoubleClickEvent(QMouseEvent* e)
{
    QTableView::mouseDoubleClickEvent(e);
    const QModelIndex i = indexAt(e->position().toPoint());
    emit doubleClick();
    if (e->button() == Qt::LeftButton && i.isValid() && !(m_clickEdits && m_clickEdits(i.column() + 1)))
        RequestEdit(i.row() + 1, i.column() + 1, 0);
}

void GridView::leaveEvent(QEvent* e)
{
    m_mouseRow = m_mouseCol = 0;
    QTableView::leaveEvent(e);
}

bool GridView::eventFilter(QObject* o, QEvent* e)
{
    if ((o == horizontalHeader() || o == horizontalHeader()->viewport()) && e->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() == Qt::RightButton) {
            const QPoint p = horizontalHeader()->viewport()->mapTo(this, me->position().toPoint());
            emit headerRightClicked(float(Twips::FromPixelsX(p.x())), float(Twips::FromPixelsY(p.y())));
            return true;
        }
    }
    return QTableView::eventFilter(o, e);
}

void GridView::OnSectionResized(int logical, int oldSize, int newSize)
{
    if (m_resizing)
        return;
    int width = newSize;
    bool cancel = false;
    emit columnResized(logical + 1, &width, &cancel);
    if (cancel || width != newSize) {
        m_resizing = true;
        horizontalHeader()->resizeSection(logical, cancel ? oldSize : std::max(width, 0));
        m_resizing = false;
    }
}
