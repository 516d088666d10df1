#include "data/querybuilder/ucSQL.h"

#include "common/ColorThemes.h"
#include "common/ImageLists.h"
#include "common/MainWindowHost.h"
#include "controls/editor/rtCM.h"
#include "controls/shared/EditGridModel.h"
#include "controls/shared/KeyedToolbar.h"
#include "controls/shared/ucDropdown.h"
#include "controls/shared/ucEditGrid.h"
#include "data/querybuilder/BuilderDragList.h"
#include "data/querybuilder/frmFunBrowse.h"
#include "data/querybuilder/QueryFile.h"
#include "data/querybuilder/QueryMaster.h"
#include "data/querybuilder/QuerySql.h"
#include "data/querybuilder/RecentQueries.h"
#include "data/querybuilder/SchemaBrowser.h"
#include "data/querybuilder/Workspace.h"
#include "data/querybuilder/WorkspaceCanvas.h"
#include "data/querybuilder/ucTable.h"
#include "platform/Dialogs.h"
#include "platform/IconRegistry.h"
#include "platform/TextCodec.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"

#include <QFile>
#include <QFileInfo>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabBar>
#include <QToolButton>

#include <stdexcept>

namespace {
const QString kTitle = QStringLiteral("Query Builder");
const QString kImages = QStringLiteral("ilSQlToolbar");

void ShowError(const std::exception& e, QWidget* parent)
{
    Dialogs::Get().MsgBox(QString::fromUtf8(e.what()), Mb::OKOnly, QString(), parent);
}
} // namespace

ucSQL::ucSQL(QWidget* parent) : QueryBuilderPane(parent)
{
    setObjectName(QStringLiteral("ucSQL"));
    showTab = true;
    ImageLists::Register();
    BuildToolbar();

    ucDropdown1 = new ucDropdown(this);
    ucDropdown1->setObjectName(QStringLiteral("ucDropdown1"));
    ucDropdown1->SetToolTipText(QStringLiteral("Recent Queries"));
    ucDropdown1->setBold(true);
    connect(ucDropdown1, &ucDropdown::BeforeShowList, this, &ucSQL::LoadRecentQueries);
    connect(ucDropdown1, &ucDropdown::GetListHeight, this, [this] {
        ucDropdown1->setListBoxHeight(Twips::FromPixelsY(height()) - Twips::FromPixelsY(ucDropdown1->y()) - 300);
        ucDropdown1->raise();
    });
    connect(ucDropdown1, &ucDropdown::BeforeSelect, this, &ucSQL::RecentSelect, Qt::DirectConnection);
    connect(ucDropdown1, &ucDropdown::Click, this, [this] {
        const QString path = GetRecentQueryFile(ucDropdown1->ListIndex());
        if (!path.isEmpty())
            OpenQuery(path);
    });

    browser = new SchemaBrowser(this);
    browser->setObjectName(QStringLiteral("SchemaBrowser"));
    browser->keepDynaset = &sqldynaset;
    workspace = new Workspace(m_model, browser, this);
    workspace->setObjectName(QStringLiteral("Workspace"));
    connect(workspace, &Workspace::DisplayRowsAdded, this, [this] { SelectClauseTab(1); });
    workspace->setGridDropMode = [this](int mode) {
        for (ucEditGrid* g : ucEdit)
            if (g)
                g->OLEDropEnable(mode);
    };
    // The zone text stands in the toolbar's last place.
    m_zone = workspace->txtZone;
    m_zone->setFixedWidth(
        std::max(Twips::ToPixelsX(950), m_zone->fontMetrics().horizontalAdvance(QStringLiteral("Zone:(10,10)")) + 12));
    Toolbar1->addWidget(m_zone);
    for (QWidget** bar : {&Picture1, &Picture2}) {
        *bar = new QWidget(this);
        (*bar)->setObjectName(bar == &Picture1 ? QStringLiteral("Picture1") : QStringLiteral("Picture2"));
        (*bar)->setCursor(Qt::SizeHorCursor);
        (*bar)->setAutoFillBackground(true);
        (*bar)->installEventFilter(this);
    }
    BuildClauseGrids();
    DefaultSplitters();
    browser->LoadFavorites();
}

ucSQL::~ucSQL() = default;

void ucSQL::Register()
{
    Creator() = [](QWidget* parent, bool master) -> QueryBuilderPane* {
        auto* b = new ucSQL(parent);
        if (master)
            b->InitMasterDetails();
        return b;
    };
}

void ucSQL::BuildToolbar()
{
    Toolbar1 = new KeyedToolbar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    IconRegistry& icons = IconRegistry::Instance();
    auto add = [&](const char* key, const char* tip, const char* image, bool check, bool pressed) {
        const QIcon icon = icons.Icon(kImages, QLatin1String(image));
        QToolButton* b = Toolbar1->AddButton(QLatin1String(key), icon, QLatin1String(tip));
        // Without its image a button still says what it does.
        b->setText(QLatin1String(tip));
        b->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
        b->setCheckable(check);
        b->setChecked(pressed);
    };
    add("new", "New Query", "NEW", false, false);
    add("open", "Open", "OPEN", false, false);
    add("save", "Save", "SAVE", false, false);
    add("saveas", "Save As", "SAVEAS", false, false);
    Toolbar1->addSeparator();
    add("sqltext", "Show SQL", "showsql", true, false);
    add("sqltable", "Show Diagram", "sqltable", true, true);
    Toolbar1->addSeparator();
    add("bind", "Using bind variables in the query", "BIND", true, true);
    add("master", "Master-Details View", "MASTER", true, false);
    Toolbar1->SetButtonVisible(QStringLiteral("master"), false);
    m_sepMaster = Toolbar1->addSeparator();
    add("clearcond", "Clear All Conditions", "clearcond", false, false);
    Toolbar1->addSeparator();
    connect(Toolbar1, &KeyedToolbar::ButtonClick, this, &ucSQL::ToolbarClick);
    Toolbar1->setMouseTracking(true);
    Toolbar1->installEventFilter(this);
    for (QToolButton* b : Toolbar1->findChildren<QToolButton*>()) {
        b->setMouseTracking(true);
        b->installEventFilter(this);
    }
}

void ucSQL::BuildClauseGrids()
{
    TabStrip2 = new QTabBar(this);
    TabStrip2->setObjectName(QStringLiteral("TabStrip2"));
    TabStrip2->setExpanding(false);
    for (int i = 0; i < QueryModel::GridCount; ++i)
        TabStrip2->addTab(QueryModel::TabCaption(i));
    connect(TabStrip2, &QTabBar::currentChanged, this, [this](int index) { SelectClauseTab(index + 1); });

    for (int i = 0; i < QueryModel::GridCount; ++i) {
        const QString n = QString::number(i);
        QWidget* bar = new QWidget(this);
        bar->setObjectName(QStringLiteral("picTitle") + n);
        bar->setAutoFillBackground(true);
        auto* row = new QHBoxLayout(bar);
        row->setContentsMargins(4, 1, 4, 1);
        lbTitle[i] = new QLabel(QueryModel::GridTitle(i), bar);
        lbTitle[i]->setObjectName(QStringLiteral("lbTitle") + n);
        QFont f = lbTitle[i]->font();
        f.setBold(true);
        lbTitle[i]->setFont(f);
        row->addWidget(lbTitle[i], 1);
        lbTitle[i]->installEventFilter(this);
        bar->installEventFilter(this);
        auto image = [&](const char* name, const char* key, const QString& tip) {
            auto* l = new QLabel(bar);
            l->setObjectName(QLatin1String(name) + n);
            l->setPixmap(IconRegistry::Instance().Icon(kImages, QLatin1String(key)).pixmap(16, 16));
            l->setToolTip(tip);
            l->setCursor(Qt::PointingHandCursor);
            l->installEventFilter(this);
            row->addWidget(l);
            return l;
        };
        imgUp[i] = image("imgUp", "FIRST", QString());
        imgDown[i] = image("imgDown", "LAST", QString());
        imgClear[i] = image("imgClear", "clearcond", QStringLiteral("Remove all ") + QueryModel::GridTitle(i));
        picTitle[i] = bar;

        ucEditGrid* g = new ucEditGrid(this);
        g->setObjectName(QStringLiteral("ucEdit") + n);
        g->AddBuilderMenu();
        g->AllowRowMove = true;
        g->UseOtherBrowser = true;
        connect(g, &ucEditGrid::ClickMore, this, [this, i](int r, int c) { ClickMore(i, r, c); });
        m_model.AttachGrid(i, g->Model());
        if (i == QueryModel::Where || i == QueryModel::Having || i == QueryModel::Order) {
            g->ListCol0 = 3;
            g->ClearList(0);
            const QStringList items = i == QueryModel::Order ? QStringList{QStringLiteral("ASC"), QStringLiteral("DESC")}
                                                             : QueryModel::Operators();
            for (const QString& s : items)
                g->AddList(0, s);
        }
        connect(g, &ucEditGrid::Click, this, [this, i] { GridClick(i); });
        connect(g, &ucEditGrid::OLEDragDrop, this,
                [this, i](const QMimeData* data, int&, int, int, double, double) { DropOnGrid(i, data); });
        ucEdit[i] = g;
    }
    picTitle[0]->raise();
    ucEdit[0]->raise();
}

bool ucSQL::eventFilter(QObject* watched, QEvent* e)
{
    // The main window's status bar shows the tip of the toolbar button under the mouse.
    if (e->type() == QEvent::MouseMove && (watched == Toolbar1 || watched->parent() == Toolbar1))
        if (MainWindowHost* host = MainWindowHost::Get()) {
            const QPoint p = static_cast<QWidget*>(watched)->mapTo(
                Toolbar1, static_cast<QMouseEvent*>(e)->position().toPoint());
            host->MouseMove(Toolbar1, p.x(), p.y());
        }
    const int bar = watched == Picture1 ? 1 : watched == Picture2 ? 2 : 0;
    if (bar) {
        const BuilderLayout::Metrics m = LayoutMetrics();
        auto* me = static_cast<QMouseEvent*>(e);
        switch (e->type()) {
        case QEvent::MouseButtonPress:
            m_armed = bar;
            Grab(static_cast<QWidget*>(watched), true);
            return true;
        case QEvent::MouseButtonRelease:
            if (m_armed == bar) {
                m_armed = 0;
                Grab(static_cast<QWidget*>(watched), false);
                Arrange();
            }
            return true;
        case QEvent::MouseMove:
            if (m_armed == bar) {
                // Only the bar follows the pointer; the rest is arranged on release.
                const int x = Twips::FromPixelsX(int(me->position().x()));
                BuilderLayout::Place& p = bar == 1 ? m_layout.picture1 : m_layout.picture2;
                p.r.moveLeft(bar == 1 ? BuilderLayout::DragRightSplitter(m_layout, m, x)
                                      : BuilderLayout::DragLeftSplitter(m_layout, m, x));
                static_cast<QWidget*>(watched)->move(Twips::ToPixelsX(p.r.left()), static_cast<QWidget*>(watched)->y());
            }
            return true;
        case QEvent::MouseButtonDblClick:
            if (bar == 1)
                BuilderLayout::CollapseRight(m_layout, m);
            else
                BuilderLayout::CollapseLeft(m_layout, m);
            Arrange();
            return true;
        default:
            break;
        }
    }
    // Stacked panels: a title bar follows the pointer while the button is held on it or on its caption.
    for (int i = 1; i < QueryModel::GridCount && !showTab; ++i)
        if (watched == lbTitle[i] || watched == picTitle[i]) {
            auto* me = static_cast<QMouseEvent*>(e);
            if (e->type() == QEvent::MouseButtonPress) {
                m_titleArmed = i;
                Grab(picTitle[i], true);
                return true;
            }
            if (e->type() == QEvent::MouseButtonRelease) {
                if (m_titleArmed == i) {
                    m_titleArmed = 0;
                    Grab(picTitle[i], false);
                    Arrange();
                }
                return true;
            }
            if (e->type() == QEvent::MouseMove && m_titleArmed == i) {
                const QPoint inBar = static_cast<QWidget*>(watched)->mapTo(picTitle[i], me->position().toPoint());
                const int y = Twips::FromPixelsY(inBar.y());
                m_layout.picTitle[i].r.moveTop(BuilderLayout::DragTitle(m_layout, LayoutMetrics(), i, y));
                picTitle[i]->move(picTitle[i]->x(), Twips::ToPixelsY(m_layout.picTitle[i].r.top()));
                return true;
            }
        }
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
        for (int i = 0; i < QueryModel::GridCount; ++i) {
            if (watched == imgClear[i]) {
                ClearGrid(i);
                return true;
            }
            if (watched == imgUp[i] || watched == imgDown[i]) {
                const BuilderLayout::Metrics m = LayoutMetrics();
                if (watched == imgUp[i])
                    BuilderLayout::TitleUp(m_layout, m, i);
                else
                    BuilderLayout::TitleDown(m_layout, m, i);
                Arrange();
                return true;
            }
        }
    return QueryBuilderPane::eventFilter(watched, e);
}

void ucSQL::ToolbarClick(const QString& key)
{
    if (key == QLatin1String("new")) {
        NewQuery(false);
    } else if (key == QLatin1String("sqltext")) {
        ShowSQLText(true);
    } else if (key == QLatin1String("sqltable")) {
        ShowSQLText(false);
    } else if (key == QLatin1String("open")) {
        OpenQueryDialog();
    } else if (key == QLatin1String("save")) {
        if (gFileName.isEmpty())
            SaveQueryDialog();
        else
            SaveQuery(gFileName);
    } else if (key == QLatin1String("saveas")) {
        SaveQueryDialog();
    } else if (key == QLatin1String("bind")) {
        SetUseBindVariables(Toolbar1->Button(key)->isChecked());
    } else if (key == QLatin1String("clearcond")) {
        ClearFilter();
    } else if (key == QLatin1String("run")) {
        emit ExecutSQL();
    }
}

void ucSQL::ClickMore(int index, int row, int col)
{
    try {
        frmFunBrowse& f = frmFunBrowse::Instance();
        const bool plain = (index == QueryModel::Display && col == 3) ||
                           ((index == QueryModel::Where || index == QueryModel::Having) && col == 4);
        f.SetExpressionMode(!plain);
        f.ClearTables();
        for (int b = 1; b < m_model.BoxCount(); ++b)
            if (const QueryBox* box = m_model.Box(b); box && box->Active())
                f.AddTable(box->GetAlias(), box->columns);
        const int edited = col >= 1 ? col : 2;
        if (row < 1 || row >= m_model.Rows(index) || edited >= m_model.GridModel(index).Cols())
            throw std::runtime_error("Subscript out of range");
        f.rtb->SetText(m_model.Cell(index, row, edited));
        f.isOK = false;
        ColorThemes::SetFormColor(&f, ColorIndex, false);
        f.exec();
        if (f.isOK)
            m_model.SetCell(index, row, edited, f.rtb->Text());
    } catch (const std::exception& e) {
        Dialogs::Get().MsgBox(QString::fromUtf8(e.what()), Mb::OKOnly, QString(), this);
    }
}

void ucSQL::Grab(QWidget* bar, bool held)
{
    // A held bar stands in front, black; on release it takes its own colour again.
    if (held) {
        m_grabbedPalette = bar->palette();
        QPalette p = m_grabbedPalette;
        p.setColor(QPalette::Window, Qt::black);
        bar->setPalette(p);
        bar->setAutoFillBackground(true);
        bar->raise();
    } else {
        bar->setPalette(m_grabbedPalette);
    }
}

void ucSQL::SetUseBindVariables(bool on)
{
    m_model.useBindVariables = on;
    if (QToolButton* b = Toolbar1->Button(QStringLiteral("bind")))
        b->setChecked(on);
    if (rtbSQL)
        rtbSQL->SetText(GetSQL(true));
}

void ucSQL::InitMasterDetails()
{
    m_model.masterDetails = true;
    gRecentFile = QStringLiteral("lastmaster.idx ");
    for (int i = TabStrip2->count() - 1; i >= 0; --i)
        if (TabStrip2->tabText(i) == QueryModel::TabCaption(QueryModel::Having) ||
            TabStrip2->tabText(i) == QueryModel::TabCaption(QueryModel::Group))
            TabStrip2->removeTab(i);
    if (m_sepMaster)
        m_sepMaster->setVisible(false);
    Toolbar1->SetButtonVisible(QStringLiteral("bind"), false);
    // Binds stay off: the worksheet's runner binds only the master filters.
    SetUseBindVariables(false);
    if (QToolButton* b = Toolbar1->Button(QStringLiteral("sqltable")))
        b->setIcon(IconRegistry::Instance().Icon(kImages, QStringLiteral("MASTER")));
}

void ucSQL::LoadSchema()
{
    browser->oraDatabase = oraDatabase;
    browser->username = username;
    workspace->ColorIndex = ColorIndex;
    browser->LoadOwnerList();
    browser->LoadObjectList();
}

void ucSQL::NewQuery(bool force)
{
    if (!force && Dialogs::Get().MsgBox(QStringLiteral("New Query ?"), Mb::YesNo, kTitle, this) != Mb::Yes)
        return;
    workspace->ClearBoxes();
    m_model.NewQuery();
    workspace->RedrawLinks();
    gFileName.clear();
    ucDropdown1->setText(QString());
    ucDropdown1->SetToolTipText(QStringLiteral("Recent Queries"));
}

QString ucSQL::GetSQL(bool lineBreaks)
{
    return m_model.masterDetails ? QueryMaster::GetSQLMaster(m_model, lineBreaks) : GetSQLNormal(lineBreaks);
}

// ---------------------------------------------------------------- query files

bool ucSQL::SaveQuery(const QString& pName)
{
    const bool master = Toolbar1->Button(QStringLiteral("master")) && Toolbar1->Button(QStringLiteral("master"))->isChecked();
    const QString text = QueryFile::Write(m_model, m_model.useBindVariables, master);
    QString error;
    if (!TextCodec::WriteFileAtomic(pName, TextCodec::EncodeUtf8(text), &error)) {
        Dialogs::Get().MsgBox(error, Mb::OKOnly, QString(), this);
        return false;
    }
    gFileName = pName;
    AddRecentQuery(pName, 30);
    return true;
}

void ucSQL::OpenQuery(const QString& pName)
{
    WaitCursor wait;
    QFile f(pName);
    if (!f.open(QIODevice::ReadOnly)) {
        Dialogs::Get().MsgBox(pName + QStringLiteral(": ") + f.errorString(), Mb::OKOnly, QString(), this);
        return;
    }
    QueryModel fresh;
    const QueryFile::Result r = QueryFile::Read(TextCodec::Decode(f.readAll()), fresh);
    if (!r.ok) {
        Dialogs::Get().MsgBox(pName + QStringLiteral("\n") + r.error, Mb::OKOnly, QString(), this);
        return;
    }
    workspace->ClearBoxes();
    m_model.NewQuery();
    m_model.AssignQuery(fresh);
    ShowModel();
    if (QToolButton* b = Toolbar1->Button(QStringLiteral("master")))
        b->setChecked(r.masterPressed);
    // Also rewrites a shown SQL text.
    SetUseBindVariables(r.bindPressed && !m_model.masterDetails);
    gFileName = pName;
    AddRecentQuery(pName, 30);
}

void ucSQL::ShowModel()
{
    for (int i = 1; i < m_model.BoxCount(); ++i)
        if (const QueryBox* b = m_model.Box(i); b && b->Active())
            workspace->ShowBox(i);
    workspace->SetScrollRanges();
    workspace->RedrawLinks();
}

void ucSQL::SaveQueryDialog()
{
    const bool master = m_model.masterDetails;
    const QString path = Dialogs::Get().SaveFileName(
        master ? QStringLiteral("Save Master Detail Query As") : QStringLiteral("Save Query As"), gFileName,
        master ? QStringLiteral("Master Detail Query (*.mbr)|*.mbr") : QStringLiteral("Query (*.qbr)|*.qbr"), nullptr,
        this);
    if (path.isEmpty())
        return;
    if (QFileInfo::exists(path) &&
        Dialogs::Get().MsgBox(QStringLiteral("Overwrite ") + path + QStringLiteral(" ?"), Mb::YesNo, QString(), this) !=
            Mb::Yes)
        return;
    SaveQuery(path);
}

void ucSQL::OpenQueryDialog()
{
    const bool master = m_model.masterDetails;
    const QString path = Dialogs::Get().OpenFileName(
        master ? QStringLiteral("Open Master Detail Query") : QStringLiteral("Open Query"), QString(),
        master ? QStringLiteral("Master Detail Query (*.mbr)|*.mbr") : QStringLiteral("Query (*.qbr)|*.qbr"), nullptr,
        this);
    if (path.isEmpty())
        return;
    if (!QFileInfo::exists(path)) {
        Dialogs::Get().MsgBox(QStringLiteral("File ") + path + QStringLiteral(" not exists !"), Mb::OKOnly, QString(),
                              this);
        return;
    }
    OpenQuery(path);
}

// ---------------------------------------------------------------- recent queries

void ucSQL::AddRecentQuery(const QString& path, int maxOld)
{
    QString error;
    if (!RecentQueries(gRecentFile).AddRecentQuery(path, maxOld, &error)) {
        Dialogs::Get().MsgBox(error, Mb::OKOnly, QString(), this);
        return;
    }
    LoadRecentQueries();
    ucDropdown1->setText(RecentQueries::GetQueryDisplayName(path));
    ucDropdown1->SetToolTipText(path);
}

void ucSQL::LoadRecentQueries()
{
    QString error;
    const QStringList entries = RecentQueries(gRecentFile).Entries(&error);
    if (!error.isEmpty()) {
        Dialogs::Get().MsgBox(error, Mb::OKOnly, QString(), this);
        return;
    }
    const QString text = ucDropdown1->Text();
    ucDropdown1->Clear();
    for (const QString& e : entries)
        ucDropdown1->AddItem(RecentQueries::GetQueryDisplayName(e));
    if (!text.isEmpty())
        ucDropdown1->setText(text);
}

QString ucSQL::GetRecentQueryFile(int index)
{
    QString error;
    const QString path = RecentQueries(gRecentFile).GetRecentQueryFile(index, &error);
    if (!error.isEmpty())
        Dialogs::Get().MsgBox(error, Mb::OKOnly, QString(), this);
    return path;
}

void ucSQL::RecentSelect(bool& cancel, int index)
{
    if (Dialogs::Get().MsgBox(QStringLiteral("Open query ") + ucDropdown1->list(index) + QStringLiteral("?"), Mb::YesNo,
                              QString(), this) != Mb::Yes)
        cancel = true;
}

QString ucSQL::GetSQLNormal(bool lineBreaks) const { return QuerySql::GetSQLNormal(m_model, lineBreaks); }

void ucSQL::SetBindVariables(const OraDatabasePtr& database)
{
    try {
        m_binds.SetBindVariables(m_model, database);
    } catch (const std::exception& e) {
        ShowError(e, this);
    }
}

void ucSQL::AddMyBindVariables(const VariableAdder& addVariable)
{
    if (!addVariable)
        return;
    try {
        for (const QueryBindVariable& v : QuerySql::BindVariables(m_model))
            addVariable(v.name, v.value, QStringLiteral("String"));
    } catch (const std::exception& e) {
        ShowError(e, this);
    }
}

void ucSQL::AddBindVariables(const VariableAdder& addVariable) { AddMyBindVariables(addVariable); }

void ucSQL::LockObjects(bool lock)
{
    gLocked = lock;
    browser->SetLocked(lock);
    workspace->SetLocked(lock);
}

void ucSQL::AddCondition(const QString& column, const QString& op, const QString& value)
{
    const int grid = m_model.AddCondition(column, op, value);
    SelectClauseTab(grid + 1);
}

void ucSQL::ClearFilter() { m_model.ClearFilter(); }

void ucSQL::ClearGrid(int grid)
{
    if (grid >= 0 && grid < QueryModel::GridCount)
        m_model.ClearGrid(grid);
}

void ucSQL::GridClick(int grid)
{
    m_model.ToggleConnector(grid, ucEdit[grid]->MouseRow(), ucEdit[grid]->MouseCol());
}

void ucSQL::DropOnGrid(int grid, const QList<int>& items)
{
    const int box = workspace->DragTableIndex();
    if (box < 0)
        return;
    SelectClauseTab(m_model.AddColumnsToGrid(grid, box, items));
    workspace->SetDragMode(0);
}

void ucSQL::DropOnGrid(int grid, const QMimeData* data)
{
    if (!BuilderDragList::IsOurs(data))
        return;
    QList<int> items;
    if (ucTable* t = workspace->Box(workspace->DragTableIndex())) {
        BuilderDragList* list = t->GetListView();
        for (int i = 1; i <= list->topLevelItemCount(); ++i)
            if (list->ItemAt(i)->isSelected())
                items.append(i);
    }
    DropOnGrid(grid, items);
}

void ucSQL::SelectClauseTab(int tab)
{
    if (tab < 1 || tab > TabStrip2->count())
        return;
    if (TabStrip2->currentIndex() != tab - 1) {
        // The tab's change signal comes back here.
        TabStrip2->setCurrentIndex(tab - 1);
        return;
    }
    ucEdit[tab - 1]->setVisible(true);
    ucEdit[tab - 1]->raise();
    picTitle[tab - 1]->raise();
}

int ucSQL::SelectedClauseTab() const { return TabStrip2->currentIndex() + 1; }

void ucSQL::ShowSQLText(bool showText)
{
    if (!rtbSQL) {
        try {
            rtbSQL = new rtCM(this);
            rtbSQL->setObjectName(QStringLiteral("rtbSQL"));
            rtbSQL->raise();
            rtbSQL->SetLocked(true);
            rtbSQL->SetDisplayLeftMargin(false);
            ColorThemes::ColorEditor(rtbSQL, ColorIndex);
            Arrange();
        } catch (const std::exception& e) {
            ShowError(e, this);
        }
    }
    if (showText) {
        if (rtbSQL) {
            rtbSQL->SetText(GetSQL(true));
            rtbSQL->setVisible(true);
            rtbSQL->raise();
        }
    } else {
        workspace->raise();
        if (rtbSQL)
            rtbSQL->hide();
        workspace->setVisible(true);
    }
    Toolbar1->Button(QStringLiteral("sqltext"))->setChecked(showText);
    Toolbar1->Button(QStringLiteral("sqltable"))->setChecked(!showText);
}

void ucSQL::EnableExecute()
{
    QToolButton* run = Toolbar1->Button(QStringLiteral("run"));
    if (!run)
        throw std::runtime_error("Key not found");
    run->setVisible(true);
}

void ucSQL::DefaultSplitters()
{
    m_layout.W = Twips::FromPixelsX(width());
    m_layout.H = Twips::FromPixelsY(height());
    BuilderLayout::InitSpace(m_layout, LayoutMetrics());
}

void ucSQL::InitSpace()
{
    DefaultSplitters();
    Arrange();
}

QList<QWidget*> ucSQL::GetControls() const { return ColorThemes::GetControls(const_cast<ucSQL*>(this)); }

void ucSQL::ClearObjects()
{
    workspace->ClearBoxes();
    m_model.NewQuery();
    browser->SaveFavorites();
    oraDatabase.reset();
    sqldynaset.reset();
    browser->oraDatabase.reset();
}

void ucSQL::showEvent(QShowEvent* e)
{
    QueryBuilderPane::showEvent(e);
    ShowSQLText(false);
    DefaultSplitters();
    workspace->ColorIndex = ColorIndex;
    m_layout.showTab = showTab;
    TabStrip2->setVisible(showTab);
    for (QLabel* l : lbTitle)
        l->setCursor(showTab ? Qt::ArrowCursor : Qt::SizeVerCursor);
    if (showTab) {
        SelectClauseTab(SelectedClauseTab());
    } else {
        // Bar 3 keeps the top it was designed with; the tabbed arrangement does not keep it.
        m_layout.picTitle[3].r.moveTop(4380);
        BuilderLayout::InitStackedTops(m_layout, LayoutMetrics());
        BuilderLayout::TitleDown(m_layout, LayoutMetrics(), QueryModel::GridCount - 1);
    }
    Arrange();
}

void ucSQL::resizeEvent(QResizeEvent* e)
{
    QueryBuilderPane::resizeEvent(e);
    Arrange();
}

BuilderLayout::Metrics ucSQL::LayoutMetrics() const
{
    using namespace Twips;
    BuilderLayout::Metrics m;
    m.scrollWidth = FromPixelsX(workspace->VScroll1->sizeHint().width());
    m.toolbar1Height = FromPixelsY(Toolbar1->sizeHint().height());
    m.dropdownHeight = FromPixelsY(ucDropdown1->sizeHint().height());
    m.zoneButtonLeft = FromPixelsX(m_zone->x());
    m.lastButtonRight = FromPixelsX(m_zone->x() + m_zone->width());
    m.titleHeight = FromPixelsY(std::max(picTitle[0]->sizeHint().height(), ToPixelsY(315)));
    m.tabClientTop = FromPixelsY(TabStrip2->sizeHint().height()) + 20;
    m.tabClientLeft = 0;
    m.tabClientWidthLoss = 0;
    return m;
}

void ucSQL::Arrange()
{
    using namespace Twips;
    auto px = [](const QRect& r) {
        return QRect(ToPixelsX(r.left()), ToPixelsY(r.top()), ToPixelsX(r.width()), ToPixelsY(r.height()));
    };
    auto apply = [&](QWidget* w, const BuilderLayout::Place& p) {
        if (!w)
            return;
        w->setGeometry(px(p.r));
    };
    BuilderLayout::State& s = m_layout;
    s.W = FromPixelsX(width());
    s.H = FromPixelsY(height());
    s.showTab = showTab;
    if (s.picture1.r.left() <= 0 && s.picture2.r.left() <= 0)
        BuilderLayout::InitSpace(s, LayoutMetrics());
    BuilderLayout::Arrange(s, LayoutMetrics());
    apply(Picture1, s.picture1);
    apply(Picture2, s.picture2);
    browser->setGeometry(px(s.tabStrip1.r));
    apply(Toolbar1, s.toolbar1);
    apply(ucDropdown1, s.ucDropdown1);
    ucDropdown1->setVisible(s.ucDropdown1.visible);
    const QRect o = s.picOuter.r;
    workspace->setGeometry(px(QRect(o.left(), o.top(), o.width() + s.vScroll1.r.width(), o.height() + s.hScroll1.r.height())));
    if (rtbSQL)
        apply(rtbSQL, s.rtbSQL);
    apply(TabStrip2, s.tabStrip2);
    if (showTab)
        TabStrip2->setFixedHeight(TabStrip2->sizeHint().height());
    for (int i = 0; i < QueryModel::GridCount; ++i) {
        apply(picTitle[i], s.picTitle[i]);
        imgUp[i]->setVisible(s.imgUp[i].visible);
        imgDown[i]->setVisible(s.imgDown[i].visible);
        imgClear[i]->setVisible(s.imgClear[i].visible);
        apply(ucEdit[i], s.ucEdit[i]);
        if (!showTab)
            ucEdit[i]->setVisible(s.ucEdit[i].visible);
        for (int c = 0; c < ucEdit[i]->cols() && c < 5; ++c)
            ucEdit[i]->setColWidth(c, ToPixelsX(s.colWidth[i][c]));
        // The connector in the top-left cell must stay readable.
        if (i == QueryModel::Where || i == QueryModel::Having)
            ucEdit[i]->setColWidth(0, std::max(ToPixelsX(s.colWidth[i][0]),
                                               ucEdit[i]->fontMetrics().horizontalAdvance(QStringLiteral("AND")) + 12));
    }
}
