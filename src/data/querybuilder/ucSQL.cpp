#include "data/querybuilder/ucSQL.h"

#include "common/ColorThemes.h"
#include "controls/editor/rtCM.h"
#include "controls/shared/EditGridModel.h"
#include "controls/shared/KeyedToolbar.h"
#include "controls/shared/ucDropdown.h"
#include "controls/shared/ucEditGrid.h"
#include "data/querybuilder/QuerySql.h"
#include "platform/Dialogs.h"
#include "platform/IconRegistry.h"
#include "platform/Twips.h"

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
    BuildToolbar();

    ucDropdown1 = new ucDropdown(this);
    ucDropdown1->setObjectName(QStringLiteral("ucDropdown1"));
    ucDropdown1->SetToolTipText(QStringLiteral("Recent Queries"));
    ucDropdown1->setBold(true);
    // Recent queries come with the query files; until then the drop-down stays out of sight.
    ucDropdown1->hide();

    browserArea = new QWidget(this);
    browserArea->setObjectName(QStringLiteral("browserArea"));
    picOuter = new QWidget(this);
    picOuter->setObjectName(QStringLiteral("picOuter"));
    picOuter->setAutoFillBackground(true);
    BuildClauseGrids();
}

ucSQL::~ucSQL() = default;

void ucSQL::Register()
{
    Creator() = [](QWidget* parent, bool master) -> QueryBuilderPane* {
        // Master-detail queries come later; the host then says the builder is not available.
        if (master)
            return nullptr;
        return new ucSQL(parent);
    };
}

void ucSQL::BuildToolbar()
{
    Toolbar1 = new KeyedToolbar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    IconRegistry& icons = IconRegistry::Instance();
    auto add = [&](const char* key, const char* tip, const char* image, bool check, bool pressed) {
        QToolButton* b = Toolbar1->AddButton(QLatin1String(key), icons.Icon(kImages, QLatin1String(image)),
                                             QLatin1String(tip));
        b->setCheckable(check);
        b->setChecked(pressed);
    };
    add("new", "New Query", "NEW", false, false);
    add("open", "Open", "OPEN", false, false);
    add("save", "Save", "SAVE", false, false);
    add("saveas", "Save As", "SAVEAS", false, false);
    // Query files come with the next part of the builder.
    for (const char* k : {"open", "save", "saveas"})
        Toolbar1->SetButtonVisible(QLatin1String(k), false);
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
    txtZone = new QLineEdit(Toolbar1);
    txtZone->setObjectName(QStringLiteral("txtZone"));
    txtZone->setReadOnly(true);
    txtZone->setFrame(false);
    txtZone->setFixedWidth(Twips::ToPixelsX(950));
    Toolbar1->addWidget(txtZone);
    connect(Toolbar1, &KeyedToolbar::ButtonClick, this, &ucSQL::ToolbarClick);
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
        connect(g, &ucEditGrid::OLEDragDrop, this, [this, i](const QMimeData*, int&, int, int, double, double) {
            DropOnGrid(i, {});
        });
        ucEdit[i] = g;
    }
    picTitle[0]->raise();
    ucEdit[0]->raise();
}

bool ucSQL::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
        for (int i = 0; i < QueryModel::GridCount; ++i)
            if (watched == imgClear[i]) {
                ClearGrid(i);
                return true;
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
    } else if (key == QLatin1String("bind")) {
        SetUseBindVariables(Toolbar1->Button(key)->isChecked());
    } else if (key == QLatin1String("clearcond")) {
        ClearFilter();
    } else if (key == QLatin1String("run")) {
        emit ExecutSQL();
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
    // Master-detail mode arrives with its generator; the factory declines it until then.
    throw std::runtime_error("Master-detail queries are not available.");
}

void ucSQL::LoadSchema() {}

void ucSQL::NewQuery(bool force)
{
    if (!force && Dialogs::Get().MsgBox(QStringLiteral("New Query ?"), Mb::YesNo, kTitle, this) != Mb::Yes)
        return;
    m_model.NewQuery();
    gFileName.clear();
    ucDropdown1->setText(QString());
    ucDropdown1->SetToolTipText(QStringLiteral("Recent Queries"));
    emit LinksChanged();
}

QString ucSQL::GetSQL(bool lineBreaks) { return GetSQLNormal(lineBreaks); }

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

void ucSQL::LockObjects(bool lock) { gLocked = lock; }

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
    if (gDragTableIndex < 0)
        return;
    SelectClauseTab(m_model.AddColumnsToGrid(grid, gDragTableIndex, items));
    gDragTableIndex = -1;
    for (ucEditGrid* g : ucEdit)
        g->OLEDropEnable(0);
}

void ucSQL::AddAllToDisplay(int box)
{
    m_model.AddAllToDisplay(box < 0 ? gDragTableIndex : box);
    SelectClauseTab(1);
}

void ucSQL::RemoveDisplayRows(int box) { m_model.RemoveTableRows(box, false); }

void ucSQL::AskCloseTable(int box)
{
    const QueryBox* b = m_model.Box(box);
    if (!b)
        return;
    if (Dialogs::Get().MsgBox(QStringLiteral("Close  ") + b->alias + QStringLiteral(" ?"), Mb::YesNo, QString(), this) ==
        Mb::Yes)
        CloseTable(box);
}

void ucSQL::CloseTable(int box)
{
    m_model.CloseTable(box);
    emit LinksChanged();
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
        picOuter->raise();
        if (rtbSQL)
            rtbSQL->hide();
        picOuter->setVisible(true);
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

void ucSQL::InitSpace()
{
    m_splitLeft = 2500;
    m_splitRight = 0;
    Arrange();
}

QList<QWidget*> ucSQL::GetControls() const { return ColorThemes::GetControls(const_cast<ucSQL*>(this)); }

void ucSQL::ClearObjects()
{
    m_model.NewQuery();
    oraDatabase.reset();
    sqldynaset.reset();
}

void ucSQL::showEvent(QShowEvent* e)
{
    QueryBuilderPane::showEvent(e);
    ShowSQLText(false);
    m_splitLeft = 2500;
    m_splitRight = 0;
    for (int i = 0; i < QueryModel::GridCount; ++i) {
        imgUp[i]->setVisible(!showTab);
        imgDown[i]->setVisible(!showTab);
    }
    TabStrip2->setVisible(showTab);
    if (showTab)
        SelectClauseTab(SelectedClauseTab());
    Arrange();
}

void ucSQL::resizeEvent(QResizeEvent* e)
{
    QueryBuilderPane::resizeEvent(e);
    Arrange();
}

void ucSQL::Arrange()
{
    using namespace Twips;
    const int W = width(), H = height();
    const int left = ToPixelsX(m_splitLeft);
    const int right = m_splitRight > 0 ? ToPixelsX(m_splitRight) : W * 3 / 4;
    const int bar = ToPixelsX(75);
    browserArea->setGeometry(0, 0, std::max(0, left), H);
    const int tbH = Toolbar1->sizeHint().height();
    Toolbar1->setGeometry(left + bar, 0, std::max(0, right - left - bar), tbH);
    picOuter->setGeometry(left + bar, tbH, std::max(0, right - left - bar), std::max(0, H - tbH));
    if (rtbSQL)
        rtbSQL->setGeometry(picOuter->geometry());
    const int x = right + bar, w = std::max(0, W - x);
    const int tabH = TabStrip2->sizeHint().height();
    TabStrip2->setGeometry(x, 0, w, tabH);
    const int titleH = ToPixelsY(315);
    for (int i = 0; i < QueryModel::GridCount; ++i) {
        picTitle[i]->setGeometry(x, tabH, w, titleH);
        ucEdit[i]->setGeometry(x, tabH + titleH, w, std::max(0, H - tabH - titleH));
    }
}
