#include "dba/sessdetail/ucSessionDetailFrame.h"

#include "common/ColorThemes.h"
#include "common/FieldText.h"
#include "common/ImageLists.h"
#include "controls/grid/ucMyGrid.h"
#include "dba/sessdetail/ucSessDetails.h"
#include "common/RunBreaker.h"
#include "dba/topsql/WorkerJob.h"
#include "dba/topsql/ucSQLDetails.h"
#include "ora/OraCall.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/core/OraTypes.h"
#include "ora/core/OraValue.h"
#include "platform/Dialogs.h"
#include "platform/SessionQueue.h"
#include "platform/Twips.h"
#include "platform/WorkerThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStackedLayout>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// The frame's requests of what it shows: a newer one replaces the one still waiting.
constexpr int kShowRequest = 1;

// A grid tab's result as the worker read it.
struct GridResult {
    bool ran = false;
    QString error;
    QStringList fields;
    QVector<int> sortTypes;
    QVector<QStringList> rows;
    QStringList record; // the first row's texts (or each field's failed-read text)
    QString address;    // the current statement's address
};

// Runs on the worker beside other jobs of the database: the call brings its own :sid.
OraDynasetPtr OpenWithSid(const OraDatabasePtr& db, const QString& sql, qint32 sid)
{
    OraCall call(sql);
    call.Bind(QStringLiteral("sid"), OraValue(int(sid)), 1, 2);
    return db->CreateDynaset(call, OraDyn::ReadOnly);
}

// The address of the statement the session runs now.
void ReadCurrentAddress(const OraDatabasePtr& db, qint32 sid, GridResult& result)
{
    try {
        OraDynasetPtr d = OpenWithSid(db, SessionDetailTabs::CurrentSqlAddressQuery(), sid);
        result.address = d->IsEOF() ? QString() : GetFieldText(*d, 0);
    } catch (const std::exception& e) {
        result.error = OraError::TextOf(e);
    }
    result.ran = true;
}

void ReadGrid(const OraDatabasePtr& db, const SessionDetailTabs::Tab& tab, qint32 sid, GridResult& out)
{
    try {
        out.ran = true;
        OraDynasetPtr d = OpenWithSid(db, tab.sql, sid);
        OraFields& f = d->Fields();
        for (int i = 0; i < f.Count(); ++i) {
            out.fields << f[i].Name();
            const int type = f[i].OraIDataType();
            out.sortTypes << (IsNumericOraType(type) ? 100 : type == OraType::Date ? 200 : 0);
        }
        if (tab.kind == SessionDetailTabs::Record) {
            for (int i = 0; i < f.Count(); ++i)
                out.record << GetFieldText(*d, i);
            return;
        }
        for (; !d->IsEOF(); d->MoveNext()) {
            QStringList cells;
            for (int i = 0; i < f.Count(); ++i)
                cells << GetFieldText(*d, i);
            out.rows << cells;
        }
    } catch (const std::exception& e) {
        out.error = OraError::TextOf(e);
    }
}

} // namespace

ucSessionDetailFrame::ucSessionDetailFrame(QWidget* parent) : QWidget(parent), m_worker(std::make_unique<WorkerThread>())
{
    // Its work holds only what it reads: the frame may go while a sample runs.
    m_worker->EndOnItsOwn();
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    m_tabs = new QTabBar(this);
    m_tabs->setExpanding(false);
    m_tabs->setUsesScrollButtons(true);
    m_tabs->setDrawBase(true);
    for (const SessionDetailTabs::Tab& t : SessionDetailTabs::All()) {
        m_tabs->addTab(t.caption);
        m_shown << &t;
    }
    v->addWidget(m_tabs);
    auto* body = new QWidget(this);
    m_pages = new QStackedLayout(body);
    v->addWidget(body, 1);
    m_panel = new ucSessDetails(body);
    m_panel->isShowCurrentSQL = true;
    m_panel->SetWorker(m_worker.get());
    m_grid = new ucMyGrid(body);
    m_grid->SetShowBrowseButton(true);
    m_pages->addWidget(m_panel);
    m_pages->addWidget(m_grid);
    // Current SQL before its panel exists: neither the session panel nor a grid of another tab.
    m_noSql = new QWidget(body);
    m_pages->addWidget(m_noSql);

    // Only a click picks a tab: arrow keys would change it without loading it.
    m_tabs->setFocusPolicy(Qt::NoFocus);
    connect(m_tabs, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0 && index < m_shown.size())
            SelectTab(m_shown[index]->caption);
    });
    connect(m_grid, &ucMyGrid::BrowseBeforeShow, this, [this](QString* caption, bool*) {
        const SessionDetailTabs::Tab* t = Selected();
        if (t && t->key == QLatin1String("Cursors") && m_grid->TextMatrix(0, m_grid->col()) == QLatin1String("SQL_TEXT"))
            *caption = QStringLiteral(">>");
    });
    connect(m_grid, &ucMyGrid::BrowseClick, this, [this](bool* cancel, bool*, QString*) {
        const SessionDetailTabs::Tab* t = Selected();
        if (!t || t->key != QLatin1String("Cursors") || m_grid->TextMatrix(0, m_grid->col()) != QLatin1String("SQL_TEXT"))
            return;
        OpenCursorStatement();
        *cancel = true;
    });
}

ucSessionDetailFrame::~ucSessionDetailFrame()
{
    CancelWork();
    // Nothing waits for the sample: it is several statements, so the break is sent again
    // until it has ended on its own.
    RunBreaker::Until(oraDatabase, m_worker->SharedQueue(), m_worker->Queue().LastToken());
    // The panels outlive the worker they borrowed: they end with their own.
    m_panel->SetWorker(nullptr);
    if (m_sqlDetails)
        m_sqlDetails->SetWorker(nullptr);
}

void ucSessionDetailFrame::Register()
{
    SessionDetailPanel::Register([](QWidget* parent) { return new ucSessionDetailFrame(parent); });
}

void ucSessionDetailFrame::Message(const QString& text)
{
    Dialogs::Get().MsgBox(text, Mb::OKOnly, QString(), this);
}

void ucSessionDetailFrame::InitControl(const OraSessionPtr& session, const OraDatabasePtr& db, const QString& user,
                                       int colorIndex, const QString& server, const QString& pwd)
{
    oraSession = session;
    oraDatabase = db;
    username = user;
    ColorIndex = colorIndex;
    servername = server;
    password = pwd;
    try {
        m_panel->oraDatabase = db;
        m_panel->InitControl(user);
        m_panel->oraSession = session;
        m_panel->username = user;
        m_panel->password = pwd;
        m_panel->servername = server;
        m_panel->ColorIndex = colorIndex;
    } catch (const std::exception&) {
    }
}

const SessionDetailTabs::Tab* ucSessionDetailFrame::Selected() const
{
    const int i = m_tabs->currentIndex();
    return i >= 0 && i < m_shown.size() ? m_shown[i] : nullptr;
}

bool ucSessionDetailFrame::IsBusy() const
{
    return m_busy;
}

void ucSessionDetailFrame::WaitUntilIdle()
{
    WorkerJob::WaitUntilShown(m_worker.get(), [this]() -> bool {
        return m_busy || !m_worker->Queue().IsIdle() || m_panel->IsBusy() || m_panel->IsInitPending() || (m_sqlDetails && m_sqlDetails->IsBusy());
    });
}

void ucSessionDetailFrame::RefreshDetails(qint32 sid, qint32 serial)
{
    if (sid < 0) {
        sid = m_lastSid;
        serial = -1;
    }
    m_lastSid = sid;
    if (!oraDatabase)
        return;
    const SessionDetailTabs::Tab* tab = Selected();
    if (!tab)
        return;
    // A tick for what is on its way already needs no second run; anything else takes the
    // place of the request still waiting, and the result of the running one is dropped.
    const QString request = QString::number(sid) + QLatin1Char(' ') + tab->key;
    if (m_busy && request == m_request)
        return;
    // The marks: green for the tab just read, red for the others.
    for (int i = 0; i < m_tabs->count(); ++i)
        m_tabs->setTabIcon(i, QIcon(ImageLists::Paint(i == m_tabs->currentIndex() ? QStringLiteral("GREENBALL")
                                                                                : QStringLiteral("REDBALL"),
                                                      QSize(10, 10))));
    auto result = std::make_shared<GridResult>();
    const OraDatabasePtr db = oraDatabase;
    const SessionDetailTabs::Tab t = *tab;
    // The version comes with the sample: it may still be on its way to the panel.
    std::function<void(const QString&)> more;
    if (t.kind == SessionDetailTabs::Rows || t.kind == SessionDetailTabs::Record) {
        more = [db, t, sid, result](const QString& version) {
            const qint32 bound = SessionDetailTabs::BoundSid(t, sid, version);
            if (bound > 0 || t.key != QLatin1String("Events"))
                ReadGrid(db, t, bound, *result);
        };
    } else if (t.kind == SessionDetailTabs::CurrentSql) {
        more = [db, sid, result](const QString&) { ReadCurrentAddress(db, sid, *result); };
    }
    const bool queued = m_busy;
    m_busy = true;
    m_request = request;
    m_tabs->setEnabled(false);
    const auto done = [this, t, result] {
        m_busy = false;
        m_request.clear();
        if (!m_panel->CanView()) {
            // The panel has told the user of the missing right.
            m_tabs->setEnabled(true);
            return;
        }
        if (t.kind == SessionDetailTabs::Panel) {
            m_panel->ShowView(t.view);
        } else if (t.kind == SessionDetailTabs::CurrentSql) {
            ShowAddress(result->error, result->address);
        } else if (result->ran) {
            if (!result->error.isEmpty())
                Message(result->error);
            m_grid->SetRedraw(false);
            m_grid->Clear(true);
            if (t.kind == SessionDetailTabs::Record) {
                m_grid->SetCols(2);
                m_grid->SetRows(0);
                m_grid->SetTextMatrix(0, 1, QStringLiteral("NAME"));
                m_grid->SetTextMatrix(0, 2, QStringLiteral("VALUE"));
                for (int i = 0; i < result->fields.size(); ++i) {
                    m_grid->AddRow();
                    m_grid->SetTextMatrix(i + 1, 1, result->fields[i]);
                    m_grid->SetTextMatrix(i + 1, 2, result->record.value(i));
                }
            } else {
                m_grid->SetCols(result->fields.size());
                m_grid->SetRows(0);
                for (int i = 0; i < result->fields.size(); ++i) {
                    m_grid->SetTextMatrix(0, i + 1, result->fields[i]);
                    if (result->sortTypes[i])
                        m_grid->SetColumnSortType(i + 1, result->sortTypes[i]);
                }
                for (const QStringList& row : result->rows) {
                    m_grid->AddRow();
                    const int r = m_grid->rows();
                    for (int i = 0; i < row.size(); ++i)
                        m_grid->SetTextMatrix(r, i + 1, row[i]);
                }
            }
            // Half the frame at most: the grid, hidden until now, may not have its size yet.
            m_grid->AutosizeCols(100, -1, -1, qMax(width() / 2, Twips::ToPixelsX(4000)));
            m_grid->SetRedraw(true);
        }
        ShowTab(t);
        m_tabs->setEnabled(true);
    };
    if (!m_panel->Load(sid, serial, done, more, this, kShowRequest)) {
        m_busy = queued;
        m_request.clear();
        m_tabs->setEnabled(!queued);
    } else if (queued) {
        m_panel->ShowWaiting(QStringLiteral("Next: SID %1").arg(sid));
    }
}

void ucSessionDetailFrame::RefreshWithLastSID()
{
    RefreshDetails(m_lastSid, -1);
}

void ucSessionDetailFrame::SelectTab(const QString& caption)
{
    for (int i = 0; i < m_shown.size(); ++i)
        if (m_shown[i]->caption == caption && m_tabs->currentIndex() != i) {
            m_tabs->blockSignals(true);
            m_tabs->setCurrentIndex(i);
            m_tabs->blockSignals(false);
        }
    const SessionDetailTabs::Tab* t = Selected();
    if (!t || t->caption != caption)
        return;
    if (t->kind == SessionDetailTabs::Panel) {
        // The stored samples, without a new one.
        m_panel->ShowView(t->view);
        ShowTab(*t);
    } else if (t->kind == SessionDetailTabs::CurrentSql) {
        ShowCurrentSQL();
    } else {
        RefreshWithLastSID();
    }
}

void ucSessionDetailFrame::ShowCurrentSQL()
{
    // The address alone, without a sample: the marks and the histories stay as they are.
    if (!oraDatabase)
        return;
    auto result = std::make_shared<GridResult>();
    const OraDatabasePtr db = oraDatabase;
    const qint32 sid = m_lastSid;
    const SessionDetailTabs::Tab tab = *Selected();
    m_busy = true;
    m_request = QString::number(sid) + QLatin1Char(' ') + tab.key;
    m_tabs->setEnabled(false);
    WorkerJob::Start(
        *m_worker, this, [db, sid, result] { ReadCurrentAddress(db, sid, *result); },
        [this, tab, result] {
            m_busy = false;
            m_request.clear();
            ShowAddress(result->error, result->address);
            ShowTab(tab);
            m_tabs->setEnabled(true);
        },
        kShowRequest);
}

void ucSessionDetailFrame::ShowAddress(const QString& error, const QString& address)
{
    if (!error.isEmpty()) {
        Message(error);
        return;
    }
    CreateSQLDetailsPanel();
    m_sqlDetails->Refresh(address);
}

void ucSessionDetailFrame::ShowTab(const SessionDetailTabs::Tab& tab)
{
    if (tab.kind == SessionDetailTabs::Panel)
        m_pages->setCurrentWidget(m_panel);
    else if (tab.kind == SessionDetailTabs::CurrentSql)
        m_pages->setCurrentWidget(m_sqlDetails ? static_cast<QWidget*>(m_sqlDetails) : m_noSql);
    else
        m_pages->setCurrentWidget(m_grid);
}

void ucSessionDetailFrame::CreateSQLDetailsPanel()
{
    if (m_sqlDetails)
        return;
    m_sqlDetails = new ucSQLDetails(m_pages->parentWidget());
    m_sqlDetails->setObjectName(QStringLiteral("ucSQLDetails1"));
    m_sqlDetails->oraDatabase = oraDatabase;
    m_sqlDetails->oraSession = oraSession;
    m_sqlDetails->username = username;
    m_sqlDetails->password = password;
    m_sqlDetails->servername = servername;
    m_sqlDetails->ColorIndex = ColorIndex;
    // The session's one worker: its statements wait their turn behind the frame's.
    m_sqlDetails->SetWorker(m_worker.get());
    m_sqlDetails->InitControl();
    m_pages->addWidget(m_sqlDetails);
    if (ColorIndex >= 0)
        ColorThemes::ColorControls(m_sqlDetails->GetControls(), ColorIndex);
}

QList<QWidget*> ucSessionDetailFrame::GetControls() const
{
    QList<QWidget*> out{m_tabs, m_grid, m_panel};
    if (m_sqlDetails)
        out << m_sqlDetails;
    return out;
}

void ucSessionDetailFrame::OpenCursorStatement()
{
    QString address;
    for (int c = 1; c <= m_grid->cols(); ++c)
        if (m_grid->TextMatrix(0, c).toUpper() == QLatin1String("ADDRESS")) {
            address = m_grid->TextMatrix(m_grid->Row(), c);
            break;
        }
    m_panel->OpenStatementWindow(address);
}

void ucSessionDetailFrame::SetTimeOpt(const QString& option)
{
    m_panel->SetTimeOpt(option);
}

void ucSessionDetailFrame::CancelWork()
{
    m_worker->Queue().Cancel(this);
    m_panel->CancelLoads();
    if (m_sqlDetails)
        m_sqlDetails->CancelLoads();
    // Sent until it lands: a sample waiting for its session has nothing to break yet.
    RunBreaker::Until(oraDatabase, m_worker->SharedQueue(), m_worker->Queue().LastToken());
    m_busy = false;
    m_request.clear();
    m_tabs->setEnabled(true);
}

void ucSessionDetailFrame::ResetConnection(const OraDatabasePtr& db, const QString& user)
{
    // Nothing more runs on the old session: what waits is dropped, what runs is broken off.
    CancelWork();
    oraDatabase = db;
    oraSession = db ? db->Session() : OraSessionPtr();
    username = user;
    if (m_sqlDetails) {
        m_sqlDetails->oraDatabase = db;
        m_sqlDetails->oraSession = oraSession;
        m_sqlDetails->username = user;
        m_sqlDetails->InitControl();
    }
    try {
        m_panel->oraSession = oraSession;
        m_panel->ResetConnection(db, user);
    } catch (const std::exception& e) {
        Message(QString::fromUtf8(e.what()));
    }
}
