#include "monitor/views/ucSessPerf.h"

#include "common/ImageLists.h"
#include "common/Versions.h"
#include "companion/RptCommon.h"
#include "controls/flexgrid/FlexGrid.h"
#include "controls/shared/KeyedToolbar.h"
#include "monitor/bars/ucHMBar.h"
#include "monitor/sessions/SessPerfSql.h"
#include "monitor/shell/frmRunSQL.h"
#include "monitor/views/BarListFill.h"
#include "monitor/views/MonitorViewParts.h"
#include "monitor/views/ucSessGeneral.h"
#include "ora/OraDynaset.h"
#include "ora/OraField.h"
#include "ora/OraFields.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {

int ListX(int twips) { return Twips::ToPixelsX(twips); }
int ListY(int twips) { return Twips::ToPixelsY(twips); }

const char* const kStateIcons[] = {"RUNNING", "IDLE", "LOCKING"};

QPixmap StatePicture(int i)
{
    return ImageLists::Paint(QLatin1String(kStateIcons[i]), QSize(16, 16));
}

} // namespace

ucSessPerf::ucSessPerf(frmRunSQL& run, QWidget* parent) : QWidget(parent), m_run(run)
{
    setObjectName(QStringLiteral("ucSessPerf"));
    setAutoFillBackground(true);
    tbUpper = new KeyedToolbar(this);
    tbUpper->setObjectName(QStringLiteral("tbUpper"));
    tbUpper->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const struct {
        const char *key, *caption, *tip, *icon;
    } buttons[] = {{"RefreshSID", "Sessions(SID)", "Refresh session order by SID", "SESSION"},
                   {"Refresh", "Sessions(Time)", "Refresh session show event wait", "TIME"},
                   {"refreshlower", "Session Detail", "Refresh Session Details", "REFRESH"}};
    for (const auto& b : buttons) {
        QToolButton* t = tbUpper->AddButton(QLatin1String(b.key), QIcon(ImageLists::Paint(QLatin1String(b.icon), QSize(16, 16))),
                                            QLatin1String(b.tip), false);
        t->setText(QLatin1String(b.caption));
        t->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    connect(tbUpper, &KeyedToolbar::ButtonClick, this, [this](const QString& key) { ButtonClick(key); });
    Toolbar2 = MonitorViewParts::HelpToolbar(this, QStringLiteral("qv_session.html"));

    fmStatus = new QWidget(this);
    fmStatus->setObjectName(QStringLiteral("fmStatus"));
    auto* row = new QHBoxLayout(fmStatus);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    const char* const tips[] = {"Number of active users", "Number of inactive users", "Number of users being locked"};
    const char* const words[] = {"Active", "Inactive", "Locked"};
    for (int i = 0; i < 3; ++i) {
        imgStatus[i] = new QLabel(fmStatus);
        imgStatus[i]->setPixmap(StatePicture(i));
        imgStatus[i]->setToolTip(QLatin1String(tips[i]));
        lbStatus[i] = new QLabel(QLatin1String(words[i]), fmStatus);
        lbStatus[i]->setObjectName(QStringLiteral("lbStatus%1").arg(i));
        row->addWidget(imgStatus[i]);
        row->addWidget(lbStatus[i]);
        row->addSpacing(8);
    }

    ucHMBar1 = new ucHMBar(this);
    ucHMBar1->setObjectName(QStringLiteral("ucHMBar1"));
    ucHMBar1->GetFlex()->setBackColorFixed(0x800000); // navy (0, 0, 128)
    ucHMBar1->GetFlex()->setForeColorFixed(0xFFFFFF);
    connect(ucHMBar1, &ucHMBar::myClick, this, [this](int r, int c) { ListClick(r, c); });
    fmLower = new QFrame(this);
    fmLower->setObjectName(QStringLiteral("fmLower"));
    fmLower->setFrameShape(QFrame::StyledPanel);
    ucSessGeneral1 = new ucSessGeneral(run, fmLower);
    for (int i = 0; i < 3; ++i) {
        ucHMBar1->SetPicture(StatePicture(i), i);
        ucSessGeneral1->SetPicture(StatePicture(i), i);
    }
    Layout();
}

void ucSessPerf::InitControl()
{
    ucSessGeneral1->InitControl();
}

void ucSessPerf::EnableObjects(bool enable)
{
    tbUpper->setEnabled(enable);
    ucHMBar1->EnableObjects(enable);
}

void ucSessPerf::ButtonClick(const QString& key)
{
    try {
        if (key == QLatin1String("RefreshSID") || key == QLatin1String("Refresh")) {
            {
                MonitorViewParts::Greyed greyed;
                if (key == QLatin1String("Refresh"))
                    FillList(SessPerfSql::InOracle(SessPerfSql::IdleEventLiterals(), GetRDBMSVersion(m_run.SQLoraDatabase)), true);
                else
                    FillList(SessPerfSql::BySid(), false);
            }
            if (ucHMBar1->GetFlex()->Rows() > 1)
                m_selRow = 1;
        } else if (key == QLatin1String("refreshlower")) {
            if (m_selRow > 0 && m_selRow < ucHMBar1->GetFlex()->Rows())
                ucSessGeneral1->Refresh(ucHMBar1->GetFlex()->TextMatrix(m_selRow, 1));
        }
    } catch (const std::exception&) {
        // The list and the pane report their own failures.
    }
}

void ucSessPerf::ListClick(int row, int)
{
    FlexGrid* grid = ucHMBar1->GetFlex();
    if (!tbUpper->isEnabled() || row < 1 || grid->Rows() < 2 || row >= grid->Rows())
        return;
    m_selRow = row;
    ucSessGeneral1->Refresh(grid->TextMatrix(row, 1));
}

void ucSessPerf::FillList(const QString& sql, bool timed)
{
    WaitCursor wait;
    const OraDynasetPtr rows = MonitorViewParts::Open(m_run, sql, this);
    if (!rows)
        return;
    FlexGrid* grid = ucHMBar1->GetFlex();
    try {
        const int count = rows ? int(rows->RecordCount()) : 0;
        ucHMBar1->ResetValue();
        ucHMBar1->bColumn = timed ? 8 : -1;
        ucHMBar1->SetNumBar(count, timed ? 1 : 5);
        ucHMBar1->SetLabel(QString());
        ucHMBar1->gFirstSortAorD = 1;
        if (timed)
            ucHMBar1->SetBarName(0, QStringLiteral("In-Oracle"), 0xFF0000);
        grid->setRedraw(false);
        grid->setRows(count + 1);
        grid->setCols(10);
        // STATUS and IN-ORACLE are wide enough for "INACTIVE" and "[000:00:00.00]".
        const int widths[] = {800, 1000, 1500, 1500, 1500, 1500, 1500, 1100, 1700};
        const int aligns[] = {7, 1, 9, 9, 9, 9, 9, 9, 7};
        int fixed = 0;
        for (int c = 0; c < 9; ++c) {
            grid->setColWidth(c, widths[c]);
            ucHMBar1->SetColWidth(c, widths[c]);
            grid->setColAlignment(c, aligns[c]);
            fixed += widths[c];
        }
        int last = Twips::FromPixelsX(grid->width()) - fixed - 250;
        // The last column keeps 1,000 twips in both forms, so a narrow list still shows it.
        last = qMax(1000, last);
        grid->setColWidth(9, last);
        ucHMBar1->SetColWidth(9, last);
        const char* const headers[] = {"", "SID", "USERNAME", "MACHINE", "PROGRAM", "MODULE", "ACTION", "STATUS", "IN-ORACLE", ""};
        for (int c = 0; c < 10; ++c)
            grid->setTextMatrix(0, c, QLatin1String(headers[c]));
        int counts[3] = {0, 0, 0};
        int r = 0;
        if (rows)
            for (rows->MoveFirst(); !rows->IsEOF(); rows->MoveNext()) {
                ++r;
                grid->setTextMatrix(r, 0, QString::number(r));
                for (int f = 0; f <= 6; ++f)
                    grid->setTextMatrix(r, f + 1, GetFieldString(rows, f));
                if (timed)
                    ucHMBar1->SetBarValue(r, {rows->Fields()[8].Value().ToDouble()});
                else
                    grid->setTextMatrix(r, 8, QStringLiteral("[000:000:000]"));
                const int state = SessPerfSql::State(GetFieldString(rows, 7), GetFieldString(rows, 6));
                grid->setRowData(r, state);
                ++counts[state];
                if (timed && state == 2)
                    grid->setTextMatrix(r, 7, QStringLiteral("LOCKED"));
            }
        grid->setRedraw(true);
        for (int i = 0; i < 3; ++i)
            lbStatus[i]->setText(QString::number(counts[i]));
        fmStatus->adjustSize();
        ucHMBar1->DrawBar();
        Layout();
    } catch (const std::exception& e) {
        grid->setRedraw(true);
        Dialogs::Get().MsgBox(BarListFill::FailureText(e), Mb::OKOnly, QString(), this);
    }
    m_run.SQLsqldynaset.reset();
}

void ucSessPerf::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Layout();
}

void ucSessPerf::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    Layout();
}

void ucSessPerf::Layout()
{
    tbUpper->adjustSize();
    Toolbar2->adjustSize();
    tbUpper->move(0, 0);
    Toolbar2->move(width() - Toolbar2->width(), 0);
    fmStatus->adjustSize();
    fmStatus->move(Toolbar2->x() - ListX(20) - fmStatus->width(), (tbUpper->height() - fmStatus->height()) / 2);
    const int listTop = tbUpper->height() + ListY(20);
    // The list keeps its own height: about two fifths of the view, the pane below the rest.
    const int listHeight = qMax(ListY(1500), (height() - listTop) * 2 / 5);
    ucHMBar1->setGeometry(0, listTop, width(), listHeight);
    const int lowerTop = listTop + listHeight;
    fmLower->setGeometry(0, lowerTop, width(), qMax(0, height() - lowerTop));
    ucSessGeneral1->setGeometry(ListX(60), ListY(140), qMax(0, fmLower->width() - ListX(130)), qMax(0, fmLower->height() - ListY(200)));
}
