#include "data/querybuilder/Workspace.h"

#include "common/ColorThemes.h"
#include "data/querybuilder/BuilderDragList.h"
#include "data/querybuilder/QueryModel.h"
#include "data/querybuilder/SchemaBrowser.h"
#include "data/querybuilder/SchemaQueries.h"
#include "data/querybuilder/WorkspaceCanvas.h"
#include "data/querybuilder/WorkspaceGeometry.h"
#include "data/querybuilder/ucTable.h"
#include "platform/Dialogs.h"
#include "platform/PopupMenu.h"
#include "platform/WaitCursor.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>

#include <cmath>

using namespace WorkspaceGeometry;

Workspace::Workspace(QueryModel& model, SchemaBrowser* browser, QWidget* parent)
    : QWidget(parent), picOuter(new QWidget(this)), picInner(new WorkspaceCanvas(picOuter)),
      HScroll1(new QScrollBar(Qt::Horizontal, this)), VScroll1(new QScrollBar(Qt::Vertical, this)),
      txtZone(new QLineEdit(QStringLiteral("Zone:(0,0)"))), m_model(model), m_browser(browser),
      m_scrollTimer(new QTimer(this))
{
    txtZone->setReadOnly(true); // shows no insertion point
    txtZone->setFocusPolicy(Qt::NoFocus);
    m_zone = txtZone; // the host places it in its toolbar row, which then owns it
    picOuter->setAutoFillBackground(true);
    m_scrollTimer->setSingleShot(true);
    m_scrollTimer->setInterval(100);
    connect(m_scrollTimer, &QTimer::timeout, this, &Workspace::AutoScrollStep);

    connect(HScroll1, &QScrollBar::valueChanged, this, [this](int v) {
        picInner->move(Px(CanvasOffset(v, Tw(picOuter->width()), Tw(picInner->width()))), picInner->y());
    });
    connect(VScroll1, &QScrollBar::valueChanged, this, [this](int v) {
        picInner->move(picInner->x(), Px(CanvasOffset(v, Tw(picOuter->height()), Tw(picInner->height()))));
    });
    connect(picInner, &WorkspaceCanvas::Pressed, this, &Workspace::CanvasPress);
    connect(picInner, &WorkspaceCanvas::Clicked, this, &Workspace::CanvasClick);
    connect(picInner, &WorkspaceCanvas::Moved, this, [this](int x, int y) { ShowZone(x, y); });
    connect(picInner, &WorkspaceCanvas::DragOver, this, &Workspace::CanvasDragOver);
    connect(picInner, &WorkspaceCanvas::DragLeft, this, [this] {
        m_dragPos = QPoint(-1, -1);
        m_scrollTimer->stop();
    });
    connect(picInner, &WorkspaceCanvas::Dropped, this, [this](int x, int y) {
        // the menu opens once the drop has returned to the drag's source
        m_deferMenu = true;
        CanvasDrop(x, y);
        m_deferMenu = false;
    });
    if (browser) {
        connect(browser, &SchemaBrowser::ObjectDragStarted, this, &Workspace::ObjectDragStarted);
        connect(browser, &SchemaBrowser::ObjectDragEnded, this, &Workspace::ObjectDragEnded);
    }
    RedrawLinks();
}

Workspace::~Workspace()
{
    if (m_zone && !m_zone->parent())
        delete m_zone;
}

ucTable* Workspace::Box(int index) const
{
    return m_boxes.value(index, nullptr);
}

void Workspace::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    const int sb = VScroll1->sizeHint().width();
    const int sh = HScroll1->sizeHint().height();
    picOuter->setGeometry(0, 0, qMax(0, width() - sb), qMax(0, height() - sh));
    VScroll1->setGeometry(picOuter->width(), 0, sb, picOuter->height());
    HScroll1->setGeometry(0, picOuter->height(), picOuter->width(), sh);
    // the canvas grows with the viewport and never shrinks
    picInner->resize(qMax(picInner->width(), picOuter->width()), qMax(picInner->height(), picOuter->height()));
    SetScrollRanges();
}

void Workspace::SetScrollRanges()
{
    const int vw = Tw(picOuter->width()), vh = Tw(picOuter->height());
    HScroll1->setRange(0, qMax(0, Tw(picInner->width()) - vw));
    VScroll1->setRange(0, qMax(0, Tw(picInner->height()) - vh));
    HScroll1->setSingleStep(int(std::nearbyint(vw / 5.0)));
    HScroll1->setPageStep(int(std::nearbyint(vw * 3.0 / 4.0)));
    VScroll1->setSingleStep(int(std::nearbyint(vh / 5.0)));
    VScroll1->setPageStep(int(std::nearbyint(vh * 3.0 / 4.0)));
}

// ---------------------------------------------------------------- drag modes and drops

void Workspace::SetDragMode(int mode)
{
    m_dragMode = mode;
    picInner->SetDropEnabled(mode == 1 || mode == 2);
    for (ucTable* t : m_boxes)
        t->OLEDropEnable(mode == 2 ? 1 : 0);
    if (setGridDropMode)
        setGridDropMode(mode == 2 ? 1 : 0);
    if (mode != 1)
        m_dragListItem.clear();
    if (mode == 0)
        m_dragTable = -1;
}

void Workspace::ObjectDragStarted(const QString& name)
{
    SetDragMode(1);
    m_dragListItem = name;
}

void Workspace::ObjectDragEnded()
{
    SetDragMode(0);
    m_dragPos = QPoint(-1, -1);
    m_scrollTimer->stop();
}

void Workspace::ColumnDragStarted(int box)
{
    SetDragMode(2);
    m_dragTable = box;
    ucTable* t = Box(box);
    m_dragItem = t ? t->GetListView()->ItemIndex(t->GetListView()->currentItem()) : 0;
}

void Workspace::ColumnDragEnded(int)
{
    SetDragMode(0);
    m_dragPos = QPoint(-1, -1);
    m_scrollTimer->stop();
}

void Workspace::CanvasDrop(int x, int y)
{
    m_dragPos = QPoint(-1, -1);
    m_scrollTimer->stop();
    if (m_locked) {
        Dialogs::Get().MsgBox(QStringLiteral("Cannot drop object to the workspace while running query !"), Mb::OKOnly,
                              QString(), this);
        return;
    }
    if (m_dragMode == 1 && !m_dragListItem.isEmpty()) {
        m_dropX = x;
        m_dropY = y;
        m_dropName = m_dragListItem;
        const QPoint at = picInner->mapTo(this, QPoint(Px(x), Px(y)));
        if (m_deferMenu)
            QTimer::singleShot(0, this, [this, at] { ShowDropMenu(Tw(at.x()), Tw(at.y()), QStringLiteral("menu")); });
        else
            ShowDropMenu(Tw(at.x()), Tw(at.y()), QStringLiteral("menu"));
    }
    SetDragMode(0);
}

void Workspace::ShowDropMenu(int x, int y, const QString& menuName)
{
    if (!m_dropMenu) {
        m_dropMenu = std::make_unique<PopupMenu>(this);
        m_dropMenu->Clear();
        m_dropMenu->AddItem(QStringLiteral("Select All Columns"), {}, 0, 0, {}, false, true, QStringLiteral("allcolumn"));
        m_dropMenu->AddItem(QStringLiteral("-"));
        m_dropMenu->AddItem(QStringLiteral("Add Table Only"), {}, 0, 0, {}, false, true, QStringLiteral("addtable"));
        m_dropMenu->Store(QStringLiteral("menu"));
    }
    if (m_dropMenu->StoredName() != menuName)
        m_dropMenu->Restore(menuName);
    const int chosen = m_dropMenu->ShowAt(QPoint(Px(x), Px(y)));
    if (chosen > 0)
        DropMenuCommand(chosen, m_dropMenu->ItemKey(chosen));
}

void Workspace::DropMenuCommand(int, const QString& key)
{
    if (key == QLatin1String("allcolumn"))
        AddTableToWorkspace(int(std::lround(m_dropX)), m_dropY, true);
    else if (key == QLatin1String("addtable"))
        AddTableToWorkspace(int(std::lround(m_dropX)), m_dropY, false);
}

QStringList Workspace::LoadTableColumns(const QString& owner, const QString& name, bool synonym)
{
    if (!m_browser)
        return {};
    const DictionaryFetch f =
        m_browser->Fetch(SchemaQueries::ColumnList(synonym), {{QStringLiteral("table_name"), name},
                                                              {QStringLiteral("owner"), owner}});
    return f.values;
}

int Workspace::AddTableToWorkspace(int x, int y, bool allColumns)
{
    if (!m_browser || m_dropName.isEmpty())
        return -1;
    const WaitCursor wait;
    const QString name = m_dropName;
    const QString owner = m_browser->Owner();
    const bool synonym = m_browser->SelectedTabKey() == QLatin1String("SYNONYM");
    const QStringList columns = LoadTableColumns(owner, name, synonym);
    const int index = m_model.AddBox(owner, name, m_browser->SelectedTab(), columns, x, y);
    ucTable* t = ShowBox(index);
    if (allColumns)
        m_model.AddAllToDisplay(index);
    t->show();
    SyncBox(index);
    emit ModelChanged();
    return index;
}

ucTable* Workspace::ShowBox(int index)
{
    QueryBox* b = m_model.Box(index);
    if (!b)
        return nullptr;
    delete m_boxes.take(index);
    auto* t = new ucTable(index, picInner);
    m_boxes.insert(index, t);
    ColorThemes::ColorControls(t->GetControls(), ColorIndex);
    t->ColorIndex = ColorIndex;
    t->TableType = b->TableType;
    t->SetTableProp(b->TableOwner, b->TableName, b->alias);
    t->Move(b->Left, b->Top);
    t->raise();
    t->SetColumns(b->columns);
    t->SizeObject();
    t->OLEDropEnable(m_dragMode == 2 ? 1 : 0);
    Wire(t);
    t->setVisible(b->visible);
    return t;
}

void Workspace::Wire(ucTable* t)
{
    connect(t, &ucTable::MouseDown, this, [this](int i, int, int, int x, int y) { BoxMouseDown(i, x, y); });
    connect(t, &ucTable::MouseMove, this, [this](int i, int, int, int x, int y) { BoxMouseMove(i, x, y); });
    connect(t, &ucTable::MouseUp, this, [this](int i, int, int, int, int) { BoxMouseUp(i); });
    connect(t, &ucTable::OLEDragDrop, this, &Workspace::BoxDrop);
    connect(t, &ucTable::OLEStartDrag, this, &Workspace::ColumnDragStarted);
    connect(t, &ucTable::OLECompleteDrag, this, &Workspace::ColumnDragEnded);
    connect(t, &ucTable::DeleteNode, this, &Workspace::CloseBox);
    connect(t, &ucTable::SortColumn, this, [this](int i) {
        m_model.SortColumns(i);
        RefillColumns(i);
        RedrawLinks();
    });
    connect(t, &ucTable::AddAll, this, [this](int i) {
        m_model.AddAllToDisplay(i);
        emit ModelChanged();
        emit DisplayRowsAdded();
    });
    connect(t, &ucTable::DelAll, this, [this](int i) {
        m_model.RemoveTableRows(i, false);
        emit ModelChanged();
    });
    connect(t, &ucTable::OnHScroll, this, &Workspace::RedrawLinks);
    connect(t, &ucTable::OnVScroll, this, &Workspace::RedrawLinks);
    connect(t, &ucTable::ControlResize, this, [this](int i) {
        SyncBox(i);
        RedrawLinks();
    });
    connect(t, &ucTable::RenameAlias, this, [this](int i, const QString& alias) {
        if (m_model.RenameAlias(i, alias)) {
            if (ucTable* box = Box(i))
                box->SetAlias(alias);
            emit ModelChanged();
            return;
        }
        Dialogs::Get().MsgBox(QStringLiteral("Invalid alias: ") + alias, Mb::OKOnly, QString(), this);
    });
}

void Workspace::RefillColumns(int index)
{
    ucTable* t = Box(index);
    const QueryBox* b = m_model.Box(index);
    if (!t || !b)
        return;
    t->SetColumns(b->columns);
    t->ShowSortOrder(b->sortOrder);
}

void Workspace::SyncBox(int index)
{
    ucTable* t = Box(index);
    QueryBox* b = m_model.Box(index);
    if (!t || !b)
        return;
    b->Left = t->Left();
    b->Top = t->Top();
    b->Width = t->Width();
    b->Height = t->Height();
}

void Workspace::BoxDrop(int box, const QPoint& listPoint)
{
    ucTable* target = Box(box);
    if (m_dragTable > 0 && m_dragTable != box && target) {
        BuilderDragList* list = target->GetListView();
        if (QTreeWidgetItem* hit = list->HitTest(listPoint)) {
            QString message;
            m_model.AddLink(m_dragTable, m_dragItem, box, list->ItemIndex(hit), &message);
            if (!message.isEmpty())
                Dialogs::Get().MsgBox(message, Mb::OKOnly, QString(), this);
            RedrawLinks();
            emit ModelChanged();
        }
    }
    SetDragMode(0);
    m_dragTable = -1;
}

void Workspace::CloseBox(int index)
{
    ucTable* t = Box(index);
    if (!t)
        return;
    if (Dialogs::Get().MsgBox(QStringLiteral("Close  ") + t->GetAlias() + QStringLiteral(" ?"), Mb::YesNo, QString(),
                              this) != Mb::Yes)
        return;
    m_model.CloseTable(index);
    t->hide();
    RedrawLinks();
    emit ModelChanged();
}

void Workspace::ClearBoxes()
{
    VScroll1->setValue(1);
    HScroll1->setValue(1);
    qDeleteAll(m_boxes);
    m_boxes.clear();
    RedrawLinks();
}

// ---------------------------------------------------------------- moving boxes

void Workspace::BoxMouseDown(int box, int x, int y)
{
    ucTable* t = Box(box);
    if (!t)
        return;
    m_dragX = x;
    m_dragY = y;
    t->isDrag = true;
    t->raise();
    picInner->SetShadow(QRect(t->Left(), t->Top(), t->Width(), t->Height()));
}

void Workspace::BoxMouseMove(int box, int x, int y)
{
    ucTable* t = Box(box);
    if (!t || !t->isDrag)
        return;
    const MoveStep s = MoveBox(QRect(t->Left(), t->Top(), t->Width(), t->Height()), x - m_dragX, y - m_dragY);
    t->Move(s.topLeft.x(), s.topLeft.y());
    if (s.zoneFollows)
        ShowZone(t->Left(), t->Top());
    SyncBox(box);
}

void Workspace::BoxMouseUp(int box)
{
    RedrawLinks();
    if (ucTable* t = Box(box))
        t->isDrag = false;
}

// ---------------------------------------------------------------- the canvas

void Workspace::CanvasPress(int x, int y, Qt::MouseButton button)
{
    if (m_model.PressCanvas(x, y, button == Qt::RightButton)) {
        RedrawLinks();
        emit ModelChanged();
    }
}

void Workspace::CanvasClick()
{
    if (m_model.ClickCanvas()) {
        RedrawLinks();
        emit ModelChanged();
    }
}

void Workspace::ShowZone(double x, double y)
{
    txtZone->setText(ZoneText(x, y, Tw(picInner->width()), Tw(picInner->height())));
}

void Workspace::CanvasDragOver(int x, int y)
{
    m_dragPos = QPoint(x, y);
    if (!m_scrollTimer->isActive())
        AutoScrollStep();
}

void Workspace::AutoScrollStep()
{
    if (m_dragPos.x() < 0)
        return;
    bool waitV = false, waitH = false;
    const int v = VScroll1->value(), h = HScroll1->value();
    const int nv = AutoScroll(m_dragPos.y(), v, Tw(picOuter->height()), VScroll1->maximum(), &waitV);
    const int nh = AutoScroll(m_dragPos.x(), h, Tw(picOuter->width()), HScroll1->maximum(), &waitH);
    VScroll1->setValue(nv);
    HScroll1->setValue(nh);
    // the pointer stays where it is in the viewport: its canvas point moves with the scroll
    m_dragPos += QPoint(HScroll1->value() - h, VScroll1->value() - v);
    if (waitV || waitH)
        m_scrollTimer->start();
}

void Workspace::RedrawLinks()
{
    QList<WorkspaceCanvas::Line> lines;
    for (QueryLink& l : m_model.Links()) {
        ucTable* a = Box(l.Index1);
        ucTable* b = Box(l.Index2);
        if (!a || !b)
            continue;
        const bool master = m_model.masterDetails;
        const auto end = [master](ucTable* t, int item) {
            BoxEnd e;
            e.box = QRect(t->Left(), t->Top(), t->Width(), t->Height());
            // the list's top is counted from the frame, which sits 70 above the box
            e.anchorY = Anchor(t->Top() - 70, t->ListTop(), t->ListHeight(), t->RowTop(item), t->RowHeight(item),
                               master);
            return e;
        };
        const BoxEnd e1 = end(a, l.Item1), e2 = end(b, l.Item2);
        bool ok = false;
        const int kind = l.Join.toInt(&ok);
        const LinkEnds ends = master ? MasterLink(e1, e2) : NormalLink(e1, e2, ok ? kind : 0);
        l.X1 = ends.p1.x();
        l.Y1 = ends.p1.y();
        l.X2 = ends.p2.x();
        l.Y2 = ends.p2.y();
        WorkspaceCanvas::Line line;
        line.stub1 = ends.stub1;
        line.p1 = ends.p1;
        line.p2 = ends.p2;
        line.stub2 = ends.stub2;
        line.master = master;
        line.pictureKind = ends.pictureKind;
        line.picture = ends.picture;
        line.circle = ends.circle;
        lines << line;
    }
    picInner->SetShadow(QRect());
    picInner->SetLines(lines);
}
