#include "data/grid/GridMouseActions.h"

#include "common/Clipboard.h"
#include "controls/shared/ucEditGrid.h"
#include "data/grid/CellValueActions.h"
#include "controls/flexgrid/FlexGrid.h"
#include "data/grid/GridMenuSets.h"
#include "data/grid/ucEditFlex.h"
#include "platform/Dialogs.h"
#include "platform/OleColor.h"
#include "platform/PopupMenu.h"
#include "platform/Twips.h"
#include "platform/VirtualKeys.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

GridMouseActions::GridMouseActions(ucEditFlex& grid) : QObject(&grid), m_grid(grid) {}

void GridMouseActions::Attach()
{
    FlexGrid* g = m_grid.MSFlexGrid1;
    connect(g, &FlexGrid::MouseDown, this,
            [this, g](int b, int s, float x, float y) { OnMouseDown(b, s, x, y, g->MouseRow(), g->MouseCol()); });
    connect(g, &FlexGrid::MouseMove, this,
            [this, g](int b, int s, float x, float y) { OnMouseMove(b, s, x, y, g->MouseRow(), g->MouseCol()); });
    connect(g, &FlexGrid::MouseUp, this,
            [this, g](int b, int s, float x, float y) { OnMouseUp(b, s, x, y, g->MouseRow(), g->MouseCol()); });
    // The header is a window of its own: its presses and releases are the header row's.
    g->horizontalHeader()->viewport()->installEventFilter(this);
    connect(g->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        QTimer::singleShot(0, &m_grid, [this] { m_grid.AfterHeaderResize(); });
    });
}

bool GridMouseActions::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type t = event->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseMove && t != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    FlexGrid* g = m_grid.MSFlexGrid1;
    auto* me = static_cast<QMouseEvent*>(event);
    auto* header = g->horizontalHeader();
    const QPoint inGrid = g->mapFromGlobal(me->globalPosition().toPoint());
    const int section = header->logicalIndexAt(header->viewport()->mapFromGlobal(me->globalPosition().toPoint()).x());
    const int mouseCol = section < 0 ? g->Cols() - 1 : section + 1;
    const QPoint inHeader = header->viewport()->mapFromGlobal(me->globalPosition().toPoint());
    const int mouseRow = inHeader.y() >= 0 && inHeader.y() < header->height() ? 0 : qMax(1, g->MouseRow());
    const int button = VirtualKeys::Button(t == QEvent::MouseMove ? me->buttons() : Qt::MouseButtons(me->button()));
    const int shift = VirtualKeys::FromModifiers(me->modifiers());
    const float x = float(Twips::FromPixelsX(inGrid.x()));
    const float y = float(Twips::FromPixelsY(inGrid.y()));
    if (t == QEvent::MouseButtonPress) {
        // A press on a section border resizes the column; it starts no drag.
        const int pos = inHeader.x();
        const bool border = section >= 0 && (qAbs(pos - header->sectionViewportPosition(section)) <= 3 ||
                                             qAbs(pos - header->sectionViewportPosition(section) - header->sectionSize(section)) <= 3);
        if (!border)
            OnMouseDown(button, shift, x, y, 0, mouseCol);
    } else if (t == QEvent::MouseMove) {
        OnMouseMove(button, shift, x, y, mouseRow, mouseCol);
    } else {
        OnMouseUp(button, shift, x, y, mouseRow, mouseCol);
        if (me->button() == Qt::RightButton)
            return true;
    }
    return QObject::eventFilter(watched, event);
}

void GridMouseActions::OnMouseDown(int button, int shift, float x, float y, int mouseRow, int mouseCol)
{
    Q_UNUSED(shift);
    FlexGrid* g = m_grid.MSFlexGrid1;
    int total = 0;
    for (int c = 0; c < g->Cols(); ++c)
        total += g->ColWidth(c);
    if (mouseCol >= g->FixedCols() && mouseRow == 0 && button == 1 && g->Rows() > 1 && !m_grid.gEditFlag &&
        x <= total) {
        gColumnDrag = true;
        gDragCol = mouseCol;
        QLineEdit* ghost = m_grid.txtSel;
        ghost->setText(g->TextMatrix(0, mouseCol));
        const int width = g->horizontalHeader()->sectionSize(mouseCol - 1);
        ghost->resize(width, g->horizontalHeader()->height());
        ghost->move(ghost->x(), g->y() + Twips::ToPixelsY(int(y) + 10));
    }
}

void GridMouseActions::OnMouseMove(int button, int shift, float x, float y, int mouseRow, int mouseCol)
{
    Q_UNUSED(button);
    Q_UNUSED(shift);
    Q_UNUSED(y);
    FlexGrid* g = m_grid.MSFlexGrid1;
    if (mouseCol > 0 && mouseRow == 0 && !m_grid.gEditFlag && g->Rows() > 1)
        g->viewport()->setCursor(Qt::OpenHandCursor);
    else
        g->viewport()->unsetCursor();
    if (gColumnDrag && !m_grid.gEditFlag) {
        g->setForeColorSel(g->ForeColor());
        g->setBackColorSel(g->BackColor());
        QLineEdit* ghost = m_grid.txtSel;
        ghost->show();
        ghost->raise();
        ghost->move(g->x() + Twips::ToPixelsX(int(x) + 200), ghost->y());
    }
}

void GridMouseActions::OnMouseUp(int button, int shift, float x, float y, int mouseRow, int mouseCol)
{
    FlexGrid* g = m_grid.MSFlexGrid1;
    if (button == 2) {
        if (m_grid.UseExternalMenu) {
            emit m_grid.MouseUp(button, shift, x, y);
            return;
        }
        if (g->Rows() >= 2 && m_grid.sqldynaset) {
            const float px = x + Twips::FromPixelsX(g->x());
            const float py = y + Twips::FromPixelsY(g->y());
            if (mouseRow == 0 && !m_grid.gEditFlag) {
                gMenuCol = mouseCol;
                ShowPopMenu(px, py, QStringLiteral("column"));
            } else {
                ShowPopMenu(px, py, QStringLiteral("list"));
            }
        }
    }
    QLineEdit* ghost = m_grid.txtSel;
    if (ghost->isVisibleTo(&m_grid) && gColumnDrag && !m_grid.gEditFlag && mouseCol >= g->FixedCols() &&
        button == 1 && mouseCol != gDragCol) {
        QVector<ColumnOrder::Column> columns = Columns();
        ColumnOrder::Move(columns, gDragCol, mouseCol);
        ApplyColumns(columns);
        ReloadAtTopRecord();
    }
    // The selection colours kept in txtColor come back.
    const QPalette kept = m_grid.txtColor->palette();
    g->setBackColorSel(OleColor::FromQColor(kept.color(QPalette::Base)));
    g->setForeColorSel(OleColor::FromQColor(kept.color(QPalette::Text)));
    ghost->hide();
    gColumnDrag = false;
}

QVector<ColumnOrder::Column> GridMouseActions::Columns() const
{
    FlexGrid* g = m_grid.MSFlexGrid1;
    QVector<ColumnOrder::Column> columns;
    for (int c = 0; c < g->Cols(); ++c)
        columns.push_back({g->TextMatrix(0, c), g->ColData(c)});
    return columns;
}

void GridMouseActions::ApplyColumns(const QVector<ColumnOrder::Column>& columns)
{
    FlexGrid* g = m_grid.MSFlexGrid1;
    g->setCols(columns.size());
    for (int c = 1; c < columns.size(); ++c) {
        g->setTextMatrix(0, c, columns[c].header);
        g->setColData(c, columns[c].field);
    }
}

void GridMouseActions::ReloadAtTopRecord()
{
    FlexGrid* g = m_grid.MSFlexGrid1;
    const qint64 top = g->TextMatrix(g->TopRow(), 0).toLongLong();
    m_grid.GotoRecord(top > 0 ? top : 1);
}

void GridMouseActions::HideColumn()
{
    FlexGrid* g = m_grid.MSFlexGrid1;
    if (g->Cols() <= 2) {
        Dialogs::Get().MsgBox(QStringLiteral("The last column cannot be hidden !"), Mb::OKOnly, QString(), &m_grid);
        return;
    }
    try {
        QVector<ColumnOrder::Column> columns = Columns();
        if (!ColumnOrder::Hide(columns, gMenuCol))
            return;
        ApplyColumns(columns);
        ReloadAtTopRecord();
    } catch (...) {
    }
}

void GridMouseActions::ShowPopMenu(float x, float y, const QString& set)
{
    try {
        if (!m_grid.gPopMenu) {
            m_grid.gPopMenu = std::make_unique<PopupMenu>(&m_grid);
            GridMenuSets::Build(*m_grid.gPopMenu);
        }
        PopupMenu& menu = *m_grid.gPopMenu;
        if (menu.StoredName() != set)
            menu.Restore(set);
        if (set == QLatin1String("list") || set == QLatin1String("browse"))
            GridMenuSets::SetEditItem(menu, m_grid.isUpdatable(), m_grid.isEditing());
        FlexGrid* g = m_grid.MSFlexGrid1;
        const bool filters = set == QLatin1String("list") && m_grid.EditMode <= 1 && m_grid.bShowFilterMenu;
        GridMenuSets::SetFilterItems(menu, filters, g->TextMatrix(0, g->Col()), g->TextMatrix(g->Row(), g->Col()));
        const int chosen = menu.ShowAt(QPoint(Twips::ToPixelsX(int(x)), Twips::ToPixelsY(int(y))));
        if (chosen > 0)
            DoMenuCommand(menu.ItemKey(chosen));
    } catch (...) {
    }
}

void GridMouseActions::DoMenuCommand(const QString& key)
{
    try {
        if (key == QLatin1String("Hide"))
            HideColumn();
        else if (key == QLatin1String("ShowAll"))
            m_grid.ReloadAtTopRow();
        else if (key == QLatin1String("Export"))
            m_grid.MyExport(QString());
        else if (key == QLatin1String("Copy"))
            CopyTextToClipboard(m_grid.MSFlexGrid1->Clip());
        else if (key == QLatin1String("Browse"))
            m_grid.SetViewMode(true, false);
        else if (key == QLatin1String("Edit"))
            m_grid.SetEditable(!m_grid.GetEditFlag());
        else if (key == QLatin1String("First"))
            m_grid.FirstRec();
        else if (key == QLatin1String("Goto"))
            m_grid.GotoRec();
        else if (key == QLatin1String("Last"))
            m_grid.LastRec();
        else if (key == QLatin1String("View"))
            m_grid.m_values->ViewCellValue(1);
        else if (key == QLatin1String("Copy2"))
            m_grid.ucEditGrid1->Copy();
        else if (key == QLatin1String("List"))
            m_grid.SetViewMode(false, false);
        else if (GridMenuSets::FilterKeys().contains(key))
            emit m_grid.MenuClick(key);
    } catch (...) {
    }
}
