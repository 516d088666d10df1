#include "dba/sessions/frmViewSess.h"

#include "common/BindParameters.h"
#include "common/ColorThemes.h"
#include "common/ImageLists.h"
#include "common/MainWindowHost.h"
#include "common/modEventClass.h"
#include "common/modProperties.h"
#include "controls/shared/KeyedToolbar.h"
#include "dba/sessions/SessionDetailPanel.h"
#include "dba/sessions/ucSessionList.h"
#include "ora/core/OraError.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QTabBar>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

int Px(int twips) { return Twips::ToPixelsX(twips); }
int Py(int twips) { return Twips::ToPixelsY(twips); }
int Tx(int pixels) { return Twips::FromPixelsX(pixels); }
int Ty(int pixels) { return Twips::FromPixelsY(pixels); }

QIcon Glyph(const char* key)
{
    QIcon icon;
    for (int size : {16, 24})
        icon.addPixmap(ImageLists::Paint(QLatin1String(key), QSize(size, size)));
    return icon;
}

struct AutoItem {
    const char* caption;
    const char* key;
    const char* tag;
};
const AutoItem kAutoItems[] = {{"Auto Refresh (Off)", "Off", "0"},        {"Auto Refresh 5 (s)", "5s", "5000"},
                               {"Auto Refresh 10 (s)", "10s", "10000"},   {"Auto Refresh 20 (s)", "20s", "20000"},
                               {"Auto Refresh 30 (s)", "30s", "30000"},   {"Auto Refresh 60 (s)", "60s", "60000"}};

// Each step of the window's own handling goes on when one fails.
template <typename F>
void Step(F f)
{
    try {
        f();
    } catch (const std::exception&) {
    }
}

} // namespace

frmViewSess::frmViewSess(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("SessionWindow"));
    BuildControls();
}

frmViewSess::~frmViewSess() = default;

void frmViewSess::BuildControls()
{
    Toolbar1 = new KeyedToolbar(this);
    const auto button = [this](const char* key, const char* icon, const char* tip) {
        return Toolbar1->AddButton(QLatin1String(key), Glyph(icon), QLatin1String(tip));
    };
    button("Refresh", "REFRESH", "Refresh Session List");
    button("RefreshDetails", "PROP", "Refresh Session Details");
    Toolbar1->addSeparator();
    button("HideDetails", "PANESIDE", "Hide the Session Details")->setCheckable(true);
    Toolbar1->addSeparator();
    button("Filter", "FILTER", "Set Filters");
    button("switch", "PANEBELOW", "Switch Detail/Summary");
    Toolbar1->addSeparator();
    button("Kill", "KILL", "Kill Session");
    button("EnableTrace", "TRACEENABLE", "Enable Trace");
    button("DisableTrace", "TRACEDISABLE", "Disable Trace");
    Toolbar1->addSeparator();
    QToolButton* last = button("Last", "DELTA", "Show Last Oracle Time");
    QToolButton* total = button("Total", "SIGMA", "Show Total Oracle Time");
    last->setCheckable(true);
    total->setCheckable(true);
    total->setChecked(true);
    last->setAutoExclusive(true);
    total->setAutoExclusive(true);
    last->setEnabled(false);
    total->setEnabled(false);
    Toolbar1->addSeparator();
    Toolbar1->installEventFilter(this);
    Toolbar1->setMouseTracking(true);
    connect(Toolbar1, &KeyedToolbar::ButtonClick, this, &frmViewSess::ToolbarClick);

    tbUpper = new KeyedToolbar(this);
    QToolButton* autoButton = tbUpper->AddButton(QStringLiteral("Auto"), Glyph("TIME"), QStringLiteral("Auto Refresh"), true);
    autoButton->setText(QLatin1String(kAutoItems[0].caption));
    autoButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    autoButton->setProperty("Tag", QStringLiteral("0"));
    for (const AutoItem& item : kAutoItems) {
        QAction* a = tbUpper->AddMenuItem(QStringLiteral("Auto"), QLatin1String(item.caption), QLatin1String(item.key));
        a->setData(QLatin1String(item.tag));
    }
    connect(tbUpper, &KeyedToolbar::ButtonMenuClick, this, [this](const QString& buttonKey, QAction* item) {
        // Only the items of "Auto" count.
        if (buttonKey == QLatin1String("Auto") && item)
            ChooseAutoRefresh(item->objectName().isEmpty() ? item->text() : item->objectName());
    });
    optRef[0] = new QRadioButton(QStringLiteral("Session List"), tbUpper);
    optRef[0]->setToolTip(QStringLiteral("Auto Refresh Session List"));
    optRef[1] = new QRadioButton(QStringLiteral("Session Details"), tbUpper);
    optRef[1]->setToolTip(QStringLiteral("Auto Refresh Session Details"));
    optRef[0]->setChecked(true);
    for (int i = 0; i < 2; ++i) {
        optRef[i]->setEnabled(false);
        tbUpper->addWidget(optRef[i]);
        connect(optRef[i], &QRadioButton::clicked, this, [this, i] { ChooseRefreshTarget(i); });
    }

    TabStrip1 = new QTabBar(this);
    TabStrip1->setExpanding(false);
    TabStrip1->setDrawBase(true);
    const auto tab = [this](const QString& key, const QString& caption, const QString& tip) {
        const int i = TabStrip1->addTab(caption);
        TabStrip1->setTabData(i, key);
        TabStrip1->setTabToolTip(i, tip);
    };
    tab(QStringLiteral("General"), QStringLiteral("General"), QStringLiteral("List Session Details"));
    tab(QStringLiteral("In-Oracle"), QStringLiteral("In-Oracle"), QStringLiteral("List Sessions by In-Oracle Time"));
    // A click on the selected tab refreshes too; any other change, by mouse or keyboard,
    // arrives as the new current tab.
    connect(TabStrip1, &QTabBar::tabBarClicked, this, [this](int i) {
        if (i >= 0 && i == TabStrip1->currentIndex())
            TabClick(i);
    });
    connect(TabStrip1, &QTabBar::currentChanged, this, [this](int i) {
        if (i >= 0 && !m_summary)
            TabChanged();
    });

    fmStatus = new QFrame(this);
    fmStatus->setFrameShape(QFrame::StyledPanel);
    auto* status = new QHBoxLayout(fmStatus);
    status->setContentsMargins(6, 2, 6, 2);
    status->setSpacing(4);
    const char* icons[] = {"TIME", "RUNNING", "IDLE", "LOCKING"};
    const char* tips[] = {"Last Refresh Time", "Number of active users", "Number of inactive users",
                          "Number of users being locked"};
    lbLast = new QLabel(QStringLiteral("99:99:99"), fmStatus);
    for (int i = 0; i < 3; ++i)
        lbStatus[i] = new QLabel(fmStatus);
    QLabel* const texts[] = {lbLast, lbStatus[0], lbStatus[1], lbStatus[2]};
    for (int i = 0; i < 4; ++i) {
        imgStatus[i] = new QLabel(fmStatus);
        imgStatus[i]->setPixmap(ImageLists::Paint(QLatin1String(icons[i]), QSize(16, 16)));
        imgStatus[i]->setToolTip(QLatin1String(tips[i]));
        texts[i]->setToolTip(QLatin1String(tips[i]));
        if (i)
            status->addSpacing(8);
        status->addWidget(imgStatus[i]);
        status->addWidget(texts[i]);
    }

    ucSessionList1 = new ucSessionList(this);
    m_detailPlace = new QFrame(this);
    m_detailPlace->setFrameShape(QFrame::StyledPanel);
    ucSessionDetailFrame1.reset(SessionDetailPanel::Create(m_detailPlace));
    if (ucSessionDetailFrame1) {
        auto* inner = new QVBoxLayout(m_detailPlace);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->addWidget(ucSessionDetailFrame1->Widget());
    }
    // Without a detail frame nothing could show the details: their commands stay off.
    Toolbar1->Button(QStringLiteral("RefreshDetails"))->setEnabled(ucSessionDetailFrame1 != nullptr);

    const auto splitter = [this](bool vertical) {
        auto* bar = new QFrame(this);
        bar->setAutoFillBackground(true);
        bar->setCursor(vertical ? Qt::SplitHCursor : Qt::SplitVCursor);
        bar->installEventFilter(this);
        PaintSplitter(bar, false);
        return bar;
    };
    PictureV2 = splitter(true);
    Picture2 = splitter(false);

    Timer1 = new QTimer(this);
    connect(Timer1, &QTimer::timeout, this, &frmViewSess::DetailTick);

    connect(ucSessionList1, &ucSessionList::ClickSession, this, &frmViewSess::OnClickSession);
    connect(ucSessionList1, &ucSessionList::AutoRefreshDetail, this, &frmViewSess::OnAutoRefreshDetail);
    connect(ucSessionList1, &ucSessionList::SetTimeOpt, this, [this](const QString& option) {
        if (ucSessionDetailFrame1)
            Step([&] { ucSessionDetailFrame1->SetTimeOpt(option); });
    });
    connect(ucSessionList1, &ucSessionList::GetRefreshType, this, [this](QString& key) { key = RefreshType(); },
            Qt::DirectConnection);
    connect(ucSessionList1, &ucSessionList::UpdateSessionStatus, this,
            [this](const QString& active, const QString& idle, const QString& locked) {
                lbStatus[0]->setText(active);
                lbStatus[1]->setText(idle);
                lbStatus[2]->setText(locked);
            });
    connect(ucSessionList1, &ucSessionList::Refreshed, this,
            [this] { lbLast->setText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss"))); });
    // The details' timer stops while a question or the filter dialog is open.
    connect(ucSessionList1, &ucSessionList::ModalOpen, this, [this](bool open) {
        if (open && Timer1->isActive()) {
            Timer1->stop();
            Timer1->setProperty("Paused", true);
        } else if (!open && Timer1->property("Paused").toBool()) {
            Timer1->setProperty("Paused", false);
            if (Timer1->interval() > 0)
                Timer1->start();
        }
    });
}

// ---- connection ------------------------------------------------------------------------------

void frmViewSess::Show()
{
    Setup();
    ChildWindow::Show();
}

void frmViewSess::Setup()
{
    Step([&] { m_splitLeft = 2000; });
    Step([&] { m_summary = GetOrSaveProp(QStringLiteral("SessListSummary"), QStringLiteral("True")).compare(QLatin1String("True"), Qt::CaseInsensitive) == 0; });
    Step([&] { SetSummaryMode(m_summary); });
    Step([&] { ColorThemes::ApplyFormColor(this); });
    Step([&] {
        ucSessionList1->oraDatabase = oraDatabase;
        ucSessionList1->InitControl(username);
    });
    Step([&] { AddWaitClassTabs(); });
    Step([&] {
        lbStatus[0]->setText(QStringLiteral("Active"));
        lbStatus[1]->setText(QStringLiteral("Inactive"));
        lbStatus[2]->setText(QStringLiteral("Locked"));
    });
    LayoutWindow();
}

void frmViewSess::AddWaitClassTabs()
{
    for (int i = 0; i <= gMaxWaitClass && i < kWaitClassSlots; ++i) {
        if (gWaitClassEnabled[i] != QLatin1String("1"))
            continue;
        const QString name = gWaitClassNames[i];
        bool known = false;
        for (int t = 0; t < TabStrip1->count(); ++t)
            known = known || TabStrip1->tabData(t).toString() == name;
        if (known || name.isEmpty())
            continue;
        const bool cpu = name == QLatin1String("Using CPU");
        const int t = TabStrip1->addTab(cpu ? name : name + QStringLiteral(" Wait"));
        TabStrip1->setTabData(t, name);
        TabStrip1->setTabToolTip(t, cpu ? QStringLiteral("List Sessions by Using CPU Time")
                                        : QStringLiteral("List Sessions by ") + name + QStringLiteral(" Wait Time"));
    }
}

QString frmViewSess::Loaddb(const QString& server, const QString& user, const QString& pass)
{
    return OpenOwnSession(server, user, pass);
}

QString frmViewSess::ReLoaddb(const QString& server, const QString& user, const QString& pass)
{
    return ReplaceSession(server, user, pass);
}

QString frmViewSess::reConnect()
{
    const QString failure = PromptReconnect();
    if (!failure.isEmpty())
        return failure;
    setWindowTitle(QStringLiteral("SessWin:") + username + QLatin1Char('@') + servername);
    return QString();
}

void frmViewSess::ResetSQLConnection()
{
    try {
        // Nothing more runs on the old session: the details' timer neither.
        StopDetailTimer();
        ucSessionList1->ResetConnection(oraDatabase, username);
        if (ucSessionDetailFrame1)
            ucSessionDetailFrame1->ResetConnection(oraDatabase, username);
    } catch (const std::exception& e) {
        Dialogs::Get().MsgBox(OraError::TextOf(e), Mb::OKOnly, QString(), this);
    }
}

// ---- refresh type, tabs, modes -----------------------------------------------------------------

QString frmViewSess::RefreshType() const
{
    if (m_summary)
        return QStringLiteral("General");
    const QString key = TabStrip1->tabData(TabStrip1->currentIndex()).toString();
    return key.isEmpty() ? QStringLiteral("General") : key;
}

void frmViewSess::UpdateLastTimeButtons()
{
    const bool on = !m_summary && TabStrip1->tabData(TabStrip1->currentIndex()).toString() != QLatin1String("General");
    Toolbar1->Button(QStringLiteral("Last"))->setEnabled(on);
    Toolbar1->Button(QStringLiteral("Total"))->setEnabled(on);
}

void frmViewSess::SetSummaryMode(bool summary)
{
    m_summary = summary;
    Step([&] { UpdateLastTimeButtons(); });
    Step([&] { ucSessionList1->SetShowSummary(summary); });
    Step([&] { GetOrSaveProp(QStringLiteral("SessListSummary"), summary ? QStringLiteral("True") : QStringLiteral("False"), true); });
    LayoutWindow();
}

void frmViewSess::ToggleSummaryMode()
{
    SetSummaryMode(!m_summary);
}

void frmViewSess::ApplyHideDetails()
{
    QToolButton* b = Toolbar1->Button(QStringLiteral("HideDetails"));
    m_detailsHidden = b ? b->isChecked() : true;
    LayoutWindow();
}

void frmViewSess::TabClick(int index)
{
    if (index != TabStrip1->currentIndex())
        TabStrip1->setCurrentIndex(index); // the change refreshes
    else
        TabChanged();
}

void frmViewSess::TabChanged()
{
    Step([&] { UpdateLastTimeButtons(); });
    Step([&] { ucSessionList1->ChangeGroupDropDown(); });
    Step([&] { ucSessionList1->Refresh(); });
}

void frmViewSess::ToolbarClick(const QString& key)
{
    if (key == QLatin1String("HideDetails")) {
        ApplyHideDetails();
    } else if (key == QLatin1String("switch")) {
        ToggleSummaryMode();
    } else if (key == QLatin1String("RefreshDetails")) {
        if (ucSessionList1->sid().isEmpty() || m_detailsHidden || !ucSessionDetailFrame1)
            return;
        Step([&] { ucSessionDetailFrame1->RefreshDetails(ucSessionList1->sid().toInt(), ucSessionList1->Serial().toInt()); });
    } else {
        ucSessionList1->Toolbar1_ButtonClick(key);
    }
}

// ---- automatic refresh -------------------------------------------------------------------------

QToolButton* frmViewSess::AutoButton() const
{
    return tbUpper->Button(QStringLiteral("Auto"));
}

QString frmViewSess::RefreshTarget() const
{
    return optRef[1]->isChecked() ? QStringLiteral("Details") : QStringLiteral("Header");
}

void frmViewSess::ChooseAutoRefresh(const QString& itemKey)
{
    const AutoItem* chosen = nullptr;
    for (const AutoItem& item : kAutoItems)
        if (itemKey == QLatin1String(item.key) || itemKey == QLatin1String(item.caption))
            chosen = &item;
    if (!chosen)
        return;
    QToolButton* b = AutoButton();
    b->setProperty("Tag", QLatin1String(chosen->tag));
    b->setText(QLatin1String(chosen->caption));
    Step([&] { ucSessionList1->ChangeGroupDropDown(); });
    const bool off = QLatin1String(chosen->tag) == QLatin1String("0");
    optRef[0]->setEnabled(!off);
    // The details' option needs a detail frame to refresh.
    optRef[1]->setEnabled(!off && ucSessionDetailFrame1);
    Step([&] { ucSessionList1->AutoRefresh(b->property("Tag").toString(), RefreshTarget()); });
    // Stopping the automatic refresh also stops the sample it has running.
    if (off) {
        if (ucSessionDetailFrame1 && RefreshTarget() == QLatin1String("Details"))
            Step([&] { ucSessionDetailFrame1->CancelWork(); });
        else if (RefreshTarget() == QLatin1String("Header"))
            Step([&] { ucSessionList1->BreakOffRefresh(); });
    }
}

void frmViewSess::ChooseRefreshTarget(int option)
{
    optRef[option]->setChecked(true);
    Step([&] { ucSessionList1->ChangeGroupDropDown(); });
    Step([&] { ucSessionList1->AutoRefresh(AutoButton()->property("Tag").toString(), RefreshTarget()); });
}

void frmViewSess::OnAutoRefreshDetail(int ms)
{
    if (ms != 0) {
        Timer1->setInterval(ms);
        Timer1->start();
        return;
    }
    StopDetailTimer();
}

void frmViewSess::StopDetailTimer()
{
    const bool wasRunning = Timer1->isActive() || Timer1->property("Paused").toBool();
    Timer1->stop();
    Timer1->setProperty("Paused", false);
    // A stopped refresh of the details does not look as if it still ran.
    if (wasRunning && RefreshTarget() == QLatin1String("Details")) {
        QToolButton* b = AutoButton();
        b->setProperty("Tag", QStringLiteral("0"));
        b->setText(QLatin1String(kAutoItems[0].caption));
        optRef[0]->setEnabled(false);
        optRef[1]->setEnabled(false);
    }
}

void frmViewSess::DetailTick()
{
    Timer1->stop();
    if (!m_detailsHidden && ucSessionDetailFrame1)
        Step([&] { ucSessionDetailFrame1->RefreshDetails(-1, -1); });
    Timer1->start();
}

// ---- the list's sessions -------------------------------------------------------------------------

void frmViewSess::EnableSessionControls(bool on)
{
    ucSessionList1->Enable(on);
    Toolbar1->setEnabled(on);
    tbUpper->setEnabled(on);
}

void frmViewSess::OnClickSession(const QString& sid, const QString& serial)
{
    Step([&] { EnableSessionControls(false); });
    bool okSid = false, okSerial = false;
    const qint32 s = sid.trimmed().toInt(&okSid);
    const qint32 n = serial.trimmed().toInt(&okSerial);
    if (okSid && okSerial)
        Step([&] { ShowSessionDetails(s, n); });
    Step([&] { EnableSessionControls(true); });
}

void frmViewSess::ShowSessionDetails(qint32 sid, qint32 serial)
{
    if (sid <= 0 || m_detailsHidden || !ucSessionDetailFrame1)
        return;
    Step([&] { ucSessionDetailFrame1->InitControl(oraSession, oraDatabase, username, ColorIndex, servername, password); });
    Step([&] { ucSessionDetailFrame1->RefreshDetails(sid, serial); });
}

// ---- layout and splitters ------------------------------------------------------------------------

int frmViewSess::ScaleWidthTwips() const
{
    return Tx(width());
}

int frmViewSess::ScaleHeightTwips() const
{
    return Ty(height());
}

QWidget* frmViewSess::DetailArea() const
{
    return m_detailPlace;
}

void frmViewSess::PaintSplitter(QWidget* bar, bool dragging)
{
    QPalette p = bar->palette();
    p.setColor(QPalette::Window, dragging ? QColor(Qt::black) : palette().color(QPalette::Button));
    bar->setPalette(p);
}

void frmViewSess::LayoutWindow()
{
    if (!Toolbar1)
        return;
    const int sw = ScaleWidthTwips(), sh = ScaleHeightTwips();
    Toolbar1->adjustSize();
    tbUpper->adjustSize();
    fmStatus->adjustSize();
    Toolbar1->move(Px(20), Py(30));
    const int barsBottom = Ty(Toolbar1->y() + qMax(Toolbar1->height(), tbUpper->height()));
    tbUpper->move(Toolbar1->x() + Toolbar1->width(), Toolbar1->y());
    fmStatus->move(qMax(tbUpper->x() + tbUpper->width(), width() - fmStatus->width() - Px(50)), Toolbar1->y());
    fmStatus->raise();
    const int tabTop = barsBottom + 20;
    if (sw - 60 > 0)
        TabStrip1->setGeometry(Px(40), Py(tabTop), Px(sw - 40 - 20), TabStrip1->sizeHint().height());
    QWidget* detail = m_detailPlace;
    if (m_summary) {
        TabStrip1->hide();
        Picture2->hide();
        const int top = barsBottom + 20;
        const int h = sh - top - 20;
        if (h > 0) {
            PictureV2->setGeometry(Px(m_splitLeft), Py(top), Px(75), Py(h));
            ucSessionList1->setGeometry(0, Py(top), ucSessionList1->width(), Py(h));
        }
        if (m_detailsHidden) {
            if (sw - 20 > 0)
                ucSessionList1->resize(Px(sw - 20), ucSessionList1->height());
            PictureV2->hide();
            detail->hide();
        } else {
            if (m_splitLeft - 20 > 0)
                ucSessionList1->resize(Px(m_splitLeft - 20), ucSessionList1->height());
            PictureV2->show();
            const int left = m_splitLeft + 75 + 20;
            if (h > 0 && sw - left - 20 > 0)
                detail->setGeometry(Px(left), Py(top), Px(sw - left - 20), Py(h));
            detail->show();
        }
    } else {
        TabStrip1->show();
        PictureV2->hide();
        const int listTop = Ty(TabStrip1->y() + TabStrip1->height()) + 20;
        if (sw - 60 > 0)
            ucSessionList1->setGeometry(Px(40), Py(listTop), Px(sw - 40 - 20), ucSessionList1->height());
        if (m_detailsHidden) {
            if (sh - listTop > 0)
                ucSessionList1->resize(ucSessionList1->width(), Py(sh - listTop));
            Picture2->hide();
            detail->hide();
        } else {
            if (m_splitTop - listTop > 0)
                ucSessionList1->resize(ucSessionList1->width(), Py(m_splitTop - listTop));
            Picture2->setGeometry(0, Py(m_splitTop), width(), Py(75));
            Picture2->show();
            const int top = m_splitTop + 75;
            int h = Ty(detail->height());
            // A window too small keeps the frame's height.
            if (sh - top - 400 > 100)
                h = sh - top - 20;
            if (sw - 60 > 0)
                detail->setGeometry(Px(40), Py(top), Px(sw - 40 - 20), Py(h));
            detail->show();
        }
    }
}

void frmViewSess::DragVerticalSplitter(int dx)
{
    m_splitLeft = qBound(1000, m_splitLeft + Tx(dx), qMax(1000, int(0.9 * ScaleWidthTwips())));
    PictureV2->move(Px(m_splitLeft), PictureV2->y());
}

void frmViewSess::DragHorizontalSplitter(int dy)
{
    m_splitTop = qBound(1000, m_splitTop + Ty(dy), qMax(1000, ScaleHeightTwips() - 1000));
    Picture2->move(Picture2->x(), Py(m_splitTop));
}

bool frmViewSess::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type t = event->type();
    if ((watched == PictureV2 || watched == Picture2) && t == QEvent::Paint) {
        // The grip: a row of dots across the bar's middle.
        auto* bar = static_cast<QWidget*>(watched);
        QPainter p(bar);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(palette().color(QPalette::Mid));
        const bool across = watched == PictureV2;
        for (int i = -2; i <= 2; ++i) {
            const QPointF at = across ? QPointF(bar->width() / 2.0, bar->height() / 2.0 + i * 5)
                                      : QPointF(bar->width() / 2.0 + i * 5, bar->height() / 2.0);
            p.drawEllipse(at, 1.2, 1.2);
        }
        return true;
    }
    if (watched == PictureV2 || watched == Picture2) {
        auto* bar = static_cast<QWidget*>(watched);
        auto* me = static_cast<QMouseEvent*>(event);
        const bool vertical = watched == PictureV2;
        if (t == QEvent::MouseButtonPress) {
            bar->setProperty("Tag", QStringLiteral("1"));
            m_horizontalDrag = vertical ? m_horizontalDrag : 1;
            m_dragStart = me->globalPosition().toPoint();
            bar->raise();
            PaintSplitter(bar, true);
            return true;
        }
        if (t == QEvent::MouseMove && bar->property("Tag").toString() == QLatin1String("1")) {
            const QPoint now = me->globalPosition().toPoint();
            if (vertical)
                DragVerticalSplitter(now.x() - m_dragStart.x());
            else
                DragHorizontalSplitter(now.y() - m_dragStart.y());
            m_dragStart = now;
            return true;
        }
        if (t == QEvent::MouseButtonRelease) {
            PaintSplitter(bar, false);
            if (bar->property("Tag").toString() == QLatin1String("1")) {
                if (!vertical) {
                    m_splitTop = qMax(0, m_splitTop);
                    if (m_splitTop + 75 > ScaleHeightTwips())
                        m_splitTop = ScaleHeightTwips() - 75;
                }
                LayoutWindow();
            }
            bar->raise();
            bar->setProperty("Tag", QStringLiteral("0"));
            m_horizontalDrag = 0;
            return true;
        }
    } else if (watched == Toolbar1 && t == QEvent::MouseMove) {
        if (MainWindowHost* host = MainWindowHost::Get()) {
            const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
            host->MouseMove(Toolbar1, p.x(), p.y());
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmViewSess::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    LayoutWindow();
}

void frmViewSess::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        if (MainWindowHost* host = MainWindowHost::Get())
            host->SetButtons(this);
}

void frmViewSess::closeEvent(QCloseEvent* e)
{
    if (!m_closed) {
        m_closed = true;
        Timer1->stop();
        // Nothing is waited for: what the panels asked for is dropped or broken off, and ends
        // without the window.
        if (ucSessionDetailFrame1)
            ucSessionDetailFrame1->CancelWork();
        ucSessionList1->Shut();
        MainWindowHost* host = MainWindowHost::Get();
        if (host && fidx > 0)
            host->DelTab(QString::number(fidx));
        if (host)
            host->ResetButtons();
        ClearParameters(oraDatabase);
        ucSessionList1->oraDatabase.reset();
        oraSession.reset();
        oraDatabase.reset();
    }
    e->accept();
}
