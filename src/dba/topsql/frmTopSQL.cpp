#include "dba/topsql/frmTopSQL.h"

#include "common/BindParameters.h"
#include "common/ColorThemes.h"
#include "common/MainWindowHost.h"
#include "common/RunBreaker.h"
#include "dba/topsql/TopSqlUi.h"
#include "dba/topsql/ucSQLDetails.h"
#include "dba/topsql/ucTopSQLList.h"
#include "ora/OraDatabase.h"
#include "ora/OraParameters.h"
#include "ora/core/OraError.h"
#include "platform/Dialogs.h"
#include "platform/SessionQueue.h"
#include "platform/Twips.h"
#include "platform/WorkerThread.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include <vector>


using namespace TopSqlUi;
frmTopSQL::frmTopSQL(QWidget* parent) : QWidget(parent), m_worker(std::make_unique<WorkerThread>())
{
    setAttribute(Qt::WA_DeleteOnClose);
    // Its work holds only what it reads: the window may go while a query runs.
    m_worker->EndOnItsOwn();
    setWindowTitle(QStringLiteral("TopSQL"));
    ucTopSQLList1 = new ucTopSQLList(this);
    ucTopSQLList1->setObjectName(QStringLiteral("ucTopSQLList1"));
    ucTopSQLList1->SetWorker(m_worker.get());
    Picture2 = new QFrame(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setAutoFillBackground(true);
    Picture2->setCursor(Qt::SplitVCursor);
    Picture2->installEventFilter(this);
    // The grip at the bar's left, 75 by 75 twips.
    auto* img2 = new QLabel(Picture2);
    img2->setObjectName(QStringLiteral("img2"));
    const QSize grip(qMax(4, Twips::ToPixelsX(75)), qMax(4, Twips::ToPixelsY(75)));
    QPixmap dots(grip);
    dots.fill(QColor(0x80, 0x80, 0x80));
    QPainter p(&dots);
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.drawRect(0, 0, grip.width() - 1, grip.height() - 1);
    p.end();
    img2->setPixmap(dots);
    img2->setGeometry(QRect(QPoint(0, 0), grip));
    img2->setAttribute(Qt::WA_TransparentForMouseEvents);
    PaintSplitter(false);
    ucSQLDetails1 = new ucSQLDetails(this);
    ucSQLDetails1->setObjectName(QStringLiteral("ucSQLDetails1"));
    ucSQLDetails1->SetWorker(m_worker.get());
    connect(ucTopSQLList1, &ucTopSQLList::RowChange, this, &frmTopSQL::ShowSQLDetails);
    connect(ucTopSQLList1, &ucTopSQLList::AfterRefresh, this, &frmTopSQL::ShowSQLDetails);
}

frmTopSQL::~frmTopSQL()
{
    // Nothing is waited for: what runs is broken off and ends on its own, and its result finds
    // no control to report to. The controls outlive the worker.
    if (!m_closed)
        BreakOffWork();
    ucTopSQLList1->SetWorker(nullptr);
    ucSQLDetails1->SetWorker(nullptr);
}

void frmTopSQL::Show()
{
    m_splitTop = 3000;
    Step([&] { ColorThemes::ApplyFormColor(this); });
    ConnectControls();
    ChildWindow::Show();
    LayoutWindow();
}

void frmTopSQL::ConnectControls()
{
    Step([&] {
        ucTopSQLList1->oraDatabase = oraDatabase;
        ucTopSQLList1->oraSession = oraSession;
        ucTopSQLList1->username = username;
        ucTopSQLList1->password = password;
        ucTopSQLList1->servername = servername;
        ucTopSQLList1->ColorIndex = ColorIndex;
    });
    Step([&] { ucTopSQLList1->InitObjects(); });
    Step([&] {
        ucSQLDetails1->oraDatabase = oraDatabase;
        ucSQLDetails1->oraSession = oraSession;
        ucSQLDetails1->username = username;
        ucSQLDetails1->password = password;
        ucSQLDetails1->servername = servername;
        ucSQLDetails1->ColorIndex = ColorIndex;
    });
    Step([&] { ucSQLDetails1->InitControl(); });
}

void frmTopSQL::ShowSQLDetails()
{
    try {
        ucSQLDetails1->Refresh(ucTopSQLList1->SQLAddress());
    } catch (const std::exception& e) {
        Dialogs::Get().MsgBox(OraError::TextOf(e), Mb::OKOnly, QString(), this);
    }
}

QString frmTopSQL::Loaddb(const QString& server, const QString& user, const QString& pass)
{
    return OpenOwnSession(server, user, pass, [this] { ConnectControls(); });
}

QString frmTopSQL::ReLoaddb(const QString& server, const QString& user, const QString& pass)
{
    // Nothing may run on the old session once it is replaced.
    return ReplaceSession(server, user, pass, [this] { BreakOffWork(); });
}

QString frmTopSQL::reConnect()
{
    const QString result = PromptReconnect();
    if (result == QLatin1String("CANCEL"))
        return result;
    if (result.isEmpty())
        setWindowTitle(QStringLiteral("TopSQL:") + username + QLatin1Char('@') + servername);
    ConnectControls();
    return result;
}

void frmTopSQL::ResetSQLConnection()
{
    // Reconnect As replaced the window's connection: the list and the panel take it too, and
    // what they still run on the old one is broken off.
    BreakOffWork();
    ConnectControls();
}

void frmTopSQL::BreakOffWork()
{
    ucTopSQLList1->CancelRefresh();
    ucSQLDetails1->CancelLoads();
    // Broken on the window's own worker only, and re-sent until what was asked so far has
    // ended: nothing waits for the server here, and another window's statement on the same
    // session is left alone.
    const std::shared_ptr<SessionQueue> queue = m_worker->SharedQueue();
    const quint64 token = queue->LastToken();
    const OraDatabasePtr list = ucTopSQLList1->oraDatabase;
    const OraDatabasePtr details = ucSQLDetails1->oraDatabase;
    RunBreaker::Until(list, queue, token);
    if (details != list)
        RunBreaker::Until(details, queue, token);
}

void frmTopSQL::closeEvent(QCloseEvent* e)
{
    if (!m_closed) {
        m_closed = true;
        // The window closes now, not when the server is done with its query.
        BreakOffWork();
        MainWindowHost* host = MainWindowHost::Get();
        if (host && fidx > 0)
            host->DelTab(QString::number(fidx));
        if (host)
            host->ResetButtons();
        Step([&] { ClearParameters(oraDatabase); });
        ucTopSQLList1->oraDatabase.reset();
        ucTopSQLList1->oraSession.reset();
        ucSQLDetails1->oraDatabase.reset();
        ucSQLDetails1->oraSession.reset();
        oraSession.reset();
        oraDatabase.reset();
    }
    e->accept();
}

void frmTopSQL::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        if (MainWindowHost* host = MainWindowHost::Get())
            host->SetButtons(this);
}

// ---- layout and splitter -------------------------------------------------------------------

void frmTopSQL::PaintSplitter(bool dragging)
{
    QPalette p = Picture2->palette();
    p.setColor(QPalette::Window, dragging ? QColor(Qt::black) : palette().color(QPalette::Button));
    Picture2->setPalette(p);
}

int frmTopSQL::BoundedTop(int proposed) const
{
    const int h = Twips::FromPixelsY(height());
    if (proposed <= 1000)
        return 1000;
    if (proposed > int(0.9 * h))
        return int(0.9 * h);
    return proposed;
}

void frmTopSQL::LayoutWindow()
{
    const int w = width();
    const int top = Twips::ToPixelsY(m_splitTop);
    const int barH = qMax(4, Twips::ToPixelsY(75));
    Picture2->setGeometry(0, top, w, barH);
    ucTopSQLList1->setGeometry(0, 0, w, top);
    const int detailsTop = top + barH + Twips::ToPixelsY(20);
    ucSQLDetails1->setGeometry(0, detailsTop, w, qMax(0, height() - detailsTop));
}

void frmTopSQL::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    LayoutWindow();
}

void frmTopSQL::DragSplitter(int dy)
{
    m_drag = 1;
    Picture2->raise();
    PaintSplitter(true);
    m_splitTop = BoundedTop(m_splitTop + Twips::FromPixelsY(dy));
    Picture2->move(0, Twips::ToPixelsY(m_splitTop));
    PaintSplitter(false);
    m_drag = 0;
    LayoutWindow();
}

bool frmTopSQL::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != Picture2)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_drag = 1;
        m_dragStartY = static_cast<QMouseEvent*>(event)->position().toPoint().y();
        Picture2->raise();
        PaintSplitter(true);
        return true;
    case QEvent::MouseMove:
        if (m_drag == 1) {
            const int y = static_cast<QMouseEvent*>(event)->position().toPoint().y() - m_dragStartY;
            m_splitTop = BoundedTop(m_splitTop + Twips::FromPixelsY(y));
            Picture2->move(0, Twips::ToPixelsY(m_splitTop));
        }
        return true;
    case QEvent::MouseButtonRelease:
        PaintSplitter(false);
        if (m_drag == 1)
            LayoutWindow();
        m_drag = 0;
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}
