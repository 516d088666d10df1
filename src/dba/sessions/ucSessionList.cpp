#include "dba/sessions/ucSessionList.h"

#include "common/Clipboard.h"
#include "common/RunBreaker.h"
#include "common/FieldText.h"
#include "common/SessionRoutines.h"
#include "common/Versions.h"
#include "controls/treegrid/TreeGridImages.h"
#include "controls/treegrid/ucMyGrid3.h"
#include "dba/sessions/SessionCommands.h"
#include "dba/sessions/frmSessionFilter.h"
#include "ora/OraCall.h"
#include "ora/OraCallMutex.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraSession.h"
#include "ora/core/OraError.h"
#include "ora/core/OraTypes.h"
#include "platform/Dialogs.h"
#include "platform/IconRegistry.h"
#include "platform/PopupMenu.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "platform/SessionQueue.h"
#include "platform/WorkerThread.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

const char* kNoPrivilege = "You do not have sufficient privileges to view session information!";
const char* kWaiting = "Refreshing when the running query ends ...";
// OLE colours (blue in the high byte).
constexpr qint64 kWhite = 0xFFFFFF, kBlue = 0xFF0000, kYellow = 0x00FFFF;

} // namespace

// One refresh: its query, and what the worker read.
struct ucSessionList::Run {
    OraDatabasePtr db; // the connection it runs on
    QString kind;
    QString sql;
    QVector<QPair<QString, QString>> binds;
    QString identity; // the query with its values: what "the same query" means
    QString choice;   // and with the layout: what "the same list" means
    SessionListFill::Rows rows;
    bool failed = false;
    QString error;
    bool stale = false; // the list moved to another connection meanwhile
    std::atomic<bool> done{false};
    // It found the session held by another statement, and has it now.
    std::atomic<bool> waiting{false}, started{false};
};

// One kill or trace statement, on the connection it was chosen on.
struct ucSessionList::Command {
    OraDatabasePtr db;
    QString sql;
    QString answer;
    std::atomic<bool> done{false};
};

// What a refresh needs to know of the connection, read on the worker.
struct ucSessionList::Init {
    bool canView = true;
    QString version;
};

namespace {

// Only the latest read of the version and right matters: a newer one takes the place of one
// still waiting.
constexpr int kInitKind = 1;

} // namespace

ucSessionList::ucSessionList(QWidget* parent) : QWidget(parent), m_worker(std::make_unique<WorkerThread>())
{
    lbGroup = new QLabel(QStringLiteral("Group By:"), this);
    cmbGroup = new QComboBox(this);
    cmbGroup->setEditable(false);
    lbWaiting = new QLabel(this);
    lbWaiting->setWordWrap(true);
    lbWaiting->setStyleSheet(QStringLiteral("color: #8a4b00;"));
    lbWaiting->hide();
    ucMyGrid = new ucMyGrid3(this);
    Timer1 = new QTimer(this);
    ucMyGrid->SetRowLevelButton(true);
    ucMyGrid->SetGridLines(false);
    ucMyGrid->SetAllowGrouping(true);
    ucMyGrid->SetRowMode(true);
    ucMyGrid->SetHotTrack(true);
    ucMyGrid->SetStretchLastColumnToFit(true);
    ucMyGrid->SetShowGroupCount(true);
    ucMyGrid->SetSelectionAlphaBlend(true);
    // Its work holds what it reads into and the connection only: the list may go while it runs.
    m_worker->EndOnItsOwn();
    connect(Timer1, &QTimer::timeout, this, [this] {
        // Off while its refresh runs, on again when the rows are in.
        Timer1->stop();
        Refresh();
        ResumeTimer();
    });
    connect(cmbGroup, &QComboBox::currentIndexChanged, this, [this] {
        if (m_summary)
            Refresh();
    });
    connect(ucMyGrid, &ucMyGrid3::RowChange, this, [this] {
        const int row = ucMyGrid->Row();
        if (ucMyGrid->rows() > 0 && row > 0 && !ucMyGrid->RowIsGroup(row))
            emit ClickSession(ucMyGrid->TextMatrix(row, 1), ucMyGrid->TextMatrix(row, 2));
    });
    connect(ucMyGrid, &ucMyGrid3::MouseUp, this, [this](int button, int, double x, double y) {
        if (button == 2)
            ShowMenu(x, y);
    });
    connect(ucMyGrid, &ucMyGrid3::DrawMyImage, this,
            [this](int row, int col, QPainter* p, int x, int y, int w, int h, bool, bool, bool, qint64, bool& noText, int&,
                   int& rightIndent, bool) { DrawCell(row, col, p, x, y, w, h, noText, rightIndent); },
            Qt::DirectConnection);
    InitControl(QString());
    LayoutControls();
}

ucSessionList::~ucSessionList()
{
    Shut();
    m_worker.reset();
}

// ---- state for the host ------------------------------------------------------------------

bool ucSessionList::IsRefreshing() const
{
    return m_run != nullptr;
}

bool ucSessionList::IsBusy() const
{
    return m_run || m_command || m_init || !m_queued.empty() || m_refreshDue;
}

void ucSessionList::WaitUntilIdle()
{
    while (IsBusy()) {
        if (!m_run && !m_command && !m_init) {
            StartNext();
            if (!m_run && !m_command)
                break;
            continue;
        }
        // The worker's end arrives as an event.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

QString ucSessionList::AskRefreshType()
{
    QString key;
    emit GetRefreshType(key);
    if (key.isEmpty())
        key = QStringLiteral("General");
    m_refreshKey = key;
    return key;
}

void ucSessionList::PauseTimer()
{
    Timer1->stop();
}

void ucSessionList::ResumeTimer()
{
    if (m_autoInterval > 0 && m_modal == 0 && !m_shut && !m_run && !m_command && !Timer1->isActive())
        Timer1->start(m_autoInterval);
}

int ucSessionList::Ask(const QString& text, int buttons, const QString& title)
{
    ++m_modal;
    PauseTimer();
    emit ModalOpen(true);
    const int answer = Dialogs::Get().MsgBox(text, buttons, title, this);
    --m_modal;
    emit ModalOpen(false);
    ResumeTimer();
    return answer;
}

void ucSessionList::NoPrivilege()
{
    Ask(QString::fromLatin1(kNoPrivilege), Mb::OKOnly);
}

// ---- refresh -----------------------------------------------------------------------------------

SessionListQuery::Text ucSessionList::Compose(const QString& kind) const
{
    return SessionListQuery::Compose(kind, m_filterText, m_version, SessionListQuery::EventTables::FromLoaded());
}

QString ucSessionList::CurrentChoice()
{
    const QString kind = AskRefreshType();
    return Choice(kind, Compose(kind));
}

QString ucSessionList::Choice(const QString& kind, const SessionListQuery::Text& text) const
{
    QString choice = kind + QLatin1Char('\n') + text.sql;
    for (const auto& b : text.binds)
        choice += QLatin1Char('\n') + b.second;
    if (m_summary)
        choice += QStringLiteral("\nsummary\n") + cmbGroup->currentText();
    return choice;
}

void ucSessionList::Refresh()
{
    if (m_shut)
        return;
    struct Told {
        ucSessionList* list;
        ~Told() { list->ShowWaiting(); }
    } told{this};
    if (m_init) {
        // What the query is made of and whether it may run are on their way.
        m_refreshDue = true;
        return;
    }
    if (!m_canViewSessions) {
        NoPrivilege();
        return;
    }
    if (m_run || m_command || !m_queued.empty()) {
        // Another tick or click for the list that is being read is answered by that read;
        // another list (a tab, the filter, a grouping chosen meanwhile) runs when the worker
        // is free.
        if (m_command || !m_queued.empty() || m_refreshDue || m_run->stale)
            m_refreshDue = true;
        else
            m_refreshDue = CurrentChoice() != m_run->choice;
        return;
    }
    m_refreshDue = false;
    emit AutoRefreshDetail(0);
    auto run = std::make_shared<Run>();
    run->kind = AskRefreshType();
    if (!oraDatabase) {
        emit Refreshed();
        return;
    }
    if (run->kind != QLatin1String("General"))
        run->kind = AskRefreshType();
    const SessionListQuery::Text text = Compose(run->kind);
    run->db = oraDatabase;
    run->sql = text.sql;
    run->binds = text.binds;
    run->identity = text.sql;
    run->choice = Choice(run->kind, text);
    for (const auto& b : text.binds)
        run->identity += QLatin1Char('\n') + b.second;
    m_wait = std::make_unique<WaitCursor>();
    m_run = run;
    PauseTimer();
    const OraDatabasePtr db = oraDatabase;
    const auto finished = [this, run] {
        if (m_run == run)
            FinishRefresh();
        StartNext();
        ShowWaiting();
    };
    PostedOn(db);
    const QPointer<ucSessionList> self(this);
    m_runToken = m_worker->Queue().Post(this, [r = run, db, self] {
        const auto tell = [self] {
            QMetaObject::invokeMethod(QCoreApplication::instance(), [self] {
                if (self)
                    self->ShowWaiting();
            }, Qt::QueuedConnection);
        };
        // Held by another statement (the details' sample, another window's), the session keeps
        // the refresh waiting, and the window says so until the list has it.
        OraCallMutex& turn = db->Session()->CallMutex();
        if (!turn.try_lock()) {
            r->waiting = true;
            tell();
            turn.lock();
        }
        const std::lock_guard<OraCallMutex> held(turn, std::adopt_lock);
        r->started = true;
        if (r->waiting)
            tell();
        // The list's values go with its statement: other jobs share the database.
        OraCall call(r->sql);
        for (const auto& b : r->binds)
            call.Bind(b.first, OraValue(b.second), OraParamDir::Input, OraType::Varchar2);
        try {
            OraDynasetPtr dyn = db->CreateDynaset(call, OraDyn::ReadOnly);
            OraFields& f = dyn->Fields();
            for (int i = 0; i < f.Count(); ++i) {
                r->rows.fields << f[i].Name();
                r->rows.types << f[i].OraIDataType();
            }
            for (; !dyn->IsEOF(); dyn->MoveNext()) {
                QStringList cells;
                cells.reserve(f.Count());
                for (int i = 0; i < f.Count(); ++i)
                    cells << GetFieldText(*dyn, i);
                r->rows.rows << cells;
            }
        } catch (const std::exception& e) {
            r->failed = true;
            r->error = OraError::TextOf(e);
        }
        r->done = true;
    }, finished);
}

void ucSessionList::StartNext()
{
    if (m_shut || m_run || m_command)
        return;
    if (!m_queued.empty()) {
        const std::shared_ptr<Command> command = m_queued.front();
        m_queued.erase(m_queued.begin());
        m_command = command;
        m_wait = std::make_unique<WaitCursor>();
        PauseTimer();
        const auto finished = [this, command] {
            if (m_command == command)
                FinishCommand();
            StartNext();
            ShowWaiting();
        };
        PostedOn(command->db);
        m_worker->Queue().Post(this, [c = command] {
            OraCall call(c->sql);
            try {
                c->db->ExecuteSQL(call);
            } catch (const std::exception& e) {
                c->answer = OraError::TextOf(e);
            }
            // a warning of a success is shown too
            if (!call.ServerErrText().isEmpty())
                c->answer = call.ServerErrText();
            c->done = true;
        }, finished);
        return;
    }
    if (m_refreshDue && !m_init) {
        m_refreshDue = false;
        Refresh();
    }
}

void ucSessionList::ShowWaiting()
{
    if (m_shut)
        return;
    const bool waiting = m_refreshDue || (m_run && !m_run->stale && m_run->waiting && !m_run->started);
    if (waiting == !lbWaiting->isHidden())
        return;
    lbWaiting->setText(waiting ? QString::fromLatin1(kWaiting) : QString());
    lbWaiting->setVisible(waiting);
    LayoutControls();
}

void ucSessionList::FinishCommand()
{
    const std::shared_ptr<Command> c = std::move(m_command);
    m_wait.reset();
    if (!c->answer.isEmpty())
        Ask(c->answer, Mb::OKOnly);
    ResumeTimer();
}

void ucSessionList::FinishRefresh()
{
    const std::shared_ptr<Run> r = std::move(m_run);
    m_wait.reset();
    if (r->stale) {
        ResumeTimer();
        return;
    }
    if (m_refreshDue) {
        // Another list was chosen meanwhile: that one is filled, these rows are not.
        if (CurrentChoice() != r->choice)
            return;
        m_refreshDue = false;
    }
    if (r->failed) {
        m_fill.Failed(r->identity);
        Ask(r->error, Mb::OKOnly);
    } else {
        AskRefreshType();
        Apply(m_fill.Fill(r->identity, r->kind, r->rows, m_showTotals, m_summary, cmbGroup->currentText()));
    }
    emit Refreshed();
    ResumeTimer();
}

void ucSessionList::Apply(const SessionListFill::Grid& g)
{
    ucMyGrid3* grid = ucMyGrid;
    grid->SetRedraw(false);
    QStringList kept;
    if (g.keepArrangement)
        kept = grid->GetGroupedColumns().split(QLatin1Char('\t'), Qt::SkipEmptyParts);
    else
        grid->ClearLastSortColumn();
    grid->Clear(true, true, false, true);
    grid->setCols(int(g.captions.size()));
    grid->setRows(int(g.cells.size()));
    for (int c = 0; c < g.captions.size(); ++c) {
        grid->SetTextMatrix(0, c + 1, g.captions[c]);
        grid->SetColumnSortType(c + 1, g.sortTypes.value(c));
        grid->SetColumnVisible(c + 1, g.visible.value(c, true));
    }
    QHash<QString, int> places; // each picture's place, looked up once
    for (int r = 0; r < g.cells.size(); ++r) {
        const QStringList& row = g.cells[r];
        for (int c = 0; c < row.size() && c < g.captions.size(); ++c)
            grid->SetTextMatrix(r + 1, c + 1, row[c]);
        const QString icon = g.icons.value(r);
        int place = places.value(icon, -2);
        if (place == -2) {
            place = TreeGridImages::CellIndex(icon);
            places.insert(icon, place);
        }
        if (place >= 0)
            grid->SetCellIconAt(r + 1, 1, place);
    }
    m_valueSum = g.valueSum;
    m_valueMax = g.valueMax;
    m_barColumn = g.barColumn;
    m_drawFailureShown = false;
    if (g.groupColumn > 0) {
        grid->SetColumnIsGrouped(QString::number(g.groupColumn), true);
    } else {
        for (const QString& caption : kept) {
            const int c = int(g.captions.indexOf(caption)) + 1;
            if (c > 0)
                grid->SetColumnIsGrouped(QString::number(c), true);
        }
    }
    grid->SortByLastSortColumn();
    grid->AutosizeCols(50);
    grid->SetRedraw(true);
    emit UpdateSessionStatus(QString::number(g.active), QString::number(g.idle), QString::number(g.locked));
}

void ucSessionList::DrawCell(int row, int col, QPainter* p, int x, int y, int w, int h, bool& noText, int& rightIndent)
{
    try {
        if (row < 1)
            return;
        if (ucMyGrid->RowIsGroup(row)) {
            if (m_barColumn == 0) {
                rightIndent = 0;
                return;
            }
            rightIndent = 50;
            if (m_valueSum > 0)
                ucMyGrid->DrawGridBarWithBorder(p, kYellow, kBlue, x + w - 50, y + 1, 50, h - 2,
                                                GroupSum(row) / m_valueSum * 100.0, kBlue, 1, true, 1);
            return;
        }
        if (m_barColumn <= 0 || col != m_barColumn)
            return;
        // The figure is drawn as its bar only.
        noText = true;
        if (m_valueMax <= 0)
            return;
        const double figure = ucMyGrid->TextMatrix(row, col).toDouble();
        const int width = int(std::lround(figure * w / m_valueMax));
        const bool themed = ucMyGrid->ColorIndex > 0;
        ucMyGrid->DrawGridBar(p, themed ? ucMyGrid->BackColorBkg() : kWhite, themed ? ucMyGrid->ForeColorSel() : kBlue, x,
                              y + 1, width, h - 2, 1);
    } catch (const std::exception& e) {
        ReportDrawFailure(OraError::TextOf(e));
    }
}

void ucSessionList::ReportDrawFailure(const QString& description)
{
    // A box from inside the painting would paint again and fail again: the first failure of
    // a fill is told once the painting is over.
    if (m_drawFailureShown)
        return;
    m_drawFailureShown = true;
    QTimer::singleShot(0, this, [this, description] { Ask(description, Mb::OKOnly); });
}

double ucSessionList::GroupSum(int heading) const
{
    const int level = ucMyGrid->RowGroupingLevel(heading);
    double sum = 0;
    for (int r = heading + 1; r <= ucMyGrid->rows(); ++r) {
        if (ucMyGrid->RowIsGroup(r)) {
            if (ucMyGrid->RowGroupingLevel(r) <= level)
                break;
            continue;
        }
        sum += ucMyGrid->TextMatrix(r, m_barColumn).toDouble();
    }
    return sum;
}

// ---- the host's members ----------------------------------------------------------------------

void ucSessionList::AutoRefresh(const QString& interval, const QString& target)
{
    if (interval == QLatin1String("0")) {
        m_autoInterval = 0;
        Timer1->stop();
        emit AutoRefreshDetail(0);
        return;
    }
    bool ok = false;
    int ms = interval.trimmed().toInt(&ok);
    if (!ok)
        ms = 0;
    if (target != QLatin1String("Header")) {
        m_autoInterval = 0;
        Timer1->stop();
        emit AutoRefreshDetail(ms);
        return;
    }
    m_autoInterval = ms;
    if (ms == 0)
        Timer1->stop();
    else {
        Timer1->stop();
        ResumeTimer();
    }
}

qint32 ucSessionList::GetSID() const
{
    bool ok = false;
    const int row = ucMyGrid->Row();
    if (ucMyGrid->rows() < 1 || row < 1)
        return -1;
    const qint32 v = ucMyGrid->TextMatrix(row, 1).trimmed().toInt(&ok);
    return ok ? v : -1;
}

qint32 ucSessionList::GetSerial() const
{
    bool ok = false;
    const int row = ucMyGrid->Row();
    if (ucMyGrid->rows() < 1 || row < 1)
        return -1;
    const qint32 v = ucMyGrid->TextMatrix(row, 2).trimmed().toInt(&ok);
    return ok ? v : -1;
}

QString ucSessionList::sid() const
{
    const int row = ucMyGrid->Row();
    return row > 0 ? ucMyGrid->TextMatrix(row, 1) : QString();
}

QString ucSessionList::Serial() const
{
    const int row = ucMyGrid->Row();
    return row > 0 ? ucMyGrid->TextMatrix(row, 2) : QString();
}

void ucSessionList::InitControl(const QString& user)
{
    m_canViewSessions = true;
    m_init.reset(); // an answer on its way for an earlier connection counts for nothing
    if (!oraDatabase || m_shut) {
        m_version.clear();
        return;
    }
    // Read where the session's other statements run, so the window never waits for them.
    auto init = std::make_shared<Init>();
    m_init = init;
    SessionQueue::Request request;
    request.owner = this;
    request.kind = kInitKind;
    request.work = [init, db = oraDatabase, user] {
        init->canView = user.isEmpty() || CanSelectAnyTable(db, user);
        init->version = GetRDBMSVersion(db);
    };
    request.done = [this, init] {
        if (m_init != init)
            return;
        m_init.reset();
        m_canViewSessions = init->canView;
        m_version = init->version;
        StartNext();
        ShowWaiting();
    };
    PostedOn(oraDatabase);
    m_worker->Queue().Post(std::move(request));
}

void ucSessionList::PostedOn(const OraDatabasePtr& db)
{
    m_postedOn.erase(std::remove_if(m_postedOn.begin(), m_postedOn.end(),
                                    [&db](const std::weak_ptr<OraDatabase>& w) {
                                        const OraDatabasePtr d = w.lock();
                                        return !d || d == db;
                                    }),
                     m_postedOn.end());
    m_postedOn.push_back(db);
}

void ucSessionList::BreakOffRefresh()
{
    m_refreshDue = false;
    if (m_run && !m_run->done) {
        m_run->stale = true;
        // Sent until it lands: a query that still waits for its session has nothing to break yet.
        RunBreaker::Until(m_run->db, m_worker->SharedQueue(), m_runToken);
    }
    ShowWaiting();
}

void ucSessionList::Shut()
{
    if (m_shut)
        return;
    m_shut = true;
    Timer1->stop();
    m_autoInterval = 0;
    SessionQueue& queue = m_worker->Queue();
    const quint64 last = queue.LastToken();
    queue.Cancel(this);
    // What runs may be on a connection given up meanwhile: the break goes to each still in
    // use, and lands only where the worker's statement runs.
    for (const std::weak_ptr<OraDatabase>& w : m_postedOn)
        if (const OraDatabasePtr db = w.lock())
            RunBreaker::Until(db, m_worker->SharedQueue(), last);
    m_postedOn.clear();
    m_run.reset();
    m_command.reset();
    m_queued.clear();
    m_init.reset();
    m_refreshDue = false;
    m_wait.reset();
}

void ucSessionList::ResetConnection(const OraDatabasePtr& db, const QString& user)
{
    // Nothing more runs on the old connection: the running query is broken off, its rows dropped.
    BreakOffRefresh();
    m_refreshDue = false;
    oraDatabase = db;
    emit UpdateSessionStatus(QStringLiteral("Active"), QStringLiteral("Inactive"), QStringLiteral("Locked"));
    ucMyGrid->Clear();
    m_filterText.clear();
    // The figures of the other connection's sessions mean nothing to this one.
    m_fill.Reset();
    m_valueSum = m_valueMax = 0;
    m_barColumn = 0;
    InitControl(user);
}

void ucSessionList::Enable(bool on)
{
    ucMyGrid->SetLocked(!on);
}

QList<QWidget*> ucSessionList::GetControls() const
{
    return {lbGroup, cmbGroup, ucMyGrid};
}

void ucSessionList::ChangeGroupDropDown()
{
    const QString kind = AskRefreshType();
    if (!m_summary)
        return;
    const bool general = kind == QLatin1String("General");
    const int want = general ? 1 : 2;
    if (m_groupListKind == want)
        return;
    static const QStringList generalColumns = {QString(),          QStringLiteral("USERNAME"), QStringLiteral("OSUSER"),
                                               QStringLiteral("MACHINE"), QStringLiteral("TERMINAL"), QStringLiteral("PROGRAM"),
                                               QStringLiteral("MODULE"),  QStringLiteral("ACTION"),   QStringLiteral("SERVER"),
                                               QStringLiteral("STATUS")};
    static const QStringList activityColumns = {QString(),                QStringLiteral("USERNAME"), QStringLiteral("MACHINE"),
                                                QStringLiteral("PROGRAM"), QStringLiteral("MODULE"),   QStringLiteral("ACTION"),
                                                QStringLiteral("STATUS")};
    {
        const QSignalBlocker quiet(cmbGroup);
        cmbGroup->clear();
        cmbGroup->addItems(general ? generalColumns : activityColumns);
        cmbGroup->setCurrentIndex(-1);
    }
    m_groupListKind = want;
    // Choosing the first entry is a choice like the user's: the list refreshes.
    cmbGroup->setCurrentIndex(0);
}

void ucSessionList::SetShowSummary(bool on)
{
    m_summary = on;
    ucMyGrid->SetHideGroupingBox(on);
    ucMyGrid->SetShowHotItemToolTip(on);
    ChangeGroupDropDown();
    LayoutControls();
    Refresh();
}

// ---- layout -------------------------------------------------------------------------------------

void ucSessionList::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    LayoutControls();
}

void ucSessionList::LayoutControls()
{
    int top = 0;
    lbGroup->setVisible(m_summary);
    cmbGroup->setVisible(m_summary);
    if (m_summary) {
        lbGroup->adjustSize();
        lbGroup->move(Twips::ToPixelsX(40), Twips::ToPixelsY(40));
        const int left = lbGroup->x() + lbGroup->width() + Twips::ToPixelsX(10);
        cmbGroup->setGeometry(left, 0, qMax(0, width() - left - Twips::ToPixelsX(20)), cmbGroup->sizeHint().height());
        top = cmbGroup->y() + cmbGroup->height() + Twips::ToPixelsY(20);
    }
    if (!lbWaiting->isHidden()) {
        // Wrapped in a narrow list, so that it is read whole.
        const int left = Twips::ToPixelsX(40);
        const int w = qMax(0, width() - 2 * left);
        lbWaiting->setGeometry(left, top + Twips::ToPixelsY(20), w, lbWaiting->heightForWidth(w));
        top = lbWaiting->geometry().bottom() + 1 + Twips::ToPixelsY(40);
    }
    ucMyGrid->setGeometry(0, top, width(), qMax(0, height() - top - Twips::ToPixelsY(20)));
}

// ---- commands ----------------------------------------------------------------------------------

void ucSessionList::Toolbar1_ButtonClick(const QString& key)
{
    const qint32 sid = GetSID();
    const qint32 serial = GetSerial();
    if (!m_canViewSessions) {
        NoPrivilege();
        return;
    }
    if (key == QLatin1String("Refresh")) {
        Refresh();
    } else if (key == QLatin1String("Filter")) {
        ShowSessionFilter();
    } else if (key == QLatin1String("Kill")) {
        if (sid > 0)
            KillSelectedSession(sid, serial);
    } else if (key == QLatin1String("EnableTrace") || key == QLatin1String("DisableTrace")) {
        if (sid > 0)
            SetSessionTrace(sid, serial, key == QLatin1String("EnableTrace"));
    } else if (key == QLatin1String("Total")) {
        m_showTotals = true;
        emit SetTimeOpt(QStringLiteral("Total"));
    } else if (key == QLatin1String("Last")) {
        m_showTotals = false;
        emit SetTimeOpt(QStringLiteral("Last"));
    }
}

void ucSessionList::RunCommand(const QString& sql)
{
    if (!oraDatabase || m_shut)
        return;
    auto c = std::make_unique<Command>();
    c->db = oraDatabase;
    c->sql = sql;
    m_queued.push_back(std::move(c));
    StartNext();
}

void ucSessionList::KillSelectedSession(qint32 sid, qint32 serial)
{
    if (Ask(SessionCommands::KillQuestion(sid, serial), Mb::YesNo, QStringLiteral("Kill Session")) != Mb::Yes)
        return;
    RunCommand(SessionCommands::KillStatement(sid, serial));
}

void ucSessionList::SetSessionTrace(qint32 sid, qint32 serial, bool on)
{
    if (Ask(SessionCommands::TraceQuestion(on, sid, serial), Mb::YesNo, QStringLiteral("SQL Trace")) != Mb::Yes)
        return;
    RunCommand(SessionCommands::TraceStatement(on, sid, serial));
}

void ucSessionList::ShowSessionFilter()
{
    frmSessionFilter& dialog = frmSessionFilter::Instance(this);
    dialog.SetFilter(m_filterText);
    ++m_modal;
    PauseTimer();
    emit ModalOpen(true);
    dialog.exec();
    --m_modal;
    emit ModalOpen(false);
    if (dialog.rtn) {
        m_filterText = dialog.GetFilter();
        Refresh();
    }
    ResumeTimer();
}

void ucSessionList::CopySessionInfo()
{
    WaitCursor wait;
    const int row = ucMyGrid->Row();
    QStringList captions, cells;
    for (int c = 1; c <= ucMyGrid->cols(); ++c) {
        captions << ucMyGrid->TextMatrix(0, c);
        cells << (row > 0 ? ucMyGrid->TextMatrix(row, c) : QString());
    }
    CopyTextToClipboard(SessionCommands::CopySession(captions, cells));
}

void ucSessionList::CopyAllSessions()
{
    WaitCursor wait;
    QVector<QStringList> rows;
    for (int r = 0; r <= ucMyGrid->rows(); ++r) {
        QStringList cells;
        for (int c = 1; c <= ucMyGrid->cols(); ++c)
            cells << ucMyGrid->TextMatrix(r, c);
        rows << cells;
    }
    CopyTextToClipboard(SessionCommands::CopyAll(rows));
}

void ucSessionList::ShowMenu(double x, double y)
{
    const QPoint at = ucMyGrid->pos() + QPoint(Twips::ToPixelsX(qRound(x)), Twips::ToPixelsY(qRound(y)));
    if (!sessionMenu) {
        sessionMenu = std::make_unique<PopupMenu>(this);
        const auto add = [this](const QString& caption, const QString& icon, const QString& key) {
            sessionMenu->AddItem(caption, QString(), 0, 0,
                                 icon.isEmpty() ? QIcon() : IconRegistry::Instance().Icon(QStringLiteral("ImagePopUp"), icon),
                                 false, true, key);
        };
        add(QStringLiteral("Kill Session"), QStringLiteral("KILL"), QStringLiteral("Kill"));
        add(QStringLiteral("-"), QString(), QString());
        add(QStringLiteral("Enable SQL Trace"), QStringLiteral("TRACEENABLE"), QStringLiteral("EnableTrace"));
        add(QStringLiteral("Disable SQL Trace"), QStringLiteral("TRACEDISABLE"), QStringLiteral("DisableTrace"));
        add(QStringLiteral("-"), QString(), QString());
        add(QStringLiteral("Copy Session Information"), QStringLiteral("COPY"), QStringLiteral("Copy"));
        add(QStringLiteral("Copy All"), QString(), QStringLiteral("CopyAll"));
        add(QStringLiteral("-"), QString(), QString());
        add(QStringLiteral("Refresh List"), QStringLiteral("REFRESH"), QStringLiteral("Refresh"));
        sessionMenu->Store(QStringLiteral("menu"));
    }
    sessionMenu->Restore(QStringLiteral("menu"));
    // The session is the one current when the menu is chosen from.
    const qint32 sid = GetSID();
    const qint32 serial = GetSerial();
    const int chosen = sessionMenu->ShowAt(at);
    if (chosen <= 0)
        return;
    const QString key = sessionMenu->ItemKey(chosen);
    if (key == QLatin1String("Kill")) {
        if (sid > 0) {
            KillSelectedSession(sid, serial);
            Refresh();
        }
    } else if (key == QLatin1String("EnableTrace") || key == QLatin1String("DisableTrace")) {
        if (sid > 0)
            SetSessionTrace(sid, serial, key == QLatin1String("EnableTrace"));
    } else if (key == QLatin1String("Copy")) {
        CopySessionInfo();
    } else if (key == QLatin1String("CopyAll")) {
        CopyAllSessions();
    } else if (key == QLatin1String("Refresh")) {
        Refresh();
    }
}
