#include "monitor/views/ucASHGroup.h"

#include "companion/RptCommon.h"
#include "controls/flexgrid/FlexGrid.h"
#include "controls/flexgrid/FlexGridRoutines.h"
#include "monitor/MonitorFonts.h"
#include "monitor/bars/ucHMBar.h"
#include "monitor/sessions/AshGroup.h"
#include "monitor/shell/frmRunSQL.h"
#include "monitor/views/BarListFill.h"
#include "monitor/views/MonitorViewParts.h"
#include "monitor/views/ucSQLDetail.h"
#include "ora/OraDynaset.h"
#include "ora/OraField.h"
#include "ora/OraFields.h"
#include "ora/core/OraValue.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"

#include <QFrame>
#include <QLabel>
#include <QTabBar>

namespace {

int GroupX(int twips) { return Twips::ToPixelsX(twips); }
int GroupY(int twips) { return Twips::ToPixelsY(twips); }

const char* const kSqlTab = "sql";
// Wide enough for "[000:00:00.00]" in the lists' font.
constexpr int kTimeWidth = 1500;

// The settings the three lists share: one blue "Wait" value, no menu, no left pictures, bars
// coloured by the name in one column.
void PrepareGroupList(ucHMBar& list, int barColumn, int rows, int colourColumn)
{
    list.ResetValue();
    list.bColumn = barColumn;
    list.SetNumBar(rows, 1);
    list.SetLabel(QString());
    list.SetBarName(0, QStringLiteral("Wait"), 0xFF0000); // blue (0, 0, 255)
    list.gShowMenu = false;
    list.gAutoColorColumn = colourColumn;
    list.gShowLeftImage = false;
}

ucHMBar* NewGroupList(QWidget* parent, const char* name)
{
    auto* list = new ucHMBar(parent);
    list->setObjectName(QLatin1String(name));
    return list;
}

QFont GroupTitleFont()
{
    QFont f = MonitorFonts::Arial(8.25);
    f.setBold(true);
    return f;
}

} // namespace

ucASHGroup::ucASHGroup(frmRunSQL& run, QWidget* parent) : QWidget(parent), m_run(run)
{
    setObjectName(QStringLiteral("ucASHGroup"));
    TabStrip1 = MonitorViewParts::TabStrip(this);
    TabStrip1->setIconSize(QSize(0, 0));
    TabStrip1->setTabData(TabStrip1->addTab(QStringLiteral("Session Time Summary")), QStringLiteral("summary"));
    TabStrip1->setTabData(TabStrip1->addTab(QStringLiteral("Session Time Details")), QStringLiteral("detail"));
    TabStrip1->setCurrentIndex(0);
    connect(TabStrip1, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index < 0 || !TabStrip1->isEnabled())
            return;
        TabStrip1->setCurrentIndex(index);
        TabClick();
    });

    fmSummary = new QFrame(this);
    fmSummary->setObjectName(QStringLiteral("fmSummary"));
    pic1 = MonitorViewParts::TitleStrip(fmSummary, lb1, QStringLiteral("Session Total Time (By Event Class)"), GroupTitleFont());
    pic2 = MonitorViewParts::TitleStrip(fmSummary, lb2, QStringLiteral("Session Total Time (By Event)"), GroupTitleFont());
    lb1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lb2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ucHMBar1 = NewGroupList(fmSummary, "ucHMBar1");
    ucHMBar2 = NewGroupList(fmSummary, "ucHMBar2");
    fmDetail = new QFrame(this);
    fmDetail->setObjectName(QStringLiteral("fmDetail"));
    ucHMBar3 = NewGroupList(fmDetail, "ucHMBar3");
    fmDetail->hide();
    ucSQLDetail1 = new ucSQLDetail(run, this);
    ucSQLDetail1->setObjectName(QStringLiteral("ucSQLDetail1"));
    ucSQLDetail1->hide();
    Layout();
}

void ucASHGroup::InitObject() { ucSQLDetail1->InitControl(); }

void ucASHGroup::EnableObjects(bool enable) { TabStrip1->setEnabled(enable); }

void ucASHGroup::Clear()
{
    for (ucHMBar* list : {ucHMBar1, ucHMBar2, ucHMBar3})
        list->GetFlex()->setRows(1);
}

QString ucASHGroup::SelectedKey() const { return TabStrip1->tabData(TabStrip1->currentIndex()).toString(); }

void ucASHGroup::SelectTab(const QString& key)
{
    for (int i = 0; i < TabStrip1->count(); ++i)
        if (TabStrip1->tabData(i).toString() == key) {
            TabStrip1->setCurrentIndex(i);
            TabClick();
            return;
        }
}

void ucASHGroup::Refresh(const QString& sWhere, const QString& sSQLID, const QString& sTabKey)
{
    Clear();
    if (sTabKey == QLatin1String(kSqlTab)) {
        if (TabStrip1->count() != 3)
            TabStrip1->setTabData(TabStrip1->insertTab(2, QStringLiteral("SQL Details")), QLatin1String(kSqlTab));
    } else {
        for (int i = TabStrip1->count() - 1; i >= 0; --i)
            if (TabStrip1->tabData(i).toString() == QLatin1String(kSqlTab)) {
                // The summary takes the place of the details it replaces.
                if (TabStrip1->currentIndex() == i)
                    TabStrip1->setCurrentIndex(0);
                TabStrip1->removeTab(i);
            }
    }
    m_where = sWhere;
    m_sqlId = sSQLID;
    TabClick();
}

void ucASHGroup::TabClick()
{
    const QString key = SelectedKey();
    // Each frame is shown before its lists fill: a list first shown empties itself.
    if (key == QLatin1String("summary")) {
        fmSummary->show();
        fmSummary->raise();
        fmDetail->hide();
        ucSQLDetail1->hide();
        LoadSummary();
    } else if (key == QLatin1String("detail")) {
        fmDetail->show();
        fmDetail->raise();
        fmSummary->hide();
        ucSQLDetail1->hide();
        LoadSamples();
    } else if (key == QLatin1String(kSqlTab)) {
        {
            MonitorViewParts::Greyed greyed;
            ucSQLDetail1->Refresh(QString(), m_sqlId);
        }
        fmDetail->hide();
        fmSummary->hide();
        ucSQLDetail1->show();
        ucSQLDetail1->raise();
    }
}

void ucASHGroup::LoadSummary()
{
    MonitorViewParts::Greyed greyed;
    const OraDynasetPtr rows = MonitorViewParts::Open(m_run, AshGroup::Summary(m_where), this);
    if (!rows)
        return;
    const AshGroup::Classes classes = AshGroup::Classes::FromGlobals();
    try {
        WaitCursor wait;
        const int count = int(rows->RecordCount());
        PrepareGroupList(*ucHMBar2, 2, count, 0);
        ucHMBar2->gFirstSortColumn = 2;
        FlexGrid* grid = ucHMBar2->GetFlex();
        grid->setRedraw(false);
        grid->setRows(count + 1);
        grid->setCols(4);
        BarListFill::SetColumns(*ucHMBar2, *grid, {3000, 1500, kTimeWidth}, {6, 6, 6});
        grid->setTextMatrix(0, 0, QStringLiteral("Event"));
        grid->setTextMatrix(0, 1, QStringLiteral("Event Class"));
        grid->setTextMatrix(0, 2, QStringLiteral("Total Time"));
        grid->setTextMatrix(0, 3, QString());
        int r = 0;
        for (rows->MoveFirst(); !rows->IsEOF(); rows->MoveNext()) {
            ++r;
            const QString event = GetFieldString(rows, 0);
            const double total = rows->Fields()[1].Value().ToDouble();
            grid->setTextMatrix(r, 0, event);
            grid->setTextMatrix(r, 1, AshGroup::ClassName(event, classes));
            ucHMBar2->SetBarValue(r, {total});
        }
        BarListFill::Show(*ucHMBar2, *grid);
    } catch (const std::exception& e) {
        ucHMBar2->GetFlex()->setRedraw(true);
        Dialogs::Get().MsgBox(BarListFill::FailureText(e), Mb::OKOnly, QString(), this);
    }
    try {
        WaitCursor wait;
        PrepareGroupList(*ucHMBar1, 1, 50, 0);
        ucHMBar1->gAllowSort = false;
        FlexGrid* grid = ucHMBar1->GetFlex();
        grid->setRedraw(false);
        grid->setRows(1);
        grid->setCols(3);
        BarListFill::SetColumns(*ucHMBar1, *grid, {1500, kTimeWidth}, {6, 6});
        grid->setTextMatrix(0, 0, QStringLiteral("Event Class"));
        grid->setTextMatrix(0, 1, QStringLiteral("Total Time"));
        grid->setTextMatrix(0, 2, QString());
        // From the result again, so a fill of the other list that failed part way sums nothing short.
        QStringList events;
        QVector<double> totals;
        for (rows->MoveFirst(); !rows->IsEOF(); rows->MoveNext()) {
            events << GetFieldString(rows, 0);
            totals << rows->Fields()[1].Value().ToDouble();
        }
        const QVector<double> byClass = AshGroup::ClassTotals(events, totals, classes);
        int r = 0;
        for (int c = 0; c < byClass.size(); ++c) {
            if (classes.enabled.value(c) != QLatin1String("1"))
                continue;
            ++r;
            grid->setRows(r + 1);
            grid->setTextMatrix(r, 0, classes.names[c]);
            ucHMBar1->SetBarValue(r, {byClass[c]});
        }
        BarListFill::Show(*ucHMBar1, *grid);
    } catch (const std::exception& e) {
        ucHMBar1->GetFlex()->setRedraw(true);
        Dialogs::Get().MsgBox(BarListFill::FailureText(e), Mb::OKOnly, QString(), this);
    }
    m_run.SQLsqldynaset.reset();
}

void ucASHGroup::LoadSamples()
{
    WaitCursor wait;
    MonitorViewParts::Greyed greyed;
    // Only the samples listed are fetched.
    const OraDynasetPtr rows = MonitorViewParts::Open(m_run, AshGroup::Samples(m_where), this, kMaxSamples);
    if (!rows)
        return;
    FlexGrid* grid = ucHMBar3->GetFlex();
    try {
        const int n = rows->Fields().Count();
        // Counting the whole result would fetch it: the rows are read up to the cap first.
        QVector<QStringList> texts;
        QVector<double> values;
        for (rows->MoveFirst(); !rows->IsEOF() && texts.size() < kMaxSamples; rows->MoveNext()) {
            QStringList row;
            for (int i = 0; i < n; ++i)
                row << GetFieldString(rows, i);
            texts << row;
            values << rows->Fields()[4].Value().ToDouble();
        }
        const int count = int(texts.size());
        PrepareGroupList(*ucHMBar3, 4, count, 3);
        ucHMBar3->gColorLine = true;
        ucHMBar3->gFirstSortColumn = 0;
        grid->setRedraw(false);
        grid->setRows(count + 1);
        grid->setCols(n + 1);
        const auto column = [](int field) { return field <= 4 ? field : field + 1; };
        for (int i = 0; i < n; ++i)
            grid->setTextMatrix(0, column(i), rows->Fields()[i].Name());
        grid->setTextMatrix(0, 5, QString());
        for (int r = 1; r <= count; ++r) {
            for (int i = 0; i < n; ++i)
                grid->setTextMatrix(r, column(i), texts[r - 1][i]);
            ucHMBar3->SetBarValue(r, {values[r - 1]});
        }
        grid->setColWidth(5, 3000);
        ucHMBar3->SetColWidth(5, 3000);
        ucHMBar3->DrawBar();
        ucHMBar3->msf_EnterCell();
        QFont measure = window()->font();
        FlexGridRoutines::FitGridColumns(grid, measure, 0, grid->Cols() - 1, true);
        // Room for the sort mark beside the sample id's header.
        grid->setColWidth(0, grid->ColWidth(0) + 240);
        grid->setColWidth(4, kTimeWidth);
        grid->setColWidth(5, 3000);
        grid->setRedraw(true);
    } catch (const std::exception& e) {
        BarListFill::Fail(*grid, e, this);
    }
    m_run.SQLsqldynaset.reset();
}

void ucASHGroup::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Layout();
}

void ucASHGroup::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    Layout();
}

void ucASHGroup::Layout()
{
    const int tabHeight = TabStrip1->sizeHint().height();
    TabStrip1->setGeometry(0, 0, width(), tabHeight);
    const QRect client(0, tabHeight, width(), qMax(0, height() - tabHeight));
    fmSummary->setGeometry(client);
    fmDetail->setGeometry(client);
    ucHMBar3->setGeometry(0, 0, fmDetail->width(), fmDetail->height());
    ucSQLDetail1->setGeometry(client);
    const int w = fmSummary->width();
    const int left = qMax(0, w * 2 / 5 - GroupX(20));
    const int barHeight = GroupY(255);
    pic1->setGeometry(0, 0, left, barHeight);
    pic2->setGeometry(left + GroupX(20), 0, qMax(0, w - left - GroupX(20)), barHeight);
    for (QLabel* label : {lb1, lb2}) {
        QWidget* bar = label->parentWidget();
        label->setGeometry(0, GroupY(30), qMax(0, bar->width() - GroupX(20)), barHeight - GroupY(30));
    }
    const int listTop = barHeight + GroupY(20);
    const int listHeight = qMax(0, fmSummary->height() - listTop);
    ucHMBar1->setGeometry(0, listTop, left, listHeight);
    ucHMBar2->setGeometry(left + GroupX(20), listTop, qMax(0, w - left - GroupX(20)), listHeight);
}
