#include "monitor/views/ucFileIO.h"

#include "common/DisplayRoutines.h"
#include "companion/RptCommon.h"
#include "controls/flexgrid/FlexGrid.h"
#include "controls/shared/KeyedToolbar.h"
#include "monitor/bars/ucHMBar.h"
#include "monitor/shell/frmRunSQL.h"
#include "monitor/views/BarListFill.h"
#include "monitor/views/MonitorViewSql.h"
#include "ora/OraDynaset.h"
#include "ora/OraField.h"
#include "ora/OraFields.h"
#include "platform/LocaleInfo.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"

#include <QTabBar>

ucFileIO::ucFileIO(frmRunSQL& run, QWidget* parent)
    : MonitorQueryView(run, parent, QStringLiteral("ucFileIO"), QStringLiteral("qv_datafile.html"), false)
{
    connect(Toolbar1, &KeyedToolbar::ButtonClick, this, [this](const QString&) { TabClick(); });
    fmStatus = MonitorViewParts::StatusLegend(
        this, {QStringLiteral("Critical Datafiles/Tablespaces"), QStringLiteral("Near Critical Datafiles/Tablespaces"),
               QStringLiteral("Non-critical Datafiles/Tablespaces")});
    for (const MonitorViewSql::FileIoTab& t : MonitorViewSql::FileIoTabs())
        TabStrip1->setTabData(TabStrip1->addTab(t.caption), t.key);
    TabStrip1->setCurrentIndex(0);
    MonitorViewParts::SetTabIcons(TabStrip1);
    OnTabClick([this] { TabClick(); });
    ucHMBar1 = new ucHMBar(this);
    ucHMBar1->setObjectName(QStringLiteral("ucHMBar1"));
    Layout();
}

void ucFileIO::TabClick()
{
    MonitorViewParts::SetTabIcons(TabStrip1);
    MonitorViewParts::Greyed greyed;
    const QString key = SelectedKey();
    const QString sql = MonitorViewSql::FileIo(key);
    if (!sql.isEmpty())
        LoadIOList(sql, key);
}

void ucFileIO::LoadIOList(const QString& sql, const QString& key)
{
    WaitCursor wait;
    const OraDynasetPtr rows = Open(sql);
    if (!rows)
        return;
    FlexGrid* grid = ucHMBar1->GetFlex();
    try {
        const int n = rows->Fields().Count();
        const int count = int(rows->RecordCount());
        bool time = false;
        for (const MonitorViewSql::FileIoTab& t : MonitorViewSql::FileIoTabs())
            if (t.key == key)
                time = t.time;
        BarListFill::Settings s;
        s.barColumn = n;
        s.valuesPerRow = 2;
        s.barNames = {QStringLiteral("Reads"), QStringLiteral("Writes")};
        s.barColours = {0xFF0000, 0x00FF00}; // blue, green
        s.firstSortColumn = n;
        s.asTime = time;
        BarListFill::Prepare(*ucHMBar1, count, s);
        grid->setRedraw(false);
        grid->setRows(count + 1);
        grid->setCols(n + 2);
        // The times read "[hhh:mm:ss.cc]": their columns are made wide enough for it.
        const int figure = time ? 1700 : 1200;
        BarListFill::SetColumns(*ucHMBar1, *grid, {600, 5000, figure, figure, 1000, figure}, {6, 0, 6, 6, 6, 6});
        BarListFill::SetHeader(*grid, *rows);
        int counts[3] = {0, 0, 0};
        int r = 0;
        for (rows->MoveFirst(); !rows->IsEOF(); rows->MoveNext()) {
            ++r;
            grid->setTextMatrix(r, 0, QString::number(r));
            for (int i = 0; i < n; ++i) {
                QString text;
                if (i == n - 2) {
                    const double pct = rows->Fields()[i].Value().ToDouble();
                    text = GroupingLocale().toString(pct, 'f', 2);
                    const int status = MonitorViewSql::FileIoStatus(pct);
                    grid->setRowData(r, status);
                    ++counts[2 - status];
                } else if (time && (i == 1 || i == 2)) {
                    text = QLatin1Char('[') + DisplayRoutines::FormatCentiseconds(rows->Fields()[i].Value().ToDouble())
                           + QLatin1Char(']');
                } else {
                    text = GetFieldString(rows, i);
                }
                grid->setTextMatrix(r, i + 1, text);
            }
            ucHMBar1->SetBarValue(r, {rows->Fields()[1].Value().ToDouble(), rows->Fields()[2].Value().ToDouble()});
        }
        BarListFill::Show(*ucHMBar1, *grid);
        fmStatus.SetCounts(counts[0], counts[1], counts[2]);
        Layout();
    } catch (const std::exception& e) {
        BarListFill::Fail(*grid, e, this);
    }
    m_run.SQLsqldynaset.reset();
}

void ucFileIO::Layout()
{
    const int clientTop = PlaceHeader();
    fmStatus.PlaceLeftOf(*Toolbar2, Toolbar1->height());
    ucHMBar1->setGeometry(0, clientTop, width(), qMax(0, height() - clientTop));
}
