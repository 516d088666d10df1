#include "data/querybuilder/SchemaBrowser.h"

#include "common/MainWindowHost.h"
#include "controls/shared/KeyedToolbar.h"
#include "controls/shared/ucDropdown.h"
#include "data/querybuilder/BuilderDragList.h"
#include "data/querybuilder/SchemaQueries.h"
#include "platform/Dialogs.h"
#include "platform/IconRegistry.h"
#include "platform/RegistryStore.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "platform/WorkerThread.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QToolButton>
#include <QTabBar>

namespace {
const char* const kTabKeys[] = {"TABLE", "VIEW", "SYNONYM"};

QIcon Icon(const char* list, const QString& key)
{
    return IconRegistry::Instance().Icon(QString::fromLatin1(list), key);
}
} // namespace

SchemaBrowser::SchemaBrowser(QWidget* parent)
    : QWidget(parent), cmbOwnerN(new ucDropdown(this)), TabStrip1(new QTabBar(this)), Toolbar2(new KeyedToolbar(this)),
      ListView1(new BuilderDragList(this)), m_worker(new WorkerThread(this))
{
    for (const char* k : kTabKeys) {
        const QString key = QString::fromLatin1(k);
        TabStrip1->addTab(Icon("ilucObjTab", key), key);
    }
    TabStrip1->setDrawBase(true);
    // three kinds side by side in a column of about 2,500 twips
    TabStrip1->setDocumentMode(true);
    TabStrip1->setExpanding(false);
    TabStrip1->setIconSize(QSize(13, 13));
    TabStrip1->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 3px 5px 3px 5px; }"));
    Toolbar2->AddButton(QStringLiteral("filter"), Icon("ilucObjToolbar", QStringLiteral("FILTER")), QStringLiteral("Filter"));
    Toolbar2->AddButton(QStringLiteral("refresh"), Icon("ilucObjToolbar", QStringLiteral("REFRESH")),
                        QStringLiteral("Refresh"));
    // the main window's status bar shows the tip of the button under the mouse
    Toolbar2->setMouseTracking(true);
    Toolbar2->installEventFilter(this);
    for (QToolButton* b : Toolbar2->findChildren<QToolButton*>()) {
        b->setMouseTracking(true);
        b->installEventFilter(this);
    }
    ListView1->setHeaderLabels({QStringLiteral("TABLE")});
    ListView1->header()->setStretchLastSection(false);
    ListView1->setColumnWidth(0, Twips::ToPixelsX(5000));

    connect(cmbOwnerN, &ucDropdown::Click, this, &SchemaBrowser::LoadObjectList);
    connect(cmbOwnerN, &ucDropdown::GetListHeight, this, [this] {
        QWidget* builder = parentWidget() ? parentWidget() : this;
        const int top = cmbOwnerN->mapTo(builder, QPoint(0, 0)).y();
        cmbOwnerN->setListBoxHeight(Twips::FromPixelsY(builder->height() - top) - 300);
        cmbOwnerN->raise();
    });
    // While locked the tab stays, so that the list and the kind of its entries agree.
    connect(TabStrip1, &QTabBar::currentChanged, this, [this](int i) {
        if (m_locked && i != m_tab) {
            const QSignalBlocker block(TabStrip1);
            TabStrip1->setCurrentIndex(m_tab);
        }
    });
    connect(TabStrip1, &QTabBar::tabBarClicked, this, [this](int i) {
        if (m_locked)
            return;
        if (i >= 0 && i != TabStrip1->currentIndex()) {
            const QSignalBlocker block(TabStrip1);
            TabStrip1->setCurrentIndex(i);
        }
        TabClick();
    });
    connect(Toolbar2, &KeyedToolbar::ButtonClick, this, [this](const QString& key) {
        if (key == QLatin1String("filter"))
            FilterCommand();
        else if (key == QLatin1String("refresh"))
            LoadObjectList();
    });
    connect(ListView1, &BuilderDragList::OLEStartDrag, this, [this] { emit ObjectDragStarted(SelectedName()); });
    connect(ListView1, &BuilderDragList::OLECompleteDrag, this, [this] { emit ObjectDragEnded(); });
    Arrange();
}

SchemaBrowser::~SchemaBrowser() = default;

QString SchemaBrowser::FavoritesKey()
{
    return QStringLiteral("Software\\tvk\\favorites");
}

int SchemaBrowser::SelectedTab() const
{
    return TabStrip1->currentIndex() + 1;
}

void SchemaBrowser::SetSelectedTab(int tab)
{
    const QSignalBlocker block(TabStrip1);
    TabStrip1->setCurrentIndex(tab - 1);
}

QString SchemaBrowser::SelectedTabKey() const
{
    return TabStrip1->tabText(TabStrip1->currentIndex());
}

QString SchemaBrowser::Owner() const
{
    return cmbOwnerN->Text();
}

QString SchemaBrowser::SelectedName() const
{
    const QTreeWidgetItem* item = ListView1->currentItem();
    return item ? item->text(0) : QString();
}

QStringList SchemaBrowser::ObjectNames() const
{
    QStringList out;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        out << ListView1->topLevelItem(i)->text(0);
    return out;
}

DictionaryFetch SchemaBrowser::Fetch(const QString& sql, const DictionaryFetch::Binds& binds)
{
    // the builder that holds the browser takes no input while it waits
    DictionaryFetch f = DictionaryFetch::Run(*m_worker, oraDatabase, sql, binds, parentWidget() ? parentWidget() : this);
    if (f.ok && keepDynaset)
        *keepDynaset = f.dynaset;
    if (f.ran && !f.ok)
        Dialogs::Get().MsgBox(f.error, Mb::OKOnly, QString(), this);
    return f;
}

void SchemaBrowser::LoadOwnerList()
{
    const WaitCursor wait;
    const DictionaryFetch f = Fetch(SchemaQueries::OwnerList(), {});
    if (!f.ok)
        return;
    cmbOwnerN->Clear();
    cmbOwnerN->AddItem(QStringLiteral("PUBLIC"));
    for (const QString& u : f.values)
        cmbOwnerN->AddItem(u);
    const QString me = username.trimmed().toUpper();
    for (int i = 1; i < cmbOwnerN->ListCount(); ++i) {
        if (cmbOwnerN->list(i) == me) {
            cmbOwnerN->setListIndex(i);
            break;
        }
    }
}

void SchemaBrowser::LoadObjectList()
{
    const WaitCursor wait;
    const QString key = SelectedTabKey();
    const QString pattern = QLatin1Char('%') + txtFilter + QLatin1Char('%');
    const DictionaryFetch f = Fetch(SchemaQueries::ObjectList(key), {{QStringLiteral("owner"), Owner()},
                                                                      {QStringLiteral("object_name"), pattern},
                                                                      {QStringLiteral("otype"), key}});
    if (!f.ok)
        return;
    const QIcon icon = Icon("ilucObjLv", key);
    QList<QTreeWidgetItem*> items;
    items.reserve(f.values.size());
    for (const QString& name : f.values) {
        auto* item = new QTreeWidgetItem(QStringList{name});
        item->setIcon(0, icon);
        items << item;
    }
    ListView1->setUpdatesEnabled(false);
    ListView1->clear();
    ListView1->setColumnWidth(0, Twips::ToPixelsX(5000));
    ListView1->addTopLevelItems(items);
    if (!items.isEmpty())
        ListView1->setCurrentItem(items.first());
    ListView1->setUpdatesEnabled(true);
}

void SchemaBrowser::FilterCommand()
{
    bool ok = false;
    const QString answer = Dialogs::Get().InputBox(
        QStringLiteral("Search for ") + TabStrip1->tabText(TabStrip1->currentIndex()) +
            QStringLiteral(" with name containing:"),
        QStringLiteral("OWNER:") + Owner(), QString(), &ok, this);
    txtFilter = ok ? answer : QString();
    LoadObjectList();
    txtFilter.clear();
}

void SchemaBrowser::TabClick()
{
    // The host's query runs on this session: it keeps the lock and no query is sent meanwhile.
    if (m_locked)
        return;
    m_tab = TabStrip1->currentIndex();
    cmbOwnerN->setLocked(false);
    LoadObjectList();
}

void SchemaBrowser::SetLocked(bool locked)
{
    m_locked = locked;
    cmbOwnerN->setLocked(locked);
}

void SchemaBrowser::LoadFavorites()
{
    RegistryStore& reg = RegistryStore::Instance();
    if (!reg.KeyExists(FavoritesKey()))
        return;
    for (const QString& name : reg.ValueNames(FavoritesKey())) {
        if (name.size() > 255)
            continue;
        msFlexFav.append({name, reg.Value(FavoritesKey(), name)});
    }
}

void SchemaBrowser::SaveFavorites()
{
    RegistryStore& reg = RegistryStore::Instance();
    reg.DeleteTree(FavoritesKey());
    for (const auto& f : msFlexFav)
        reg.SetValue(FavoritesKey(), f.first, f.second);
}

bool SchemaBrowser::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        if (w == Toolbar2 || w->parentWidget() == Toolbar2)
            if (MainWindowHost* host = MainWindowHost::Get()) {
                const QPoint p = w->mapTo(Toolbar2, static_cast<QMouseEvent*>(event)->position().toPoint());
                host->MouseMove(Toolbar2, p.x(), p.y());
            }
    }
    return QWidget::eventFilter(watched, event);
}

int SchemaBrowser::TabBarHeight() const
{
    return TabStrip1->sizeHint().height();
}

void SchemaBrowser::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Arrange();
}

void SchemaBrowser::Arrange()
{
    // the tab strip's client area holds the owner list, the toolbar and the object list
    const int w = width();
    // the kinds' pictures go when the captions would not fit beside them
    for (int i = 0; i < TabStrip1->count(); ++i)
        TabStrip1->setTabIcon(i, Icon("ilucObjTab", TabStrip1->tabText(i)));
    if (TabStrip1->sizeHint().width() > w)
        for (int i = 0; i < TabStrip1->count(); ++i)
            TabStrip1->setTabIcon(i, QIcon());
    const int tabH = TabBarHeight();
    TabStrip1->setGeometry(0, 0, w, tabH);
    const int ddH = cmbOwnerN->sizeHint().height();
    cmbOwnerN->setGeometry(0, tabH + 2, w, ddH);
    const int tbH = Toolbar2->sizeHint().height();
    Toolbar2->setGeometry(0, cmbOwnerN->y() + ddH, w, tbH);
    const int top = Toolbar2->y() + tbH;
    ListView1->setGeometry(0, top, w, qMax(0, height() - top));
}
