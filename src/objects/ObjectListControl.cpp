#include "objects/ObjectListControl.h"

#include "common/ImageLists.h"
#include "objects/ObjectNameSplit.h"
#include "platform/IconRegistry.h"
#include "platform/OleColor.h"
#include "platform/PopupMenu.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolBar>
#include <QTreeWidget>

namespace {
QIcon ToolIcon(const QString& key)
{
    return IconRegistry::Instance().Icon(QStringLiteral("ilucObjToolbar"), key);
}
} // namespace

ObjectListControl::ObjectListControl(const QString& openKey, QWidget* parent) : QWidget(parent), m_openKey(openKey)
{
    ImageLists::Register();
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setIconSize(QSize(16, 16));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setIconSize(QSize(13, 13));
    ListView1->header()->setSectionsClickable(true);
    ListView1->header()->setSortIndicatorShown(false);
    ListView1->viewport()->installEventFilter(this);
    ListView1->installEventFilter(this);
    connect(ListView1->header(), &QHeaderView::sectionClicked, this, [this](int c) { SortByColumn(c); });
}

ObjectListControl::~ObjectListControl() = default;

void ObjectListControl::AddTool(const QString& key, const QString& tip, const QString& image)
{
    QAction* a = Toolbar1->addAction(ToolIcon(image), QString());
    a->setToolTip(tip);
    a->setData(key);
    connect(a, &QAction::triggered, this, [this, key] { ClickTool(key); });
}

QAction* ObjectListControl::ToolButton(const QString& key) const
{
    for (QAction* a : Toolbar1->actions())
        if (a->data().toString() == key)
            return a;
    return nullptr;
}

void ObjectListControl::ClickTool(const QString& key)
{
    if (key == QLatin1String("open"))
        emit OpenObject();
    else
        OwnTool(key);
}

bool ObjectListControl::GetNameType(int index, QString& owner, QString& name, QString& type) const
{
    QTreeWidgetItem* row = index >= 1 ? ListView1->topLevelItem(index - 1) : nullptr;
    if (!row || !ObjectNameSplit::RowText(row->text(0), owner, name)) {
        owner.clear();
        name.clear();
        type.clear();
        return false;
    }
    type = row->text(1);
    return true;
}

qint64 ObjectListControl::BackColor() const
{
    return OleColor::FromQColor(ListView1->palette().color(QPalette::Base));
}

void ObjectListControl::SetBackColor(qint64 colour)
{
    QPalette p = ListView1->palette();
    p.setColor(QPalette::Base, OleColor::ToQColor(colour));
    ListView1->setPalette(p);
}

void ObjectListControl::SortByColumn(int column)
{
    m_sortedDescending = !m_sortedDescending;
    // Sorted once: rows added later keep their arrival order.
    ListView1->sortItems(column, m_sortedDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void ObjectListControl::ShowContextMenu(const QPoint& listPoint)
{
    const QString name = QStringLiteral("menu");
    if (!m_menu) {
        m_menu = std::make_unique<PopupMenu>(this);
        m_menu->AddItem(QStringLiteral("Refresh"), QString(), 0, 0, ToolIcon(QStringLiteral("REFRESH")), false, true,
                        QStringLiteral("Refresh"));
        m_menu->AddItem(QStringLiteral("-"));
        m_menu->AddItem(QStringLiteral("Open selected object(s)"), QString(), 0, 0, ToolIcon(QStringLiteral("OPEN")), false,
                        true, m_openKey);
        m_menu->Store(name);
    }
    m_menu->Restore(name);
    const int chosen = m_menu->ShowAt(ListView1->mapTo(this, listPoint));
    if (chosen <= 0)
        return;
    const QString key = m_menu->ItemKey(chosen);
    if (key == QLatin1String("Refresh"))
        Refresh();
    else if (key == m_openKey)
        emit OpenObject();
}

bool ObjectListControl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ListView1->viewport()) {
        auto* me = static_cast<QMouseEvent*>(event);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            m_lastButton = me->button() == Qt::RightButton ? 2 : me->button() == Qt::LeftButton ? 1 : 0;
            break;
        case QEvent::MouseButtonRelease:
            if (me->button() == Qt::RightButton)
                ShowContextMenu(me->position().toPoint() + ListView1->viewport()->pos());
            break;
        case QEvent::MouseButtonDblClick:
            m_lastButton = me->button() == Qt::LeftButton ? 1 : 2;
            if (m_lastButton == 1)
                emit OpenObject();
            break;
        default:
            break;
        }
    } else if (watched == ListView1 && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            emit OpenObject();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
