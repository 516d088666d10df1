#include "dba/topsql/ucTopSQLList.h"

#include "common/ImageLists.h"
#include "common/TextTrim.h"
#include "common/Versions.h"
#include "controls/shared/KeyedToolbar.h"
#include "controls/sqltext/SqlFormatter.h"
#include "controls/treegrid/TreeGridImages.h"
#include "controls/treegrid/TreeGridView.h"
#include "controls/treegrid/ucMyGrid3.h"
#include "common/RunBreaker.h"
#include "dba/topsql/SqlAreaFetch.h"
#include "dba/topsql/TopSqlUi.h"
#include "dba/topsql/WorkerJob.h"
#include "ora/OraDatabase.h"
#include "ora/OraParameters.h"
#include "ora/OraSession.h"
#include "platform/Dialogs.h"
#include "platform/LocaleInfo.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "platform/SessionQueue.h"
#include "platform/WorkerThread.h"

#include <QAction>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QResizeEvent>
#include <QTabBar>
#include <QToolButton>

#include <cmath>


using namespace TopSqlUi;
namespace {

// A refresh asked for replaces the one still waiting.
constexpr int kListRefresh = 1;


const char* const kStatusTips[] = {"Critical SQL Statements", "Near Critical SQL Statements", "Non-critical SQL Statements"};
const char* const kStatusIcons[] = {"FLAGRED", "FLAGYELLOW", "FLAGOK"};
const char* const kStatusStart[] = {"Critical", "Near Critical", "Non-critical"};

} // namespace

ucTopSQLList::ucTopSQLList(QWidget* parent) : QWidget(parent)
{
    TreeGridImages::Ensure();
    m_toolbar = new KeyedToolbar(this);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QToolButton* refresh = m_toolbar->AddButton(QStringLiteral("refresh"), Glyph("REFRESH"), QStringLiteral("Refresh"), true);
    refresh->setText(QStringLiteral("Refresh"));
    // The button refreshes; its arrow holds the Top N choices.
    refresh->setPopupMode(QToolButton::MenuButtonPopup);
    refresh->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    refresh->setProperty("Tag", QStringLiteral("10"));
    for (const char* n : {"10", "20", "50", "100"}) {
        QAction* a = m_toolbar->AddMenuItem(QStringLiteral("refresh"), QStringLiteral("Top ") + QLatin1String(n),
                                            QStringLiteral("t") + QLatin1String(n));
        a->setData(QLatin1String(n));
    }
    connect(m_toolbar, &KeyedToolbar::ButtonClick, this, [this](const QString&) { Refresh(); });
    connect(m_toolbar, &KeyedToolbar::ButtonMenuClick, this, [this](const QString&, QAction* item) {
        if (item)
            ChooseTop(item->objectName());
    });
    m_searchLabel = new QLabel(QStringLiteral("SQL Text contains :"), this);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("txtSearch"));
    m_search->installEventFilter(this);

    m_status = new QFrame(this);
    m_status->setObjectName(QStringLiteral("fmStatus"));
    m_status->setFrameShape(QFrame::StyledPanel);
    auto* box = new QHBoxLayout(m_status);
    box->setContentsMargins(6, 2, 6, 2);
    box->setSpacing(4);
    for (int i = 0; i < 3; ++i) {
        m_icons[i] = new QLabel(m_status);
        m_icons[i]->setPixmap(ImageLists::Paint(QLatin1String(kStatusIcons[i]), QSize(16, 16)));
        m_icons[i]->setToolTip(QLatin1String(kStatusTips[i]));
        m_counts[i] = new QLabel(QLatin1String(kStatusStart[i]), m_status);
        m_counts[i]->setToolTip(QLatin1String(kStatusTips[i]));
        if (i)
            box->addSpacing(8);
        box->addWidget(m_icons[i]);
        box->addWidget(m_counts[i]);
    }
    m_statusText = new QLabel(this);
    m_statusText->setStyleSheet(QStringLiteral("color: #8a4b00;"));

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("TabStrip1"));
    m_tabs->setDrawBase(true);
    m_tabs->setExpanding(false);
    for (const TopSqlQuery::Measure& m : TopSqlQuery::MeasuresFor(0)) {
        const int i = m_tabs->addTab(m.caption);
        m_tabs->setTabData(i, m.key);
    }
    connect(m_tabs, &QTabBar::tabBarClicked, this, [this](int i) {
        if (i >= 0)
            ChooseTab(m_tabs->tabData(i).toString());
    });
    // The wheel and the arrow keys change the tab without a click.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int i) {
        if (i >= 0)
            ChooseTab(m_tabs->tabData(i).toString());
    });

    m_grid = new ucMyGrid3(this);
    m_grid->setObjectName(QStringLiteral("ucMySQLList"));
    Step([&] {
        m_grid->SetShowHotItemToolTip(true);
        m_grid->SetSelectionAlphaBlend(true);
        m_grid->SetHotTrackAlphaBlend(true);
        m_grid->SetHotTrackNoFocus(true);
        m_grid->SetHotTrack(true);
        m_grid->SetStretchLastColumnToFit(true);
        m_grid->SetRowMode(true);
        m_grid->SetGridLines(false);
    });
    connect(m_grid, &ucMyGrid3::RowChange, this, &ucTopSQLList::RowChange);
    connect(m_grid, &ucMyGrid3::BeforeShowToolTip, this, [this](bool& cancel, QString& title, QString& tips) {
        Step([&] { ToolTipFor(m_grid->MouseRow(), m_grid->MouseCol(), title, tips); });
        cancel = true;
    });
    connect(m_grid, &ucMyGrid3::DrawMyImage, this,
            [this](int row, int col, QPainter* hDc, int x, int y, int w, int h, bool, bool, bool, qint64, bool&, int&, int&, bool) {
                Step([&] {
                    if (col != 4)
                        return;
                    bool ok = false;
                    const double pct = QLocale().toDouble(m_grid->TextMatrix(row, 4), &ok);
                    if (!ok)
                        return;
                    const qint64 end = m_grid->CheckCellIcon(QString::number(row), QStringLiteral("2"), QStringLiteral("FLAGRED"))
                                           ? kRed
                                           : kBlue;
                    m_grid->DrawGridBarWithBorder(hDc, kYellow, end, x, y, w, h - 5, pct, end, 1, true, 1);
                });
            });
}

ucTopSQLList::~ucTopSQLList()
{
    // A fill on the list's own worker is broken off and ends on its own; one on the host's
    // worker is the host's to break.
    const bool own = m_ownWorker && m_worker == m_ownWorker.get();
    CancelRefresh();
    if (own)
        RunBreaker::Until(oraDatabase, m_ownWorker->SharedQueue(), m_ownWorker->Queue().LastToken());
}

void ucTopSQLList::CancelRefresh()
{
    if (m_worker)
        m_worker->Queue().Cancel(this);
    m_refreshing = false;
    m_statusText->clear();
}

WorkerThread& ucTopSQLList::Worker()
{
    if (!m_worker) {
        m_ownWorker = std::make_unique<WorkerThread>();
        m_ownWorker->EndOnItsOwn();
        m_worker = m_ownWorker.get();
    }
    return *m_worker;
}

void ucTopSQLList::InitObjects()
{
    m_version = 0;
    Step([&] { m_version = GetRDBMSMajorVersion(oraDatabase); });
    AddTimeTabs();
}

void ucTopSQLList::AddTimeTabs()
{
    for (const TopSqlQuery::Measure& m : TopSqlQuery::MeasuresFor(m_version)) {
        bool known = false;
        for (int i = 0; i < m_tabs->count(); ++i)
            known = known || m_tabs->tabData(i).toString() == m.key;
        if (known)
            continue;
        const int i = m_tabs->addTab(m.caption);
        m_tabs->setTabData(i, m.key);
    }
}

int ucTopSQLList::TopN() const
{
    bool ok = false;
    const int n = m_toolbar->Button(QStringLiteral("refresh"))->property("Tag").toString().toInt(&ok);
    return ok && n > 0 ? n : 10;
}

QString ucTopSQLList::CurrentKey() const
{
    return m_tabs->tabData(m_tabs->currentIndex()).toString();
}

void ucTopSQLList::ChooseTab(const QString& key)
{
    for (int i = 0; i < m_tabs->count(); ++i)
        if (m_tabs->tabData(i).toString() == key && i != m_tabs->currentIndex()) {
            QSignalBlocker block(m_tabs);
            m_tabs->setCurrentIndex(i);
        }
    Refresh();
}

void ucTopSQLList::ChooseTop(const QString& itemKey)
{
    const QString n = QString(itemKey).remove(0, 1);
    m_toolbar->Button(QStringLiteral("refresh"))->setProperty("Tag", n);
    Refresh();
}

void ucTopSQLList::SetSearch(const QString& text)
{
    m_search->setText(text);
}

bool ucTopSQLList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Refresh();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ucTopSQLList::WaitForRefresh()
{
    // Until the fill is in the grid, not only until the worker is done.
    WorkerJob::WaitUntilShown(m_worker, [this] { return m_refreshing; });
}

void ucTopSQLList::Refresh()
{
    TopSqlQuery::Text text;
    if (!TopSqlQuery::Compose(CurrentKey(), m_search->text(), text) || !oraDatabase) {
        emit AfterRefresh();
        return;
    }
    const OraDatabasePtr db = oraDatabase;
    const int n = TopN();
    auto result = std::make_shared<SqlAreaFetch>();
    auto wait = std::make_shared<WaitCursor>();
    // A refresh asked for while one runs takes the place of the one still waiting.
    m_statusText->setText(m_refreshing ? QStringLiteral("Refreshing when the running query ends ...") : QString());
    m_refreshing = true;
    const QString sql = text.sql, header = text.header;
    // The search value goes with this fill's statement only.
    const auto binds = text.binds;
    WorkerJob::Start(
        Worker(), this, [db, sql, binds, n, result] { *result = SqlAreaFetch::Run(db, sql, binds, n); },
        [this, result, wait, header]() mutable {
            m_refreshing = false;
            m_statusText->clear();
            wait.reset();
            if (result->failed)
                Dialogs::Get().MsgBox(result->error, Mb::OKOnly, QString(), this);
            else
                FillSQLList(*result, header);
            emit AfterRefresh();
        },
        kListRefresh);
}

void ucTopSQLList::FillSQLList(const SqlAreaFetch& f, const QString& header)
{
    ucMyGrid3* g = m_grid;
    g->SetRedraw(false);
    g->setRows(0);
    g->setCols(4);
    g->SetBorderStyle(2);
    const QStringList headers = {QStringLiteral("Address"), QStringLiteral("Text"), header, QStringLiteral("PCT")};
    // The address column takes the sixteen digits of an 8-byte address.
    const int widths[] = {135, 500, 110, 80};
    for (int c = 1; c <= 4; ++c) {
        g->SetTextMatrix(0, c, headers[c - 1]);
        // A time measure's header names its unit; the column is never narrower than it.
        g->SetColWidth(c, qMax(widths[c - 1], g->Grid()->header()->sectionSizeHint(c - 1)));
    }
    int counts[3] = {0, 0, 0};
    const QLocale locale = GroupingLocale();
    for (const QStringList& row : f.rows) {
        const int n = g->rows() + 1;
        g->setRows(n);
        g->SetTextMatrix(n, 1, row.value(0));
        QString text = row.value(1);
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        text.replace(QLatin1Char('\r'), QLatin1Char(' '));
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        g->SetTextMatrix(n, 2, TrimAll(text));
        const double value = row.value(2).toDouble();
        g->SetTextMatrix(n, 3, locale.toString(std::round(value), 'f', 0));
        const double pct = std::round(row.value(3).toDouble() * 100.0) / 100.0;
        g->SetTextMatrix(n, 4, locale.toString(pct, 'f', 2));
        const TopSqlQuery::Class cls = TopSqlQuery::Classify(pct);
        g->SetRowData(n, int(cls));
        g->SetCellIcon(QString::number(n), QStringLiteral("2"), TopSqlQuery::FlagIcon(cls));
        ++counts[cls == TopSqlQuery::Critical ? 0 : cls == TopSqlQuery::NearCritical ? 1 : 2];
    }
    g->SetColAlignment(1, 0);
    g->SetColAlignment(2, 0);
    g->SetColAlignment(3, 2);
    g->SetColAlignment(4, 2);
    if (g->rows() > 0)
        g->SetRow(1);
    g->SetRedraw(true);
    for (int i = 0; i < 3; ++i)
        m_counts[i]->setText(QString::number(counts[i]));
}

QString ucTopSQLList::SQLAddress() const
{
    try {
        const int r = m_grid->Row();
        if (m_grid->rows() < 1 || r < 1)
            return QString();
        return m_grid->TextMatrix(r, 1);
    } catch (const std::exception&) {
        return QString();
    }
}

void ucTopSQLList::ToolTipFor(int row, int col, QString& title, QString& tips) const
{
    if (col != 2 || row < 1 || row > m_grid->rows()) {
        title.clear();
        tips.clear();
        return;
    }
    title = QStringLiteral("ADDRESS: ") + m_grid->TextMatrix(row, 1);
    const QString text = m_grid->TextMatrix(row, 2);
    tips = FormatSQLText(text, 1, qint32(text.size()), QStringLiteral("    "));
    if (tips.size() > 1000)
        tips = tips.left(1000) + QStringLiteral(" ... ");
}

QList<QWidget*> ucTopSQLList::GetControls() const
{
    return {m_toolbar, m_searchLabel, m_search, m_status, m_tabs, m_grid};
}

void ucTopSQLList::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Layout();
}

void ucTopSQLList::Layout()
{
    m_toolbar->adjustSize();
    m_status->adjustSize();
    m_toolbar->move(Twips::ToPixelsX(40), Twips::ToPixelsY(20));
    const int barH = m_toolbar->height();
    const int labelTop = m_toolbar->y() + (barH - m_searchLabel->sizeHint().height()) / 2;
    m_searchLabel->setGeometry(m_toolbar->x() + m_toolbar->width() + Twips::ToPixelsX(50), labelTop,
                               m_searchLabel->sizeHint().width(), m_searchLabel->sizeHint().height());
    const int searchH = m_search->sizeHint().height();
    m_search->setGeometry(m_searchLabel->x() + m_searchLabel->width() + Twips::ToPixelsX(20),
                          m_toolbar->y() + (barH - searchH) / 2, 260, searchH);
    m_status->move(qMax(m_search->x() + m_search->width() + 12, width() - m_status->width() - Twips::ToPixelsX(50)),
                   m_toolbar->y() + (barH - m_status->height()) / 2);
    const int textLeft = m_search->x() + m_search->width() + 12;
    m_statusText->setGeometry(textLeft, m_toolbar->y(), qMax(0, m_status->x() - textLeft - 8), barH);
    const int tabTop = m_toolbar->y() + barH + Twips::ToPixelsY(20);
    const int tabH = m_tabs->sizeHint().height();
    m_tabs->setGeometry(0, tabTop, width(), tabH);
    m_grid->setGeometry(0, tabTop + tabH, width(), qMax(0, height() - tabTop - tabH));
}
