#include "data/querybuilder/ucTable.h"

#include "common/ListViewSortIcon.h"
#include "data/querybuilder/BuilderDragList.h"
#include "data/querybuilder/WorkspaceGeometry.h"
#include "platform/Dialogs.h"
#include "platform/PopupMenu.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

using WorkspaceGeometry::Px;
using WorkspaceGeometry::Tw;

namespace {
constexpr int kCaptionHeight = 315;
constexpr int kCloseSize = 195;

QPixmap ClosePicture()
{
    const int s = Px(kCloseSize);
    QPixmap pm(s, s);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(3, 3, s - 4, s - 4);
    p.drawLine(s - 4, 3, 3, s - 4);
    return pm;
}

int Buttons(Qt::MouseButton b)
{
    return b == Qt::LeftButton ? 1 : b == Qt::RightButton ? 2 : b == Qt::MiddleButton ? 4 : 0;
}

int Shift(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}
} // namespace

ucTable::ucTable(int index, QWidget* parent)
    : QWidget(parent), m_index(index), Frame1(new QFrame(this)), Picture1(new QWidget(Frame1)),
      lbHeader(new QLabel(QStringLiteral("Table"), Picture1)), imgClose(new QLabel(Picture1)),
      ListView1(new BuilderDragList(Frame1)), txtSelected(new QLineEdit(Frame1)), PictureV(new QWidget(this)),
      PictureH(new QWidget(this))
{
    Frame1->setFrameShape(QFrame::Box);
    Picture1->setAutoFillBackground(true);
    QPalette cap = Picture1->palette();
    cap.setColor(QPalette::Window, QColor(0, 0, 0xC0));
    Picture1->setPalette(cap);
    Picture1->setCursor(Qt::SizeAllCursor);
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.25);
    QFont bold = f;
    bold.setBold(true);
    lbHeader->setFont(bold);
    QPalette lp = lbHeader->palette();
    lp.setColor(QPalette::WindowText, Qt::white);
    lbHeader->setPalette(lp);
    lbHeader->setCursor(Qt::SizeAllCursor);
    imgClose->setPixmap(ClosePicture());
    imgClose->setToolTip(QStringLiteral("Close"));
    imgClose->setCursor(Qt::PointingHandCursor);
    ListView1->setHeaderLabels({QStringLiteral("COLUMN")});
    ListView1->setFont(f);
    ListView1->header()->setStretchLastSection(false);
    txtSelected->hide();
    txtSelected->setFrame(false);
    txtSelected->setReadOnly(true);
    txtSelected->setFont(f);
    txtSelected->setAutoFillBackground(true);
    QPalette tp = txtSelected->palette();
    tp.setColor(QPalette::Base, palette().color(QPalette::Inactive, QPalette::Highlight).lighter(150));
    txtSelected->setPalette(tp);
    for (QWidget* grip : {PictureV, PictureH}) {
        grip->setAutoFillBackground(true);
        QPalette gp = grip->palette();
        gp.setColor(QPalette::Window, palette().color(QPalette::Dark));
        grip->setPalette(gp);
        grip->installEventFilter(this);
    }
    PictureV->setCursor(Qt::SizeHorCursor);
    PictureH->setCursor(Qt::SizeVerCursor);
    Picture1->installEventFilter(this);
    lbHeader->installEventFilter(this);
    imgClose->installEventFilter(this);

    connect(ListView1, &BuilderDragList::OLEDragOver, this, &ucTable::DragOver);
    connect(ListView1, &BuilderDragList::OLEDragLeave, txtSelected, &QWidget::hide);
    connect(ListView1, &BuilderDragList::OLEDragDrop, this, [this](const QPoint& p) {
        emit OLEDragDrop(m_index, p);
        txtSelected->hide();
    });
    connect(ListView1, &BuilderDragList::OLEStartDrag, this, [this] { emit OLEStartDrag(m_index); });
    connect(ListView1, &BuilderDragList::OLECompleteDrag, this, [this] { emit OLECompleteDrag(m_index); });
    connect(ListView1, &BuilderDragList::HScrolled, this, [this] { emit OnHScroll(m_index); });
    connect(ListView1, &BuilderDragList::VScrolled, this, [this] { emit OnVScroll(m_index); });
    Layout();
}

ucTable::~ucTable() = default;

void ucTable::SetTableProp(const QString& owner, const QString& name, const QString& alias)
{
    lbHeader->setText(alias);
    m_toolTip = alias;
    lbHeader->setToolTip(alias);
    TableOwner = owner;
    TableName = name;
}

void ucTable::SetAlias(const QString& alias)
{
    lbHeader->setText(alias);
}

QString ucTable::GetAlias() const
{
    return lbHeader->text();
}

QString ucTable::HeaderToolTip() const
{
    return lbHeader->toolTip();
}

void ucTable::SetColumns(const QStringList& columns)
{
    const QString current = ListView1->currentItem() ? ListView1->currentItem()->text(0) : QString();
    ListView1->clear();
    QList<QTreeWidgetItem*> items;
    for (const QString& c : columns) {
        auto* item = new QTreeWidgetItem(QStringList{c});
        item->setToolTip(0, c);
        items << item;
    }
    ListView1->addTopLevelItems(items);
    if (!items.isEmpty()) {
        QTreeWidgetItem* keep = items.first();
        for (QTreeWidgetItem* i : items)
            if (i->text(0) == current)
                keep = i;
        ListView1->setCurrentItem(keep);
    }
    Layout();
}

void ucTable::ShowSortOrder(int order)
{
    ListViewSort s;
    s.sorted = order >= 0;
    s.sortOrder = qMax(0, order);
    ShowListViewSortIcon(ListView1, s);
}

int ucTable::RowTop(int item) const
{
    QTreeWidgetItem* it = ListView1->ItemAt(item);
    if (!it)
        return 0;
    const QRect r = ListView1->visualItemRect(it);
    if (r.top() < 0)
        return -1; // scrolled above the visible rows
    return Tw(r.top() + ListView1->header()->height());
}

int ucTable::RowHeight(int item) const
{
    QTreeWidgetItem* it = ListView1->ItemAt(item);
    return it ? Tw(ListView1->visualItemRect(it).height()) : 0;
}

int ucTable::ContentHeight() const
{
    const int n = ListView1->topLevelItemCount();
    if (n == 0)
        return 0;
    QTreeWidgetItem* last = ListView1->topLevelItem(n - 1);
    const QRect r = ListView1->visualItemRect(last);
    return Tw(r.top() + ListView1->header()->height() + r.height()) + 150;
}

int ucTable::ColumnWidth() const
{
    return Tw(ListView1->columnWidth(0));
}

void ucTable::Place(QWidget* w, int left, int top, int width, int height)
{
    if (width < 0 || height < 0)
        return;
    w->setGeometry(Px(left), Px(top), Px(width), Px(height));
}

void ucTable::Layout()
{
    const int W = Width(), H = Height();
    setGeometry(Px(m_left), Px(m_top), Px(W), Px(H));
    Place(PictureV, m_gripVLeft, 0, m_gripVWidth, H);
    Place(PictureH, 0, m_gripHTop, W, m_gripHHeight);
    // the frame sits 70 above the box, so its top border is out of sight
    const int frameW = W - 50, frameH = H + 70 - 50;
    Place(Frame1, 0, -70, frameW, frameH);
    const int capW = frameW - 100;
    Place(Picture1, 50, 130, capW, kCaptionHeight);
    const int closeLeft = capW - kCloseSize - 10;
    Place(imgClose, closeLeft, 20, kCloseSize, kCloseSize);
    Place(lbHeader, 50, 50, closeLeft - 50, kCaptionHeight - 50);
    m_listTop = 130 + kCaptionHeight + 20;
    m_listHeight = frameH - m_listTop - 50;
    Place(ListView1, 50, m_listTop, capW, m_listHeight);
    const int content = ContentHeight();
    ListView1->setColumnWidth(0, Px(m_listHeight >= content ? W - 210 : W - 465));
    PictureV->raise();
    PictureH->raise();
    emit ControlResize(m_index);
}

void ucTable::Move(int left, int top)
{
    m_left = left;
    m_top = top;
    move(Px(left), Px(top));
}

void ucTable::SizeObject()
{
    const int content = ListView1->topLevelItemCount() ? ContentHeight() : 100;
    m_gripHTop = m_listTop + qMin(content, 4000);
    Layout();
}

void ucTable::ResizeTable(int width, int height)
{
    m_gripVLeft = width - m_gripVWidth;
    m_gripHTop = height - m_gripHHeight;
    Layout();
}

void ucTable::OLEDropEnable(int mode)
{
    ListView1->SetDropMode(mode);
}

QList<QWidget*> ucTable::GetControls() const
{
    return {Frame1, ListView1, txtSelected, PictureV, PictureH};
}

void ucTable::GripDown(bool right)
{
    (right ? m_armV : m_armH) = true;
}

void ucTable::GripMove(bool right, int offset)
{
    if (right) {
        if (!m_armV)
            return;
        const int wanted = m_gripVLeft + offset;
        if (wanted < 1000) {
            m_gripVLeft = 1000; // held at the narrowest until the release
            return;
        }
        m_gripVLeft = wanted;
        Layout();
        return;
    }
    if (!m_armH)
        return;
    const int content = ListView1->topLevelItemCount() ? ContentHeight() : 100;
    const int wanted = m_gripHTop + offset;
    if (wanted < m_listTop + 20)
        m_gripHTop = m_listTop + 20;
    else if (wanted <= m_listTop + content)
        m_gripHTop = wanted;
    else
        m_gripHTop = m_listTop + content;
    Layout();
}

void ucTable::GripUp(bool right)
{
    bool& armed = right ? m_armV : m_armH;
    const bool was = armed;
    armed = false;
    if (was)
        Layout();
}

void ucTable::DragOver(const QPoint& p)
{
    QTreeWidgetItem* item = p.x() > 0 && p.y() > 0 ? ListView1->HitTest(p) : nullptr;
    if (!item) {
        txtSelected->hide();
        return;
    }
    const int headerTw = Tw(ListView1->header()->height());
    txtSelected->setText(item->text(0));
    txtSelected->adjustSize();
    txtSelected->move(Px(50 + Tw(p.x()) + 100), Px(m_listTop + headerTw + Tw(p.y()) + 100));
    txtSelected->show();
    txtSelected->raise();
}

void ucTable::OpenMenu(int x, int y)
{
    if (!m_menu) {
        m_menu = std::make_unique<PopupMenu>(this);
        m_menu->Clear();
        m_menu->AddItem(QStringLiteral("Rename Alias"), {}, 0, 0, {}, false, true, QStringLiteral("RENAME"));
        m_menu->AddItem(QStringLiteral("-"));
        m_menu->AddItem(QStringLiteral("Select All Columns"), {}, 0, 0, {}, false, true, QStringLiteral("ADDALL"));
        m_menu->AddItem(QStringLiteral("Unselect All Columns"), {}, 0, 0, {}, false, true, QStringLiteral("DELALL"));
        m_menu->AddItem(QStringLiteral("-"));
        m_menu->AddItem(QStringLiteral("Sort by Column Name"), {}, 0, 0, {}, false, true, QStringLiteral("SORT"));
        m_menu->Store(QStringLiteral("menu"));
    } else if (m_menu->StoredName() != QLatin1String("menu")) {
        m_menu->Restore(QStringLiteral("menu"));
    }
    const int chosen = m_menu->ShowAt(Picture1->mapTo(this, QPoint(Px(50 + x), Px(50 + y))));
    if (chosen <= 0)
        return;
    const QString key = m_menu->ItemKey(chosen);
    if (key == QLatin1String("RENAME")) {
        bool ok = false;
        const QString name =
            Dialogs::Get().InputBox(QStringLiteral("Rename Alias: "), QStringLiteral("Query Builder"), GetAlias(), &ok, this);
        if (ok && !name.isEmpty())
            emit RenameAlias(m_index, name);
    } else if (key == QLatin1String("ADDALL")) {
        emit AddAll(m_index);
    } else if (key == QLatin1String("DELALL")) {
        emit DelAll(m_index);
    } else if (key == QLatin1String("SORT")) {
        emit SortColumn(m_index);
    }
}

bool ucTable::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type t = event->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease && t != QEvent::MouseMove)
        return QWidget::eventFilter(watched, event);
    auto* me = static_cast<QMouseEvent*>(event);
    const QPoint pos = me->position().toPoint();
    if (watched == PictureV || watched == PictureH) {
        const bool right = watched == PictureV;
        if (t == QEvent::MouseButtonPress)
            GripDown(right);
        else if (t == QEvent::MouseMove)
            GripMove(right, Tw(right ? pos.x() : pos.y()));
        else
            GripUp(right);
        return true;
    }
    if (watched == imgClose) {
        if (t == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton)
            emit DeleteNode(m_index);
        return true;
    }
    if (watched == Picture1 || watched == lbHeader) {
        const int button = t == QEvent::MouseMove ? Buttons(Qt::MouseButton(int(me->buttons()))) : Buttons(me->button());
        const int shift = Shift(me->modifiers());
        const int x = Tw(pos.x()), y = Tw(pos.y());
        if (t == QEvent::MouseButtonPress) {
            emit MouseDown(m_index, button, shift, x, y);
        } else if (t == QEvent::MouseMove) {
            emit MouseMove(m_index, button, shift, x, y);
        } else {
            emit MouseUp(m_index, button, shift, x, y);
            if (me->button() == Qt::RightButton)
                OpenMenu(x, y);
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
