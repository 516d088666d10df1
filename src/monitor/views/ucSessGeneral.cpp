#include "monitor/views/ucSessGeneral.h"

#include "common/BindParameters.h"
#include "common/CGoXML.h"
#include "common/DisplayRoutines.h"
#include "common/ImageLists.h"
#include "common/TextUtil.h"
#include "common/Versions.h"
#include "common/modEventClass.h"
#include "companion/RptCommon.h"
#include "controls/flexgrid/FlexGrid.h"
#include "monitor/MonitorFonts.h"
#include "monitor/bars/ucHRTBar.h"
#include "monitor/chart/ChartMatrix.h"
#include "monitor/chart/vChart.h"
#include "monitor/sessions/SessPerfSql.h"
#include "monitor/shell/MonitorGlobals.h"
#include "monitor/shell/frmRunSQL.h"
#include "monitor/views/MonitorViewParts.h"
#include "monitor/views/frmSQLAdv.h"
#include "monitor/views/ucRT.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraField.h"
#include "ora/OraFields.h"
#include "ora/core/OraError.h"
#include "platform/Dialogs.h"
#include "platform/MousePointers.h"
#include "platform/OleColor.h"
#include "platform/ProgramFolder.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTabBar>

#include <algorithm>

namespace {

int PaneX(int twips) { return Twips::ToPixelsX(twips); }
int PaneY(int twips) { return Twips::ToPixelsY(twips); }

const char* kCpu = "CPU used by this session";
const char* const kGeneralLabels[] = {"General",     "SID",        "SERIAL",     "USERNAME",     "MACHINE",
                                      "PROGRAM",     "MODULE",     "ACTION",     "STATUS",       "CONNECTION",
                                      "LOGON TIME",  "SESSION WAIT", "WAIT TIME"};

QWidget* PaneStrip(QWidget* parent, QLabel*& caption, const QString& text)
{
    return MonitorViewParts::TitleStrip(parent, caption, text, MonitorFonts::Arial(8.25));
}

QFont LinkFont()
{
    QFont f = MonitorFonts::Arial(8.25);
    f.setBold(true);
    f.setUnderline(true);
    return f;
}

int GridHeight(const FlexGrid* g, int rows)
{
    int h = 0;
    for (int r = 0; r < rows; ++r)
        h += PaneY(g->RowHeight(r));
    return h + 2 * g->frameWidth();
}

} // namespace

ucSessGeneral::ucSessGeneral(frmRunSQL& run, QWidget* parent) : QWidget(parent), m_run(run)
{
    setObjectName(QStringLiteral("ucSessGeneral"));
    msfD = new FlexGrid(this);
    msfD->setObjectName(QStringLiteral("msfD"));
    msfD->setTextMatrix(0, 0, QStringLiteral("General"));
    picStatus = new QLabel(msfD);
    picStatus->setFixedSize(PaneX(195), PaneY(195));
    picStatus->setScaledContents(true);
    picRefresh = new QWidget(this);
    picRefresh->setAutoFillBackground(true);
    QPalette p = picRefresh->palette();
    p.setColor(QPalette::Window, QColor(0, 0, 128));
    picRefresh->setPalette(p);
    picRefresh->setToolTip(QStringLiteral("Refresh Session Detail"));
    picRefresh->setCursor(MousePointers::Hand());
    lbRefresh = new QLabel(QStringLiteral("Refresh"), picRefresh);
    lbRefresh->setFont(LinkFont());
    lbRefresh->setStyleSheet(QStringLiteral("color: white;"));
    lbRefresh->setCursor(MousePointers::Hand());

    msfS = new FlexGrid(this);
    msfS->setObjectName(QStringLiteral("msfS"));
    msfS->setCols(3);
    msfS->setRows(1);
    msfS->setFixedRows(1);
    msfS->setFixedCols(0);
    msfS->setTextMatrix(0, 0, QStringLiteral("Statistic Name"));
    msfS->setTextMatrix(0, 1, QStringLiteral("Last"));
    msfS->setTextMatrix(0, 2, QStringLiteral("Total"));
    msfS->setColWidth(0, 2400);
    msfS->setColWidth(1, 1000);
    msfS->setColWidth(2, 1200);
    msfS->setColAlignment(1, 7);
    msfS->setColAlignment(2, 7);

    picT1 = PaneStrip(this, Label1, QStringLiteral("Current SQL"));
    imgAdv = new QLabel(picT1);
    imgAdv->setPixmap(ImageLists::Paint(QStringLiteral("FUNCTION"), QSize(16, 16)));
    lbadv = new QLabel(QStringLiteral("SQL Advisor"), picT1);
    lbadv->setFont(LinkFont());
    lbadv->setStyleSheet(QStringLiteral("color: white;"));
    rtbSyntaxPF1 = new ucRT(this);
    rtbSyntaxPF1->setObjectName(QStringLiteral("rtbSyntaxPF1"));
    rtbSyntaxPF1->SetLocked(true);

    picT2 = PaneStrip(this, Label2, QStringLiteral("Oracle Service Time Summary"));
    vChartEventPie = new vChart(this);
    vChartEventPie->setObjectName(QStringLiteral("vChartEventPie"));
    tabTopEvent = new QTabBar(this);
    tabTopEvent->setObjectName(QStringLiteral("tabTopEvent"));
    tabTopEvent->setTabData(tabTopEvent->addTab(QStringLiteral("All")), -1);
    ucHRTBarEvent = new ucHRTBar(this);
    tabTotal = new QTabBar(this);
    tabTotal->setObjectName(QStringLiteral("tabTotal"));
    tabTotal->setTabData(tabTotal->addTab(QStringLiteral("Total Oracle Time")), QStringLiteral("total"));
    tabTotal->setTabData(tabTotal->addTab(QStringLiteral("Last Oracle Time")), QStringLiteral("last"));
    tabTotal->setCurrentIndex(1);

    for (QWidget* w : {static_cast<QWidget*>(picRefresh), static_cast<QWidget*>(lbRefresh), static_cast<QWidget*>(imgAdv),
                       static_cast<QWidget*>(lbadv), static_cast<QWidget*>(msfD), static_cast<QWidget*>(msfS)})
        w->installEventFilter(this);
    for (QLabel* l : {imgAdv, lbadv})
        l->setCursor(MousePointers::Hand());
    for (QTabBar* t : {tabTopEvent, tabTotal})
        connect(t, &QTabBar::currentChanged, this, [this](int) {
            if (m_run.SQLoraDatabase)
                DrawEventBars();
        });
    vChartEventPie->SetProp(QString(), QString(), QStringLiteral("s"), 1, 0, OleColor::FromQColor(palette().color(QPalette::Window)));
    Layout();
}

void ucSessGeneral::SetPicture(const QPixmap& picture, int idx)
{
    if (idx >= 0 && idx < 3)
        m_img[idx] = picture;
}

void ucSessGeneral::InitControl()
{
    LoadNameTables();
    LoadStatList();
    ucHRTBarEvent->InitControl(OleColor::FromQColor(palette().color(QPalette::Window)));
    ucHRTBarEvent->Title01 = QStringLiteral("Time:");
    ucHRTBarEvent->Title02.clear();
    vChartEventPie->SetProp(QStringLiteral("Time"), QStringLiteral("(ms)"), QStringLiteral("s"), 1, 0,
                            OleColor::FromQColor(palette().color(QPalette::Window)));
    const QSignalBlocker block(tabTopEvent);
    for (int j = 0; j <= gMaxWaitClass && j < kWaitClassSlots; ++j) {
        const bool shown = gWaitClassEnabled[j] == QLatin1String("1");
        vChartEventPie->AddItem(gWaitClassNames[j], gWaitClassColors[j], shown);
        if (shown)
            tabTopEvent->setTabData(tabTopEvent->addTab(gWaitClassNames[j]), j);
    }
    const int classes = gMaxWaitClass + 1;
    vChartEventPie->SetData(ChartMatrix(qMax(1, classes), 2),
                            {QStringLiteral("Total In-Oracle Time"), QStringLiteral("Last In-Oracle Time")}, classes, 2);
    vChartEventPie->RefreshChart(4, -1, gChartDensity);
    const bool advisor = GetRDBMSMajorVersion(m_run.SQLoraDatabase) > 9;
    lbadv->setVisible(advisor);
    imgAdv->setVisible(advisor);
    Layout();
}

void ucSessGeneral::LoadNameTables()
{
    WaitCursor wait;
    m_statNumbers.clear();
    m_statNames.clear();
    m_eventNames.clear();
    QString error = m_run.GetRecordSet(SessPerfSql::StatNames(), 0);
    if (!error.isEmpty()) {
        Dialogs::Get().MsgBox(error, Mb::OKOnly, QString(), this);
    } else if (const OraDynasetPtr rows = m_run.SQLsqldynaset) {
        for (rows->MoveFirst(); !rows->IsEOF(); rows->MoveNext()) {
            m_statNumbers << rows->Fields()[0].Value().ToDouble();
            m_statNames << GetFieldString(rows, 1);
        }
    }
    error = m_run.GetRecordSet(SessPerfSql::EventNames(), 0);
    if (!error.isEmpty()) {
        Dialogs::Get().MsgBox(error, Mb::OKOnly, QString(), this);
    } else if (const OraDynasetPtr rows = m_run.SQLsqldynaset) {
        for (rows->MoveFirst(); !rows->IsEOF(); rows->MoveNext())
            m_eventNames.insert(int(rows->Fields()[0].Value().ToDouble()), GetFieldString(rows, 1));
    }
    m_run.SQLsqldynaset.reset();
    const int statMax = m_statNumbers.isEmpty() ? 0 : *std::max_element(m_statNumbers.begin(), m_statNumbers.end());
    m_samples.Size(qMax(statMax, int(m_statNumbers.size())), m_eventNames.isEmpty() ? 0 : m_eventNames.lastKey());
}

int ucSessGeneral::StatNumber(const QString& name) const
{
    const int at = m_statNames.indexOf(name);
    return at < 0 ? -1 : m_statNumbers[at];
}

void ucSessGeneral::LoadStatList()
{
    msfS->setRows(1);
    try {
        CGoXML xml;
        xml.Initialize(99);
        if (!xml.OpenFromFile(ProgramFolder::File(QStringLiteral("sess_stat.xml")), false))
            return;
        const int n = xml.NodeCount(QStringLiteral("/SESS_STAT/NAME"));
        for (int i = 0; i < n; ++i) {
            const QString name = xml.ReadNode(QStringLiteral("/SESS_STAT/NAME[%1]").arg(i)).toString();
            const int number = StatNumber(name);
            if (number < 0)
                continue;
            const int r = msfS->Rows();
            msfS->setRows(r + 1);
            msfS->setTextMatrix(r, 0, name);
            msfS->setRowData(r, number);
        }
    } catch (const std::exception&) {
        // The rows read so far stay; a broken file is no reason to stop the pane.
    }
}

bool ucSessGeneral::FirstLoad() const
{
    return m_loading.toInt() != m_shownLast;
}

double ucSessGeneral::StatValue(int number, SessSamples::Mode mode) const
{
    return m_samples.Stat(number, mode, FirstLoad());
}

double ucSessGeneral::EventTime(int number, SessSamples::Mode mode) const
{
    return m_samples.Event(number, mode, FirstLoad());
}

void ucSessGeneral::Refresh(const QString& sid)
{
    const QString s = sid.isEmpty() ? QString::number(m_shownLast) : sid;
    MonitorViewParts::Greyed greyed;
    try {
        m_loading = s;
        if (s.toInt() != m_shownLast)
            m_samples.Clear();
        if (LoadGeneral(s)) {
            LoadSess(s);
            DrawClassPie();
            DrawEventBars();
            ShowStatValues();
            LoadCurrentSQL(s);
        } else {
            ClearGeneral();
            Dialogs::Get().MsgBox(QStringLiteral("Session ") + s + QStringLiteral(" not found !"), Mb::OKOnly, QString(), this);
        }
        m_shownLast = s.toInt();
        m_loading = s;
    } catch (const std::exception& e) {
        m_loading = QString::number(m_shownLast);
        Dialogs::Get().MsgBox(OraError::TextOf(e), Mb::OKOnly, QString(), this);
    }
}

void ucSessGeneral::ClearGeneral()
{
    for (int r = 1; r < msfD->Rows(); ++r)
        msfD->setTextMatrix(r, 1, QString());
    picStatus->clear();
    m_address.clear();
}

bool ucSessGeneral::LoadGeneral(const QString& sid)
{
    RebindParameter(m_run.SQLoraDatabase, QStringLiteral("ssid"), OraValue(sid), 1);
    const QString error = m_run.GetRecordSet(SessPerfSql::General(), 0);
    if (!error.isEmpty()) {
        m_run.SQLsqldynaset.reset();
        Dialogs::Get().MsgBox(error, Mb::OKOnly, QString(), this);
        return false;
    }
    const OraDynasetPtr rows = m_run.SQLsqldynaset;
    m_run.SQLsqldynaset.reset();
    try {
        if (!rows || rows->IsEOF())
            return false;
        rows->MoveFirst();
        msfD->setRows(13);
        msfD->setCols(2);
        msfD->setFixedRows(1);
        msfD->setFixedCols(0);
        msfD->setColWidth(0, 1500);
        msfD->setColWidth(1, qMax(600, Twips::FromPixelsX(msfD->width()) - 1500 - 100));
        msfD->setColAlignment(0, 1);
        msfD->setColAlignment(1, 1);
        for (int r = 0; r < 13; ++r)
            msfD->setTextMatrix(r, 0, QLatin1String(kGeneralLabels[r]));
        for (int r = 1; r <= 10; ++r)
            msfD->setTextMatrix(r, 1, GetFieldString(rows, r - 1));
        msfD->setTextMatrix(11, 1, GetFieldString(rows, 10));
        const double wait = rows->Fields()[11].Value().ToDouble();
        msfD->setTextMatrix(12, 1, DisplayRoutines::FormatCentiseconds(wait > 0 ? wait : 0));
        m_address = GetFieldString(rows, 13);
        const int state = SessPerfSql::State(GetFieldString(rows, 12), GetFieldString(rows, 7));
        picStatus->setPixmap(m_img[state]);
        if (state == 2)
            msfD->setTextMatrix(8, 1, QStringLiteral("LOCKED"));
        Layout();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void ucSessGeneral::LoadSess(const QString& sid)
{
    m_samples.Flip();
    const OraDatabasePtr db = m_run.SQLoraDatabase;
    // One sample query bound to a session: each row's number and value into the store.
    const auto sample = [&](const QString& boundSid, const QString& sql, void (SessSamples::*set)(int, double)) {
        RebindParameter(db, QStringLiteral("ssid"), OraValue(boundSid), 1);
        const QString error = m_run.GetRecordSet(sql, 0);
        const OraDynasetPtr rows = m_run.SQLsqldynaset;
        m_run.SQLsqldynaset.reset();
        if (!error.isEmpty()) {
            Dialogs::Get().MsgBox(error, Mb::OKOnly, QString(), this);
            return false;
        }
        if (rows)
            for (rows->MoveFirst(); !rows->IsEOF(); rows->MoveNext())
                (m_samples.*set)(int(rows->Fields()[0].Value().ToDouble()), rows->Fields()[1].Value().ToDouble());
        return true;
    };
    if (!sample(sid, SessPerfSql::SessionStats(), &SessSamples::SetStat))
        return;
    const QString eventSid = SessPerfSql::EventsOneBelow(GetRDBMSVersion(db)) ? QString::number(sid.toInt() - 1) : sid;
    sample(eventSid, SessPerfSql::SessionEvents(), &SessSamples::SetEvent);
}

void ucSessGeneral::ShowStatValues()
{
    for (int r = 1; r < msfS->Rows(); ++r) {
        const int n = int(msfS->RowData(r));
        msfS->setTextMatrix(r, 1, QString::number(StatValue(n, SessSamples::Last), 'g', 15));
        msfS->setTextMatrix(r, 2, QString::number(StatValue(n, SessSamples::Total), 'g', 15));
    }
}

QVector<double> ucSessGeneral::ClassTimes(SessSamples::Mode mode) const
{
    const int classes = gMaxWaitClass + 1;
    QVector<double> times(qMax(0, classes), 0.0);
    if (classes <= 0)
        return times;
    int cpuClass = 0;
    for (int i = 0; i < classes; ++i)
        if (gWaitClassNames[i] == QLatin1String("Using CPU"))
            cpuClass = i;
    times[cpuClass] = StatValue(StatNumber(QLatin1String(kCpu)), mode);
    for (auto it = m_eventNames.begin(); it != m_eventNames.end(); ++it) {
        const int k = FindSortedText(gEventNames, gEventCount, *it);
        if (k < 0)
            continue;
        const int c = gEventClassIdx.value(k).toInt();
        if (c >= 0 && c <= gMaxWaitClass)
            times[c] += EventTime(it.key(), mode);
    }
    return times;
}

void ucSessGeneral::DrawClassPie()
{
    const int classes = gMaxWaitClass + 1;
    if (classes <= 0)
        return;
    ChartMatrix values(classes, 2);
    const SessSamples::Mode modes[] = {SessSamples::Total, SessSamples::Last};
    for (int point = 0; point < 2; ++point) {
        const QVector<double> times = ClassTimes(modes[point]);
        for (int i = 0; i < classes; ++i)
            values.Set(i, point, times[i]);
    }
    vChartEventPie->SetData(values, {QStringLiteral("Total Oracle Time"), QStringLiteral("Last Oracle Time")}, classes, 2);
    vChartEventPie->RefreshChart(4, -1, gChartDensity);
}

void ucSessGeneral::DrawEventBars()
{
    const SessSamples::Mode mode = tabTotal->currentIndex() == 0 ? SessSamples::Total : SessSamples::Last;
    QVector<QPair<QString, double>> entries;
    for (auto it = m_eventNames.begin(); it != m_eventNames.end(); ++it)
        entries.append({*it, EventTime(it.key(), mode)});
    entries.append({QLatin1String(kCpu), StatValue(StatNumber(QLatin1String(kCpu)), mode)});
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    const int tag = tabTopEvent->currentIndex() < 0 ? -1 : tabTopEvent->tabData(tabTopEvent->currentIndex()).toInt();
    ucHRTBarEvent->ResetValue();
    int added = 0;
    for (const auto& e : entries) {
        if (added >= 20)
            break;
        if (e.second <= 0)
            continue;
        const int k = FindSortedText(gEventNames, gEventCount, e.first);
        if (k < 0)
            continue;
        const int c = gEventClassIdx.value(k).toInt();
        if (c < 0 || c > gMaxWaitClass || gWaitClassEnabled[c] != QLatin1String("1") || (tag != -1 && tag != c))
            continue;
        ucHRTBarEvent->AddValue(e.first, double(qint64(e.second)));
        ++added;
    }
    ucHRTBarEvent->DrawBar();
}

void ucSessGeneral::LoadCurrentSQL(const QString& sid)
{
    rtbSyntaxPF1->SetText(QString());
    const OraDatabasePtr db = m_run.SQLoraDatabase;
    try {
        RebindParameter(db, QStringLiteral("ssid"), OraValue(sid), 1);
        const QString error = m_run.GetRecordSet(SessPerfSql::CurrentSqlText(), 0);
        if (!error.isEmpty()) {
            Dialogs::Get().MsgBox(error, Mb::OKOnly, QString(), this);
        } else {
            QCoreApplication::processEvents();
            QString text;
            if (const OraDynasetPtr rows = m_run.SQLsqldynaset)
                for (rows->MoveFirst(); !rows->IsEOF(); rows->MoveNext())
                    text += GetFieldString(rows, 0);
            rtbSyntaxPF1->SetText(text);
        }
    } catch (const std::exception& e) {
        const QString server = db ? db->LastServerErrText() : QString();
        Dialogs::Get().MsgBox(server.isEmpty() ? OraError::TextOf(e) : server, Mb::OKOnly, QString(), this);
    }
    m_run.SQLsqldynaset.reset();
}

void ucSessGeneral::AdvisorClick()
{
    if (m_address.isEmpty())
        return;
    halvane::frmSQLAdv* adv = halvane::frmSQLAdv::Get(m_run);
    adv->show();
    adv->raise();
    QCoreApplication::processEvents();
    adv->GetAdv(m_address, QString());
}

bool ucSessGeneral::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == picRefresh || watched == lbRefresh) {
            Refresh(QString());
            return true;
        }
        if (watched == imgAdv || watched == lbadv) {
            AdvisorClick();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress && (watched == msfD || watched == msfS)) {
        const auto* k = static_cast<QKeyEvent*>(event);
        // Ctrl+C alone; with Shift or Alt as well nothing is copied.
        if (k->key() == Qt::Key_C && (k->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier))
                                         == Qt::ControlModifier) {
            QApplication::clipboard()->clear();
            QApplication::clipboard()->setText(static_cast<FlexGrid*>(watched)->Clip());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ucSessGeneral::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Layout();
}

void ucSessGeneral::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    Layout();
}

void ucSessGeneral::Layout()
{
    const int gap = PaneX(20);
    const int gridWidth = PaneX(1500 + 3000);
    const int gridHeight = GridHeight(msfD, qMax(13, msfD->Rows()));
    msfD->setGeometry(0, 0, gridWidth, gridHeight);
    msfD->setColWidth(1, qMax(600, Twips::FromPixelsX(gridWidth) - 1500 - 100));
    lbRefresh->adjustSize();
    picRefresh->setGeometry(msfD->geometry().right() - lbRefresh->width() - 8, 0, lbRefresh->width() + 8, PaneY(msfD->RowHeight(0)));
    lbRefresh->move(4, (picRefresh->height() - lbRefresh->height()) / 2);
    picRefresh->raise();
    picStatus->move(gridWidth - picStatus->width() - 2 * msfD->frameWidth() - 4, PaneY(msfD->RowHeight(0)) + 2);
    const int statsWidth = PaneX(2400 + 1000 + 1200) + 24;
    msfS->setGeometry(gridWidth + gap, 0, statsWidth, gridHeight);
    const int leftWidth = gridWidth + gap + statsWidth;
    const int stripHeight = Label1->sizeHint().height() + 6;
    picT1->setGeometry(0, gridHeight + gap, leftWidth, stripHeight);
    Label1->move(6, (stripHeight - Label1->sizeHint().height()) / 2);
    lbadv->adjustSize();
    lbadv->move(leftWidth - lbadv->width() - 8, (stripHeight - lbadv->height()) / 2);
    imgAdv->setGeometry(lbadv->x() - 20, (stripHeight - 16) / 2, 16, 16);
    const int textTop = picT1->geometry().bottom() + 1;
    rtbSyntaxPF1->setGeometry(0, textTop, leftWidth, qMax(0, height() - textTop));
    const int right = leftWidth + gap;
    const int rightWidth = qMax(0, width() - right - gap);
    picT2->setGeometry(right, 0, rightWidth, stripHeight);
    Label2->move(6, (stripHeight - Label2->sizeHint().height()) / 2);
    const int tabHeight = tabTotal->sizeHint().height();
    const int chartTop = stripHeight;
    const int chartHeight = qMax(PaneY(1600), (height() - chartTop) * 2 / 5);
    vChartEventPie->setGeometry(right, chartTop, rightWidth, chartHeight);
    const int eventsTop = chartTop + chartHeight - PaneY(40);
    const int totalTop = qMax(eventsTop + 2 * tabHeight, height() - tabHeight);
    tabTopEvent->setGeometry(right, eventsTop, rightWidth, tabHeight);
    ucHRTBarEvent->setGeometry(right, eventsTop + tabHeight, rightWidth, qMax(0, totalTop - PaneY(40) - eventsTop - tabHeight));
    tabTotal->setGeometry(right, totalTop, rightWidth, tabHeight);
}
