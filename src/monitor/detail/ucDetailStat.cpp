#include "monitor/detail/ucDetailStat.h"

#include "common/ImageLists.h"
#include "controls/shared/KeyedToolbar.h"
#include "monitor/counters/clsTable.h"
#include "monitor/detail/frmAssociate.h"
#include "monitor/shell/MonitorGlobals.h"
#include "monitor/shell/frmPerfMain.h"
#include "ora/core/OraError.h"
#include "platform/Dialogs.h"
#include "platform/PopupMenu.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"

#include <QComboBox>
#include <QCursor>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// A node with its key and value as members: a branch of thousands of nodes is made
// without a data role per node.
class DetailNode : public QTreeWidgetItem {
public:
    static constexpr int kType = QTreeWidgetItem::UserType + 29;
    DetailNode(const char* prefix, int number, const QString& text, double value)
        : QTreeWidgetItem(QStringList{text}, kType), prefix(prefix), number(number), value(value)
    {
    }
    const char* prefix;
    int number;
    double value;
};
constexpr int kTreeWidth = 3800; // twips

struct RootInfo {
    const char* key;
    const char* text;
};
const RootInfo kRoots[4] = {{"s", "System Statistics"}, {"e", "System Events"}, {"c", "System Event Classes"},
                            {"f", "User Defined Functions"}};

QIcon TreePicture(const char* key) { return QIcon(ImageLists::Paint(QString::fromLatin1(key), QSize(16, 16))); }

} // namespace

QTreeWidgetItem* ucDetailStat::NewNode(const char* prefix, int number, const QString& text, double value)
{
    return new DetailNode(prefix, number, text, value);
}

ucDetailStat::ucDetailStat(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ucDetailStat"));
    Toolbar1 = new KeyedToolbar(this);
    Toolbar1->setIconSize(QSize(16, 16));
    Toolbar1->AddButton(QStringLiteral("refreshall"), TreePicture("REFRESH"), QStringLiteral("Refresh All"));
    Toolbar1->AddButton(QStringLiteral("Find"), TreePicture("FILTER"), QStringLiteral("Find/Filter"));
    Toolbar1->AddButton(QStringLiteral("all"), TreePicture("VTOTAL"), QStringLiteral("Total Value"))->setCheckable(true);
    Toolbar1->AddButton(QStringLiteral("deta"), TreePicture("VDETA"), QStringLiteral("Last Value"))->setCheckable(true);
    Toolbar1->Button(QStringLiteral("deta"))->setChecked(true);
    connect(Toolbar1, &KeyedToolbar::ButtonClick, this, [this](const QString& key) { Toolbar1Click(key); });

    TreeObject = new QTreeWidget(this);
    TreeObject->setHeaderHidden(true);
    TreeObject->setUniformRowHeights(true);
    TreeObject->viewport()->installEventFilter(this);
    connect(TreeObject, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (m_lastButton == 1)
            NodeClick(item);
    });
    // "Find" follows the selected node however it was chosen: a click of either button or the keyboard.
    connect(TreeObject, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now) {
        if (now) {
            const QString key = KeyOf(now);
            Toolbar1->Button(QStringLiteral("Find"))->setEnabled(key == QLatin1String("s") || key == QLatin1String("e"));
        }
    });

    Pane = new DetailChartPane(this);
    connect(Pane, &DetailChartPane::LayoutChanged, this, [this] { Layout(); });
    Associate = new frmAssociate(this);
}

DetailTree::Sources ucDetailStat::Sources() const
{
    return m_sources ? m_sources(m_lastValue) : DetailTree::Sources::FromGlobals(m_lastValue);
}

QString ucDetailStat::KeyOf(const QTreeWidgetItem* node)
{
    if (!node)
        return QString();
    if (node->type() != DetailNode::kType)
        return QString();
    const auto* n = static_cast<const DetailNode*>(node);
    return DetailTree::KeyOf(n->prefix, n->number);
}

double ucDetailStat::ValueOf(const QTreeWidgetItem* node)
{
    return node && node->type() == DetailNode::kType ? static_cast<const DetailNode*>(node)->value : 0;
}

QTreeWidgetItem* ucDetailStat::Root(const QString& key) const
{
    for (int i = 0; i < TreeObject->topLevelItemCount(); ++i)
        if (KeyOf(TreeObject->topLevelItem(i)) == key)
            return TreeObject->topLevelItem(i);
    return nullptr;
}

// --- building -------------------------------------------------------------------------------

QTreeWidgetItem* ucDetailStat::ReplaceRoot(const QString& key, const std::vector<DetailTree::Node>& nodes)
{
    int at = TreeObject->topLevelItemCount();
    const RootInfo* info = nullptr;
    for (const RootInfo& r : kRoots)
        if (key == QLatin1String(r.key))
            info = &r;
    if (QTreeWidgetItem* old = Root(key)) {
        at = TreeObject->indexOfTopLevelItem(old);
        delete TreeObject->takeTopLevelItem(at);
    }
    QTreeWidgetItem* root = NewNode(info->key, -1, QString::fromLatin1(info->text), 0);
    // The children are made before the root joins the tree: one insertion for the branch.
    QList<QTreeWidgetItem*> children;
    children.reserve(qsizetype(nodes.size()));
    std::vector<QTreeWidgetItem*> classes; // by class number
    for (const DetailTree::Node& n : nodes) {
        if (n.parentClass < 0) {
            QTreeWidgetItem* item = NewNode(n.prefix, n.number, n.text, n.value);
            children << item;
            if (n.prefix[0] == 'c' && n.prefix[1] == '-' && n.number >= 0) {
                if (std::size_t(n.number) >= classes.size())
                    classes.resize(std::size_t(n.number) + 1, nullptr);
                classes[std::size_t(n.number)] = item;
            }
        } else if (std::size_t(n.parentClass) < classes.size() && classes[std::size_t(n.parentClass)]) {
            classes[std::size_t(n.parentClass)]->addChild(NewNode(n.prefix, n.number, n.text, n.value));
        }
    }
    root->addChildren(children);
    TreeObject->insertTopLevelItem(at, root);
    root->setExpanded(false);
    return root;
}

void ucDetailStat::BuildCounterBranch(QChar branch, bool byValue, bool ascending, const QString& filter)
{
    ReplaceRoot(QString(branch), DetailTree::CounterBranch(Sources(), branch, byValue, ascending, filter));
}

void ucDetailStat::BuildClassBranch(bool byValue, bool ascending)
{
    ReplaceRoot(QStringLiteral("c"), DetailTree::ClassBranch(Sources(), byValue, ascending));
}

void ucDetailStat::BuildFunctionBranch() { ReplaceRoot(QStringLiteral("f"), DetailTree::FunctionBranch(Sources())); }

void ucDetailStat::InitControl()
{
    TreeObject->clear();
    for (const RootInfo& r : kRoots)
        TreeObject->addTopLevelItem(NewNode(r.key, -1, QString::fromLatin1(r.text), 0));
    try {
        BuildCounterBranch(QLatin1Char('s'), false, true, QString());
        BuildCounterBranch(QLatin1Char('e'), false, true, QString());
        BuildFunctionBranch();
        BuildClassBranch(false, true);
    } catch (const std::exception& e) {
        Dialogs::Get().MsgBox(OraError::TextOf(e), Mb::OKOnly, Dialogs::ProductName(), this);
    }
}

void ucDetailStat::RefreshAll()
{
    WaitCursor wait;
    try {
        BuildFunctionBranch();
        BuildCounterBranch(QLatin1Char('s'), false, true, QString());
        BuildCounterBranch(QLatin1Char('e'), false, true, QString());
        BuildClassBranch(false, true);
    } catch (const std::exception& e) {
        Dialogs::Get().MsgBox(OraError::TextOf(e), Mb::OKOnly, Dialogs::ProductName(), this);
    }
}

void ucDetailStat::EnableObjects(bool enable)
{
    Toolbar1->setEnabled(enable);
    Pane->EnableObjects(enable);
    TreeObject->setEnabled(enable);
}

// --- toolbar and clicks ---------------------------------------------------------------------

void ucDetailStat::Toolbar1Click(const QString& key)
{
    if (key == QLatin1String("refreshall")) {
        RefreshAll();
    } else if (key == QLatin1String("Find")) {
        if (TreeObject->currentItem())
            MenuClick(QStringLiteral("Associate"));
    } else if (key == QLatin1String("all") || key == QLatin1String("deta")) {
        m_lastValue = key == QLatin1String("deta");
        Toolbar1->Button(QStringLiteral("deta"))->setChecked(m_lastValue);
        Toolbar1->Button(QStringLiteral("all"))->setChecked(!m_lastValue);
    }
}

DetailChartPane::NodeInfo ucDetailStat::Info(const QTreeWidgetItem* node) const
{
    DetailChartPane::NodeInfo info;
    info.key = KeyOf(node);
    info.text = node->text(0);
    info.children.reserve(std::size_t(node->childCount()));
    for (int i = 0; i < node->childCount(); ++i)
        info.children.push_back({node->child(i)->text(0), ValueOf(node->child(i))});
    return info;
}

void ucDetailStat::NodeClick(QTreeWidgetItem* node)
{
    if (!node)
        return;
    if (!gStatTable || !gStatTable->isLoaded()) {
        Dialogs::Get().MsgBox(frmPerfMain::kNoData, Mb::OKOnly, Dialogs::ProductName(), this);
        return;
    }
    Pane->ShowNodeChart(Info(node), m_lastValue);
}

bool ucDetailStat::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TreeObject->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto button = static_cast<QMouseEvent*>(event)->button();
            m_lastButton = button == Qt::LeftButton ? 1 : (button == Qt::RightButton ? 2 : 4);
        } else if (event->type() == QEvent::MouseButtonRelease &&
                   static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            QWidget::eventFilter(watched, event);
            ShowPopup();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- popup menu -----------------------------------------------------------------------------

std::vector<ucDetailStat::MenuItem> ucDetailStat::MenuItems() const
{
    const QString key = KeyOf(TreeObject->currentItem());
    const MenuItem sep{QString(), QStringLiteral("Seperator")};
    if (key == QLatin1String("s"))
        return {{QStringLiteral("Refresh"), QStringLiteral("RS")}, sep, {QStringLiteral("Filter / Sort"), QStringLiteral("Associate")},
                sep, {QStringLiteral("Sort by Name"), QStringLiteral("SN")}, {QStringLiteral("Sort by Value"), QStringLiteral("SV")}};
    if (key == QLatin1String("e"))
        return {{QStringLiteral("Refresh"), QStringLiteral("RE")}, sep, {QStringLiteral("Filter / Sort"), QStringLiteral("Associate")},
                sep, {QStringLiteral("Sort by Name"), QStringLiteral("EN")}, {QStringLiteral("Sort by Value"), QStringLiteral("EW")}};
    if (key == QLatin1String("c"))
        return {{QStringLiteral("Refresh"), QStringLiteral("RC")}, sep, {QStringLiteral("Sort by Name"), QStringLiteral("CN")},
                {QStringLiteral("Sort by Total Wait Time"), QStringLiteral("CW")}};
    if (key == QLatin1String("f"))
        return {{QStringLiteral("Refresh"), QStringLiteral("RF")}};
    return {};
}

void ucDetailStat::ShowPopup()
{
    const std::vector<MenuItem> items = MenuItems();
    if (items.empty())
        return;
    PopupMenu menu(this);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    menu.SetLook(QColor(255, 255, 255), QColor(100, 100, 0), font);
    // No item is shown checked: the items are commands.
    for (const MenuItem& m : items) {
        if (m.caption.isEmpty())
            menu.AddItem(QStringLiteral("-"), QString(), 0, 0, QIcon(), false, true, m.key);
        else
            menu.AddItem(m.caption, QString(), 0, 0, TreePicture(m.key == QLatin1String("Associate") ? "FILTER" : "SORT"), false,
                         true, m.key);
    }
    const int chosen = menu.ShowAt(mapFromGlobal(QCursor::pos()));
    if (chosen > 0)
        MenuClick(menu.ItemKey(chosen));
}

void ucDetailStat::ExpandAndSelect(const QString& key)
{
    if (QTreeWidgetItem* root = Root(key)) {
        root->setExpanded(true);
        TreeObject->setCurrentItem(root);
    }
}

void ucDetailStat::MenuClick(const QString& key)
{
    try {
        if (key == QLatin1String("RS") || key == QLatin1String("SN")) {
            BuildCounterBranch(QLatin1Char('s'), false, true, QString());
            ExpandAndSelect(QStringLiteral("s"));
        } else if (key == QLatin1String("SV")) {
            BuildCounterBranch(QLatin1Char('s'), true, false, QString());
            ExpandAndSelect(QStringLiteral("s"));
        } else if (key == QLatin1String("RE") || key == QLatin1String("EN")) {
            BuildCounterBranch(QLatin1Char('e'), false, true, QString());
            ExpandAndSelect(QStringLiteral("e"));
        } else if (key == QLatin1String("EW")) {
            BuildCounterBranch(QLatin1Char('e'), true, false, QString());
            ExpandAndSelect(QStringLiteral("e"));
        } else if (key == QLatin1String("RC") || key == QLatin1String("CN")) {
            BuildClassBranch(false, true);
            ExpandAndSelect(QStringLiteral("c"));
        } else if (key == QLatin1String("CW")) {
            BuildClassBranch(true, false);
            ExpandAndSelect(QStringLiteral("c"));
        } else if (key == QLatin1String("RF")) {
            BuildFunctionBranch();
            ExpandAndSelect(QStringLiteral("f"));
        } else if (key == QLatin1String("Associate")) {
            FilterSort();
        }
    } catch (const std::exception& e) {
        Dialogs::Get().MsgBox(OraError::TextOf(e), Mb::OKOnly, Dialogs::ProductName(), this);
    }
    ShowSelected();
}

void ucDetailStat::ShowSelected()
{
    if (QTreeWidgetItem* node = TreeObject->currentItem())
        Pane->ShowNodeChart(Info(node), m_lastValue);
}

void ucDetailStat::FilterSort()
{
    const bool events = KeyOf(TreeObject->currentItem()) != QLatin1String("s");
    Associate->txtName->clear();
    if (events)
        Associate->cmbOrder->setCurrentIndex(0);
    Associate->lbOrder->setVisible(true);
    Associate->cmbOrder->setVisible(true);
    if (Associate->ShowModal() != 1)
        return;
    const bool byValue = Associate->cmbOrder->currentIndex() != 0;
    const QChar branch = events ? QLatin1Char('e') : QLatin1Char('s');
    BuildCounterBranch(branch, byValue, !byValue, Associate->txtName->text());
    ExpandAndSelect(QString(branch));
}

// --- layout ---------------------------------------------------------------------------------

void ucDetailStat::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Layout();
}

void ucDetailStat::Layout()
{
    const int barHeight = Twips::FromPixelsY(qMax(Toolbar1->sizeHint().height(), Pane->Toolbar2->sizeHint().height()));
    const DetailPaneLayout g = DetailPaneLayout::Compute(Twips::FromPixelsX(width()), Twips::FromPixelsY(height()), kTreeWidth,
                                                         barHeight, Pane->Layout());
    Toolbar1->setGeometry(DetailPaneLayout::ToPixels(g.toolbar1));
    TreeObject->setGeometry(DetailPaneLayout::ToPixels(g.tree));
    Pane->Place(g);
}
