#include "monitor/views/ucASHTop.h"

#include "common/BindParameters.h"
#include "common/ImageLists.h"
#include "companion/RptCommon.h"
#include "controls/flexgrid/FlexGrid.h"
#include "controls/shared/KeyedToolbar.h"
#include "monitor/MonitorFonts.h"
#include "monitor/MonitorFormat.h"
#include "monitor/bars/ucHMBar.h"
#include "monitor/shell/frmRunSQL.h"
#include "monitor/views/BarListFill.h"
#include "monitor/views/MonitorViewParts.h"
#include "monitor/views/frmTime.h"
#include "ora/OraDynaset.h"
#include "ora/OraField.h"
#include "ora/OraFields.h"
#include "ora/core/OraValue.h"
#include "platform/Dialogs.h"
#include "platform/LocaleInfo.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"

#include <QAction>
#include <QFontMetrics>
#include <QLabel>
#include <QTabBar>
#include <QToolButton>

namespace {

int TopX(int twips) { return Twips::ToPixelsX(twips); }
int TopY(int twips) { return Twips::ToPixelsY(twips); }

struct TopWindow {
    const char *text, *key, *tag;
};
const TopWindow kWindows[] = {{"Last 10 sec", "t10", "10"},     {"Last 30 sec", "t30", "30"},   {"Last 1 min", "t60", "60"},
                           {"Last 5 mins", "t300", "300"},   {"Last 15 mins", "t900", "900"}, {"Last 60 mins", "t3600", "3600"},
                           {"Custom", "tCustom", "-1"}};

const char* const kWindowTag = "Tag";

QIcon TopPicture(const char* key) { return QIcon(ImageLists::Paint(QLatin1String(key), QSize(16, 16))); }

} // namespace

ucASHTop::ucASHTop(frmRunSQL& run, QWidget* parent) : QWidget(parent), m_run(run)
{
    setObjectName(QStringLiteral("ucASHTop"));
    setAutoFillBackground(true);
    setFont(MonitorFonts::Arial(8.25));

    Toolbar1 = MonitorViewParts::RefreshToolbar(this, true);
    QToolButton* refresh = Toolbar1->Button(QStringLiteral("refresh"));
    refresh->setText(QStringLiteral("Last 1 min"));
    refresh->setProperty(kWindowTag, QStringLiteral("60"));
    for (const TopWindow& tw : kWindows)
        Toolbar1->AddMenuItem(QStringLiteral("refresh"), QLatin1String(tw.text), QLatin1String(tw.key));
    connect(Toolbar1, &KeyedToolbar::ButtonClick, this, [this](const QString&) { LoadSelected(); });
    connect(Toolbar1, &KeyedToolbar::ButtonMenuClick, this,
            [this](const QString&, QAction* item) { ChooseWindow(item->data().toString()); });

    Toolbar2 = new KeyedToolbar(this);
    Toolbar2->setObjectName(QStringLiteral("Toolbar2"));
    Toolbar2->AddButton(QStringLiteral("backward"), TopPicture("PREV"), QStringLiteral("Backward"));
    Toolbar2->AddButton(QStringLiteral("forward"), TopPicture("NEXT"), QStringLiteral("Forward"));
    Toolbar2->Button(QStringLiteral("backward"))->setEnabled(false);
    Toolbar2->Button(QStringLiteral("forward"))->setEnabled(false);
    connect(Toolbar2, &KeyedToolbar::ButtonClick, this, [this](const QString& key) { Navigate(key); });

    Toolbar3 = MonitorViewParts::HelpToolbar(this, QStringLiteral("qv_sesshist.html"));
    Toolbar3->setObjectName(QStringLiteral("Toolbar3"));

    lbTime = new QLabel(this);
    lbTime->setObjectName(QStringLiteral("lbTime"));
    lbTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    TabStrip1 = MonitorViewParts::TabStrip(this);
    for (const AshTopList::Tab& t : AshTopList::Tabs()) {
        const int i = TabStrip1->addTab(t.caption);
        TabStrip1->setTabData(i, t.key);
    }
    TabStrip1->setCurrentIndex(0);
    MonitorViewParts::SetTabIcons(TabStrip1);
    connect(TabStrip1, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index < 0 || !TabStrip1->isEnabled())
            return;
        TabStrip1->setCurrentIndex(index);
        LoadSelected();
    });

    picNav = new QWidget(this);
    picNav->setObjectName(QStringLiteral("picNav"));
    picNav->setAutoFillBackground(true);
    QPalette navy = picNav->palette();
    navy.setColor(QPalette::Window, QColor(0, 0, 128));
    picNav->setPalette(navy);
    lbNav = new QLabel(QStringLiteral(">>"), picNav);
    lbNav->setObjectName(QStringLiteral("lbNav"));
    QFont bold = MonitorFonts::Arial(8.25);
    bold.setBold(true);
    lbNav->setFont(bold);
    lbNav->setStyleSheet(QStringLiteral("color: white;"));

    ucHMBar1 = new ucHMBar(this);
    ucHMBar1->setObjectName(QStringLiteral("ucHMBar1"));
    ucHMBar1->GetFlex()->setBackColorFixed(0x800000); // navy (0, 0, 128)
    ucHMBar1->GetFlex()->setForeColorFixed(0xFFFFFF);
    connect(ucHMBar1, &ucHMBar::myClick, this, &ucASHTop::RowClick);
    connect(ucHMBar1, &ucHMBar::MenuClick, this, &ucASHTop::DrillDown);
    Layout();
}

void ucASHTop::EnableObjects(bool enable)
{
    Toolbar1->setEnabled(enable);
    Toolbar2->setEnabled(enable);
    TabStrip1->setEnabled(enable);
    ucHMBar1->EnableObjects(enable);
}

QString ucASHTop::SelectedKey() const { return TabStrip1->tabData(TabStrip1->currentIndex()).toString(); }

void ucASHTop::SelectTab(const QString& key)
{
    for (int i = 0; i < TabStrip1->count(); ++i)
        if (TabStrip1->tabData(i).toString() == key) {
            TabStrip1->setCurrentIndex(i);
            LoadSelected();
            return;
        }
}

frmTime* ucASHTop::TimeDialog()
{
    if (!m_time)
        m_time = new frmTime(this);
    return m_time;
}

void ucASHTop::Bind(const AshTopList::Binds& binds)
{
    for (const auto& b : binds)
        RebindParameter(m_run.SQLoraDatabase, b.first, OraValue(b.second), 1);
}

void ucASHTop::LoadSelected()
{
    emit TabClick();
    MonitorViewParts::SetTabIcons(TabStrip1);
    MonitorViewParts::Greyed greyed;
    const QString key = SelectedKey();
    if (Toolbar1->Button(QStringLiteral("refresh"))->property(kWindowTag).toString() != QLatin1String("-1")) {
        const OraDynasetPtr rows = MonitorViewParts::Open(m_run, m_list.WindowStatement(), this);
        if (!rows)
            return;
        if (!rows->IsEOF()) {
            m_startText = GetFieldString(rows, 0);
            m_endText = GetFieldString(rows, 1);
        }
        m_run.SQLsqldynaset.reset();
    }
    lbTime->setText(QStringLiteral("Time: ") + m_startText + QStringLiteral(" - ") + m_endText);
    Bind({{QStringLiteral("sdate"), m_startText}, {QStringLiteral("edate"), m_endText}});
    m_list.StartLoad(key);
    Toolbar2->Button(QStringLiteral("backward"))->setEnabled(m_list.BackEnabled());
    Toolbar2->Button(QStringLiteral("forward"))->setEnabled(m_list.ForwardEnabled());
    AshTopList::Binds binds;
    const QString drill = m_list.BuildDrillFilter(QStringLiteral("lv"), QStringLiteral("ls"), binds);
    Bind(binds);
    if (const AshTopList::Tab* tab = AshTopList::TabOf(key))
        LoadTopList(AshTopList::TabStatement(key, drill), *tab);
    ShowDrillPath();
    m_list.EndLoad();
    Layout();
}

void ucASHTop::LoadTopList(const QString& sql, const AshTopList::Tab& tab)
{
    WaitCursor wait;
    const OraDynasetPtr rows = MonitorViewParts::Open(m_run, sql, this);
    if (!rows)
        return;
    FlexGrid* grid = ucHMBar1->GetFlex();
    try {
        const int n = rows->Fields().Count();
        const int count = int(rows->RecordCount());
        ucHMBar1->ResetValue();
        ucHMBar1->bColumn = n;
        ucHMBar1->SetNumBar(count, 1);
        ucHMBar1->SetLabel(QString());
        ucHMBar1->SetBarName(0, QStringLiteral("Wait"), 0xFF0000); // blue (0, 0, 255)
        ucHMBar1->gShowMenu = true;
        ucHMBar1->DisableMenuItem(tab.key);
        ucHMBar1->gFirstSortColumn = n;
        grid->setRedraw(false);
        grid->setRows(count + 1);
        grid->setCols(n + 2);
        BarListFill::SetColumns(*ucHMBar1, *grid, tab.widths.mid(0, n + 1), tab.alignments.mid(0, n + 1));
        BarListFill::SetHeader(*grid, *rows);
        int r = 0;
        for (rows->MoveFirst(); !rows->IsEOF(); rows->MoveNext()) {
            ++r;
            grid->setTextMatrix(r, 0, QString::number(r));
            for (int c = 0; c < n; ++c)
                grid->setTextMatrix(r, c + 1, GetFieldString(rows, c));
            const double share = MonitorFormat::RoundHalfEven(rows->Fields()[n - 2].Value().ToDouble(), 2);
            grid->setTextMatrix(r, n - 1, GroupingLocale().toString(share, 'f', 2));
            ucHMBar1->SetBarValue(r, {rows->Fields()[n - 1].Value().ToDouble()});
            grid->setRowData(r, 0);
        }
        BarListFill::Show(*ucHMBar1, *grid);
    } catch (const std::exception& e) {
        BarListFill::Fail(*grid, e, this);
    }
    m_run.SQLsqldynaset.reset();
}

void ucASHTop::ShowDrillPath()
{
    m_path = m_list.PathText(SelectedKey());
    const QFontMetrics metrics(lbNav->font());
    lbNav->setText(AshTopList::FitPath(m_path, lbNav->width(), [&](const QString& t) { return metrics.horizontalAdvance(t); }));
}

void ucASHTop::DrillDown(const QString& key)
{
    FlexGrid* grid = ucHMBar1->GetFlex();
    const int row = grid->Row();
    if (row < 1 || row >= grid->Rows())
        return;
    if (!m_list.DrillDown(SelectedKey(), grid->TextMatrix(row, 1), grid->TextMatrix(row, 2))) {
        Dialogs::Get().MsgBox(QStringLiteral("Too many drilldown"), Mb::OKOnly, QString(), this);
        return;
    }
    SelectTab(key);
}

void ucASHTop::Navigate(const QString& key)
{
    QString tab;
    if (key == QLatin1String("backward"))
        tab = m_list.Back();
    else if (key == QLatin1String("forward"))
        tab = m_list.Forward();
    if (!tab.isEmpty())
        SelectTab(tab);
}

void ucASHTop::ChooseWindow(const QString& key)
{
    for (const TopWindow& tw : kWindows) {
        if (key != QLatin1String(tw.key))
            continue;
        const QString tag = QLatin1String(tw.tag);
        if (tag == QLatin1String("-1")) {
            frmTime* dialog = TimeDialog();
            if (dialog->Show() == 0)
                return;
            m_startText = dialog->gStarttime;
            m_endText = dialog->gEndTime;
        } else {
            m_list.ChooseWindow(tag);
        }
        QToolButton* b = Toolbar1->Button(QStringLiteral("refresh"));
        b->setText(QLatin1String(tw.text));
        b->setProperty(kWindowTag, tag);
        Layout();
        LoadSelected();
        return;
    }
}

void ucASHTop::RowClick(int row, int col)
{
    FlexGrid* grid = ucHMBar1->GetFlex();
    if (grid->Rows() <= 1 || !Toolbar1->isEnabled())
        return;
    const int current = grid->Row();
    if (current < 1 || current >= grid->Rows())
        return;
    gTabKey = SelectedKey();
    AshTopList::Binds binds;
    gClickCond = m_list.ClickCondition(gTabKey, grid->TextMatrix(current, 1), grid->TextMatrix(current, 2), m_startText, m_endText,
                                       binds, gSQLID);
    Bind(binds);
    emit myClick(row, col);
}

void ucASHTop::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Layout();
}

void ucASHTop::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    Layout();
}

void ucASHTop::Layout()
{
    const QSize one = Toolbar1->sizeHint();
    Toolbar1->setGeometry(0, 0, one.width(), one.height());
    const QSize two = Toolbar2->sizeHint();
    Toolbar2->setGeometry(Toolbar1->geometry().right() + 1 + TopX(20), 0, two.width(), two.height());
    const QSize three = Toolbar3->sizeHint();
    Toolbar3->setGeometry(width() - three.width(), 0, three.width(), three.height());
    const int timeLeft = Toolbar2->geometry().right() + 1 + TopX(60);
    lbTime->setGeometry(timeLeft, TopY(60), qMax(0, Toolbar3->x() - TopX(60) - timeLeft), qMax(lbTime->sizeHint().height(), one.height() - 2 * TopY(60)));
    const int tabTop = one.height() + TopY(20);
    const int tabHeight = TabStrip1->sizeHint().height();
    TabStrip1->setGeometry(0, tabTop, width(), tabHeight);
    const int navTop = tabTop + tabHeight;
    const int navHeight = lbNav->sizeHint().height() + TopY(40);
    picNav->setGeometry(0, navTop, width(), navHeight);
    lbNav->setGeometry(TopX(20), TopY(10), qMax(0, picNav->width() - TopX(40)), navHeight - TopY(20));
    if (!m_path.isEmpty()) {
        const QFontMetrics metrics(lbNav->font());
        lbNav->setText(AshTopList::FitPath(m_path, lbNav->width(), [&](const QString& t) { return metrics.horizontalAdvance(t); }));
    }
    const int listTop = navTop + navHeight + TopY(20);
    ucHMBar1->setGeometry(0, listTop, width(), qMax(0, height() - TopY(20) - listTop));
}
