#include "sql/results/ucResults.h"

#include "common/ColorThemes.h"
#include "common/modProperties.h"
#include "controls/editor/rtCM.h"
#include "controls/flexgrid/FlexGrid.h"
#include "data/grid/ucEditFlex.h"
#include "common/FieldText.h"
#include "common/SqlScan.h"
#include "common/TextTrim.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraField.h"
#include "ora/OraFields.h"
#include "ora/OraParameters.h"
#include "ora/core/OraError.h"
#include "platform/Dialogs.h"
#include "platform/IconRegistry.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "sql/results/ResultsHost.h"
#include "sql/results/ResultsSplitter.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>

#include <cmath>
#include <exception>

namespace {
constexpr int kVSplitWidth = 75;  // twips
constexpr int kHSplitHeight = 80; // twips

// Halves to the even neighbour, as the layout rounds.
int RoundEven(double v)
{
    return int(std::nearbyint(v));
}

int Clamp16(double v)
{
    return qBound(-32768, RoundEven(v), 32767);
}

struct TwipRect {
    int left = 0, top = 0, width = 0, height = 0;
};

void Place(QWidget* w, const TwipRect& r)
{
    w->setGeometry(Twips::ToPixelsX(r.left), Twips::ToPixelsY(r.top), std::max(0, Twips::ToPixelsX(r.width)),
                   std::max(0, Twips::ToPixelsY(r.height)));
}

void Let(const std::function<void()>& step)
{
    try {
        step();
    } catch (const std::exception&) {
    }
}
} // namespace

struct ucResults::Pane {
    rtCM* editor = nullptr;
    ResultsSplitter* vsplit = nullptr;
    ucEditFlex* grid = nullptr;
    ResultsSplitter* hsplit = nullptr;
    TwipRect ed, vs, gr, hs;
    QString tag;
};

ucResults::ucResults(QWidget* parent) : QWidget(parent)
{
    m_frame = new QWidget(this);
    m_frame->setObjectName(QStringLiteral("picFrame"));
    m_vscroll = new QScrollBar(Qt::Vertical, this);
    m_vscroll->setObjectName(QStringLiteral("VScroll1"));
    m_vscroll->setVisible(false);
    m_toolbar = new QToolButton(this);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setAutoRaise(true);
    m_toolbar->setIcon(IconRegistry::Instance().Icon(QStringLiteral("ilResults"), QStringLiteral("GBALL")));
    m_toolbar->setVisible(false);
    m_menu = new QMenu(QStringLiteral("Main"), this);
    const auto item = [this](const QString& caption, const QString& key) {
        QAction* a = m_menu->addAction(caption);
        a->setData(key);
    };
    item(QStringLiteral("Run Query"), QStringLiteral("run"));
    m_menu->addSeparator();
    item(QStringLiteral("Resize - Height/4"), QStringLiteral("mnuH1"));
    item(QStringLiteral("Resize - Height/3"), QStringLiteral("mnuH2"));
    item(QStringLiteral("Resize - Height/2"), QStringLiteral("mnuH3"));
    m_menu->addSeparator();
    item(QStringLiteral("Hide SQL Statement"), QStringLiteral("mnuHideSQL"));
    item(QStringLiteral("Show SQL Statement"), QStringLiteral("mnuShowSQL"));
    m_menu->addSeparator();
    item(QStringLiteral("Auto-Align"), QStringLiteral("mnuAutoAlign"));
    connect(m_toolbar, &QToolButton::released, this, [this] {
        if (QAction* a = m_menu->exec(QCursor::pos()))
            MenuCommand(a->data().toString());
    });
    connect(m_vscroll, &QScrollBar::valueChanged, this, &ucResults::ScrollTo);

    bool ok = false;
    m_zareZavMode = GetOrSaveProp(QStringLiteral("zarezav"), QStringLiteral("1")).toInt(&ok);
    if (!ok)
        m_zareZavMode = 0;
    Pane* p0 = LoadPane(0);
    p0->grid->setVisible(true);
    Let([&] { p0->editor->SetDisplayLeftMargin(false); });
    m_paneCount = 1;
    ArrangePanes(false, -1);
}

ucResults::~ucResults()
{
    qDeleteAll(m_panes);
}

ucResults::Pane* ucResults::LoadPane(int index)
{
    auto* p = new Pane;
    p->editor = new rtCM(m_frame);
    p->editor->setObjectName(QStringLiteral("rtCM1_%1").arg(index));
    p->editor->setVisible(false);
    p->vsplit = new ResultsSplitter(Qt::Vertical, m_frame);
    p->vsplit->setObjectName(QStringLiteral("PictureV_%1").arg(index));
    QPalette grey = p->vsplit->palette();
    grey.setColor(QPalette::Button, QColor(0x80, 0x80, 0x80));
    p->vsplit->setPalette(grey);
    p->vsplit->SetDragColour(false);
    p->vsplit->setVisible(false);
    p->grid = new ucEditFlex(m_frame);
    p->grid->setObjectName(QStringLiteral("ucEditFlex1_%1").arg(index));
    p->hsplit = new ResultsSplitter(Qt::Horizontal, m_frame);
    p->hsplit->setObjectName(QStringLiteral("Picture2_%1").arg(index));
    p->hsplit->setVisible(false);
    p->vs.width = kVSplitWidth;
    p->hs.height = kHSplitHeight;
    if (index > 0) {
        p->grid->setScrollBars(0);
        p->grid->setVisible(false);
        p->grid->SetEnabled(true);
        Let([&] {
            p->editor->SetHScrollVisible(false);
            p->editor->SetVScrollVisible(false);
            p->editor->SetDisplayLeftMargin(false);
        });
    }
    m_panes << p;

    ucEditFlex* g = p->grid;
    const auto paneOf = [this, g] {
        for (int i = 0; i < m_panes.size(); ++i)
            if (m_panes[i]->grid == g)
                return i;
        return -1;
    };
    connect(g, &ucEditFlex::EnterCell, this, &ucResults::EnterCell);
    connect(g, &ucEditFlex::RowChange, this, [this, paneOf] { OnPaneRowChange(paneOf()); });
    connect(g, &ucEditFlex::Change, this, &ucResults::Change);
    connect(g, &ucEditFlex::ViewModeChange, this, &ucResults::ViewModeChange);
    connect(g, &ucEditFlex::MouseUp, this,
            [this](int b, int s, float x, float y) { emit MouseUp(b, s, double(x), double(y)); });
    connect(g, &ucEditFlex::DblClick, this, &ucResults::DblClick);
    connect(g, &ucEditFlex::OLEDragDrop, this,
            [this](const QMimeData* d, int& effect, int b, int s, float x, float y) {
                emit OLEDragDrop(d, effect, b, s, double(x), double(y));
            });
    connect(g, &ucEditFlex::EditModeChange, this, &ucResults::EditModeChange);
    connect(g, &ucEditFlex::Click, this, [this, paneOf] {
        const int i = paneOf();
        if (i >= 0)
            ActivatePane(i);
    });
    g->installEventFilter(this);
    for (QWidget* w : g->findChildren<QWidget*>())
        w->installEventFilter(this);

    rtCM* ed = p->editor;
    const auto paneOfEditor = [this, ed] {
        for (int i = 0; i < m_panes.size(); ++i)
            if (m_panes[i]->editor == ed)
                return i;
        return -1;
    };
    connect(ed, &rtCM::TextBoxGotFocus, this, [this, paneOfEditor] {
        const int i = paneOfEditor();
        if (i >= 0)
            ActivatePane(i);
    });
    connect(ed, &rtCM::KeyDown, this, [this, paneOfEditor](int key, int mods) {
        const int i = paneOfEditor();
        if (i < 0 || mods != 2 || (key != 13 && key != 82))
            return;
        RunPane(i, key == 82);
        m_panes[i]->editor->setFocus();
    });

    ResultsSplitter* hs = p->hsplit;
    ResultsSplitter* vs = p->vsplit;
    const auto indexOf = [this](QWidget* w) {
        for (int i = 0; i < m_panes.size(); ++i)
            if (m_panes[i]->hsplit == w || m_panes[i]->vsplit == w)
                return i;
        return -1;
    };
    connect(hs, &ResultsSplitter::Down, this, [this, hs, indexOf] { HSplitterDown(indexOf(hs)); });
    connect(hs, &ResultsSplitter::Moved, this, [this, hs, indexOf](int, int y) { HSplitterMove(indexOf(hs), y); });
    connect(hs, &ResultsSplitter::Up, this, [this, hs, indexOf](bool) { HSplitterUp(indexOf(hs)); });
    connect(vs, &ResultsSplitter::Down, this, [this, vs, indexOf] { VSplitterDown(indexOf(vs)); });
    connect(vs, &ResultsSplitter::Moved, this, [this, vs, indexOf](int x, int) { VSplitterMove(indexOf(vs), x); });
    connect(vs, &ResultsSplitter::Up, this, [this, vs, indexOf](bool ctrl) { VSplitterUp(indexOf(vs), ctrl); });
    connect(vs, &ResultsSplitter::DoubleClicked, this, [this, vs, indexOf] { VSplitterDblClick(indexOf(vs)); });
    for (ResultsSplitter* s : {hs, vs})
        connect(s, &ResultsSplitter::FocusTaken, this, [this, s, indexOf] {
            const int i = indexOf(s);
            if (i < 0)
                return;
            m_activePane = i;
            for (int j = 0; j < m_panes.size(); ++j)
                j == i ? ShowPaneScrollBars(j) : HidePaneScrollBars(j);
        });
    return p;
}

void ucResults::UnloadPane(int index)
{
    Pane* p = m_panes.takeAt(index);
    Let([&] { p->grid->ClearObjects(); });
    QCoreApplication::processEvents();
    delete p->grid;
    delete p->hsplit;
    delete p->vsplit;
    Let([&] { p->editor->ClearObjects(); });
    QCoreApplication::processEvents();
    delete p->editor;
    delete p;
}

bool ucResults::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        for (int i = 0; i < m_panes.size(); ++i) {
            ucEditFlex* g = m_panes[i]->grid;
            if (watched == g || (watched->isWidgetType() && g->isAncestorOf(static_cast<QWidget*>(watched)))) {
                if (i != m_activePane || !m_panes[i]->grid->isEnabled())
                    ActivatePane(i);
                break;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

int ucResults::PanelWidth() const
{
    return Twips::FromPixelsX(width());
}

int ucResults::PanelHeight() const
{
    return Twips::FromPixelsY(height());
}

void ucResults::PlaceFrame()
{
    Place(m_frame, TwipRect{0, m_frameTop, m_frameWidth, m_frameHeight});
}

void ucResults::PlaceScrollBarAndToolbar(int frameHeight)
{
    const int W = PanelWidth(), H = PanelHeight();
    const int sbw = Twips::FromPixelsX(style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    const int tbh = Twips::FromPixelsY(std::max(16, m_toolbar->sizeHint().height()));
    m_frameWidth = W - sbw - 20;
    const TwipRect sb{W - sbw, 0, sbw, H - tbh};
    Place(m_vscroll, sb);
    m_vscroll->setVisible(true);
    const QSignalBlocker block(m_vscroll);
    m_vscroll->setMaximum(std::max(0, Clamp16((frameHeight - H) / 10.0)));
    m_vscroll->setSingleStep(std::max(1, Clamp16(H * 0.02)));
    m_vscroll->setPageStep(std::max(1, Clamp16(H * 0.08)));
    Place(m_toolbar, TwipRect{sb.left, sb.top + sb.height, sbw, tbh});
    m_toolbar->setVisible(true);
    m_toolbar->raise();
}

void ucResults::ArrangePanes(bool focusLast, int paneHeight)
{
    const int W = PanelWidth(), H = PanelHeight();
    const int n = m_paneCount;
    if (n <= 1) {
        Pane* p = m_panes[0];
        p->hsplit->setVisible(false);
        p->vsplit->setVisible(false);
        p->editor->setVisible(false);
        m_vscroll->setVisible(false);
        m_toolbar->setVisible(false);
        m_frameTop = 0;
        m_frameWidth = W;
        m_frameHeight = H;
        PlaceFrame();
        p->gr = TwipRect{0, 0, W, H};
        Place(p->grid, p->gr);
        p->grid->setVisible(true);
    } else {
        const int w = RoundEven(W / 3.0);
        int h = 0, frameH = 0;
        const bool automatic = paneHeight < 0;
        if (automatic) {
            if (n <= 4) {
                h = RoundEven(double(H) / n);
                frameH = H;
            } else {
                h = RoundEven(H / 4.0);
                frameH = n * h;
            }
        } else {
            if (H > n * paneHeight)
                return;
            h = paneHeight;
            frameH = n * paneHeight;
        }
        PlaceScrollBarAndToolbar(frameH);
        m_frameTop = 0;
        m_frameHeight = frameH;
        PlaceFrame();
        int top = 0;
        for (int i = 0; i < n && i < m_panes.size(); ++i) {
            Pane* p = m_panes[i];
            p->ed.top = top;
            p->ed.left = 0;
            if (automatic)
                p->ed.width = w;
            p->ed.height = h - p->hs.height;
            p->vs.top = top;
            if (automatic)
                p->vs.left = p->ed.left + p->ed.width + 10;
            p->vs.height = p->ed.height;
            p->gr.top = top;
            if (automatic) {
                p->gr.left = p->vs.left + p->vs.width + 10;
                p->gr.width = m_frameWidth - p->gr.left - 10;
            }
            p->gr.height = p->ed.height;
            p->hs.left = 0;
            p->hs.width = m_frameWidth;
            p->hs.top = p->gr.top + p->gr.height;
            top = p->hs.top + p->hs.height;
            Place(p->editor, p->ed);
            Place(p->vsplit, p->vs);
            Place(p->grid, p->gr);
            Place(p->hsplit, p->hs);
            p->grid->SetEnabled(true);
            for (QWidget* c : {static_cast<QWidget*>(p->editor), static_cast<QWidget*>(p->vsplit),
                               static_cast<QWidget*>(p->hsplit), static_cast<QWidget*>(p->grid)}) {
                c->setVisible(true);
                c->raise();
            }
        }
        const QSignalBlocker block(m_vscroll);
        m_vscroll->setValue(0);
    }
    if (focusLast) {
        m_activePane = std::max(0, n - 1);
    } else {
        m_activePane = 0;
        Let([&] { m_panes[0]->grid->setFocus(); });
        ActivatePane(0);
    }
}

void ucResults::LayoutPanes()
{
    const int W = PanelWidth(), H = PanelHeight();
    if (m_paneCount <= 1) {
        m_frameTop = 0;
        m_frameWidth = W;
        m_frameHeight = H;
        PlaceFrame();
        m_panes[0]->gr = TwipRect{0, 0, W, H};
        Place(m_panes[0]->grid, m_panes[0]->gr);
        m_toolbar->setVisible(false);
        return;
    }
    PlaceScrollBarAndToolbar(m_frameHeight);
    PlaceFrame();
    int top = 0;
    for (int i = 0; i < m_paneCount && i < m_panes.size(); ++i) {
        Pane* p = m_panes[i];
        p->ed = TwipRect{0, top, p->vs.left, p->hs.top - top};
        p->vs.top = top;
        p->vs.height = p->ed.height;
        p->gr.top = top;
        p->gr.left = p->vs.left + p->vs.width + 10;
        p->gr.width = m_frameWidth - p->gr.left - 10;
        p->gr.height = p->hs.top - top;
        p->hs.left = 0;
        p->hs.width = m_frameWidth;
        Place(p->editor, p->ed);
        Place(p->vsplit, p->vs);
        Place(p->grid, p->gr);
        Place(p->hsplit, p->hs);
        p->editor->setVisible(true);
        p->hsplit->setVisible(true);
        p->grid->setVisible(true);
        top = p->hs.top + p->hs.height;
    }
}

void ucResults::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (m_panes.isEmpty())
        return;
    m_toolbar->setVisible(false);
    const int W = PanelWidth(), H = PanelHeight();
    if (m_frameHeight < H) {
        m_frameTop = 0;
        {
            const QSignalBlocker block(m_vscroll);
            m_vscroll->setValue(0);
        }
        m_frameHeight = H;
        const int last = std::min(m_paneCount, int(m_panes.size())) - 1;
        if (last >= 0)
            m_panes[last]->hs.top = m_frameHeight - m_panes[last]->hs.height;
    }
    if (m_frameWidth < W)
        m_frameWidth = W;
    LayoutPanes();
}

void ucResults::ScrollTo(int value)
{
    m_frameTop = -(value * 10);
    PlaceFrame();
}

void ucResults::HSplitterDown(int i)
{
    if (i < 0)
        return;
    ResultsSplitter* s = m_panes[i]->hsplit;
    s->marked = true;
    s->SetDragColour(true);
    s->raise();
}

void ucResults::HSplitterMove(int i, int y)
{
    if (i < 0 || !m_panes[i]->hsplit->marked)
        return;
    Pane* p = m_panes[i];
    const int last = std::min(m_paneCount, int(m_panes.size())) - 1;
    if (i == last) {
        if (y > 0)
            p->hs.top += y;
    } else {
        int top = p->hs.top + y;
        top = std::min(top, m_panes[i + 1]->hs.top - 300);
        top = std::max(top, p->gr.top + 300);
        p->hs.top = top;
    }
    Place(p->hsplit, p->hs);
}

void ucResults::HSplitterUp(int i)
{
    if (i < 0)
        return;
    Pane* p = m_panes[i];
    p->hsplit->SetDragColour(false);
    if (p->hsplit->marked) {
        const int last = std::min(m_paneCount, int(m_panes.size())) - 1;
        if (i == last && p->hs.top + p->hs.height > m_frameHeight)
            m_frameHeight = p->hs.top + p->hs.height;
        LayoutPanes();
    }
    p->hsplit->marked = false;
}

void ucResults::VSplitterDown(int i)
{
    if (i < 0)
        return;
    ResultsSplitter* s = m_panes[i]->vsplit;
    s->marked = true;
    s->raise();
    s->SetDragColour(true);
}

void ucResults::VSplitterMove(int i, int x, bool)
{
    if (i < 0 || !m_panes[i]->vsplit->marked)
        return;
    Pane* p = m_panes[i];
    p->vs.left = qBound(0, p->vs.left + x, RoundEven(0.8 * m_frameWidth));
    Place(p->vsplit, p->vs);
}

void ucResults::VSplitterUp(int i, bool ctrlAlone)
{
    if (i < 0)
        return;
    Pane* p = m_panes[i];
    p->vsplit->SetDragColour(false);
    if (p->vsplit->marked) {
        if (ctrlAlone)
            for (Pane* o : m_panes)
                o->vs.left = p->vs.left;
        LayoutPanes();
    }
    p->vsplit->marked = false;
}

void ucResults::VSplitterDblClick(int i)
{
    if (i < 0)
        return;
    m_panes[i]->vs.left = 0;
    LayoutPanes();
}

void ucResults::MenuCommand(const QString& key)
{
    const int H = PanelHeight();
    if (key == QLatin1String("run")) {
        RunActivePane();
    } else if (key == QLatin1String("mnuH1")) {
        ArrangePanes(false, RoundEven(H / 4.0));
    } else if (key == QLatin1String("mnuH2")) {
        ArrangePanes(false, RoundEven(H / 3.0));
    } else if (key == QLatin1String("mnuH3")) {
        ArrangePanes(false, RoundEven(H / 2.0));
    } else if (key == QLatin1String("mnuHideSQL")) {
        for (Pane* p : m_panes)
            p->vs.left = 0;
        LayoutPanes();
    } else if (key == QLatin1String("mnuShowSQL")) {
        for (Pane* p : m_panes)
            p->vs.left = RoundEven(m_frameWidth / 3.0);
        LayoutPanes();
    } else if (key == QLatin1String("mnuAutoAlign")) {
        const int left = m_panes[m_activePane]->vs.left;
        for (Pane* p : m_panes)
            p->vs.left = left;
        LayoutPanes();
    }
}

void ucResults::ActivatePane(int i)
{
    if (i < 0 || i >= m_panes.size())
        return;
    Let([&] { m_panes[i]->grid->SetEnabled(true); });
    m_activePane = i;
    for (int j = 0; j < m_panes.size(); ++j) {
        if (j == i) {
            ShowPaneScrollBars(j);
            emit ViewModeChange(m_panes[j]->grid->GetViewMode());
            emit EditModeChange(m_panes[j]->grid->GetEditFlag() ? 1 : 0);
        } else {
            HidePaneScrollBars(j);
        }
    }
}

void ucResults::ShowPaneScrollBars(int i)
{
    if (m_isRefreshingDetails)
        return;
    Let([&] {
        m_panes[i]->grid->setScrollBars(3);
        m_panes[i]->editor->SetHScrollVisible(true);
        m_panes[i]->editor->SetVScrollVisible(true);
    });
}

void ucResults::HidePaneScrollBars(int i)
{
    if (m_isRefreshingDetails)
        return;
    Let([&] {
        m_panes[i]->grid->setScrollBars(0);
        m_panes[i]->editor->SetHScrollVisible(false);
        m_panes[i]->editor->SetVScrollVisible(false);
    });
}

void ucResults::AddDynaset(const OraDynasetPtr& dynaset, const OraDatabasePtr& database, const OraSessionPtr& session,
                           const QString& sql, bool deferFill, const QString& string01, const QString& string02,
                           bool runAsReport)
{
    const int n = m_paneCount;
    Pane* p = nullptr;
    if (n > 0) {
        p = n < m_panes.size() ? m_panes[n] : LoadPane(n);
        p->grid->ColorIndex = ColorIndex;
        if (ColorIndex >= 0)
            ColorThemes::ColorControls({p->editor, p->grid}, ColorIndex);
    } else {
        p = m_panes[0];
    }
    if (m_zareZavMode > 0) {
        // Completion in the pane's SQL text looks names up in the result's own database.
        Let([&] {
            p->editor->EnableZareZav(m_zareZavMode);
            p->editor->oraDatabase = database;
        });
    }
    p->editor->pString01 = string01;
    p->editor->pString02 = string02;
    p->grid->SetDynaset(dynaset, database, session);
    if (!deferFill)
        p->grid->Refresh(runAsReport);
    p->editor->SetText(sql);
    m_paneCount = n + 1;
    ArrangePanes(deferFill, -1);
}

void ucResults::ClearResults()
{
    gMasterDetail = false;
    if (!m_hostFixed) {
        m_host = nullptr;
        for (QObject* o = parent(); o && !m_host; o = o->parent())
            m_host = dynamic_cast<ResultsHost*>(o);
    }
    for (int i = m_panes.size() - 1; i >= 1; --i)
        UnloadPane(i);
    Let([&] { m_panes[0]->grid->ClearRecords(); });
    m_paneCount = 1;
    ArrangePanes(false, -1);
    m_paneCount = 0;
    m_activePane = 0;
}

QString ucResults::GetAliasName(const QString& sql)
{
    QString t = sql;
    t.replace(QLatin1String("\r\n"), QLatin1String(" "));
    t.replace(QLatin1Char('\t'), QLatin1Char(' '));
    t = t.toUpper();
    // The statement's own FROM: one inside parentheses or quotes belongs to a select item,
    // such as EXTRACT(YEAR FROM HIRED) or TRIM(' ' FROM NAME).
    int from = -1;
    QChar quote;
    for (int i = 0, depth = 0; i < t.size() && from < 0; ++i) {
        const QChar c = t[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            depth = qMax(0, depth - 1);
        } else if (depth == 0 && QStringView(t).mid(i).startsWith(QLatin1String(" FROM "))) {
            from = i;
        }
    }
    int p = (from < 0 ? 0 : from + 1) + 5;
    // The table name is one word even when a quoted part holds blanks: "SALES"."ORDER ITEMS".
    while (p < t.size() && IsTrimBlank(t[p]))
        ++p;
    for (bool quoted = false; p < t.size() && (quoted || !IsTrimBlank(t[p])); ++p)
        if (t[p] == QLatin1Char('"'))
            quoted = !quoted;
    int end = 0;
    return TrimAll(GetNextWord(t, p + 1, end));
}

namespace {
// Binds name on db as text, or Null.
void BindText(const OraDatabasePtr& db, const QString& name, bool null, const QString& value)
{
    if (!db)
        return;
    db->Parameters().Remove(name);
    db->Parameters().Add(name, null ? OraValue() : OraValue(value), 1);
}
} // namespace

void ucResults::RunMasterDetail(const QString& sqlQuery, const OraDatabasePtr& pOradatabase,
                                const OraSessionPtr& poraSession)
{
    ClearResults();
    gMasterDetail = true;
    WaitCursor wait;
    QCoreApplication::processEvents();
    try {
        if (!m_host)
            throw std::runtime_error("Object variable not set");
        const QString upperAll = sqlQuery.toUpper();
        for (const QString& piece : sqlQuery.split(QStringLiteral("\r\n\r\n"))) {
            if (piece.isEmpty())
                continue;
            QString error;
            int pos = 0;
            OraDynasetPtr dyn = m_host->ExecuteSQLStmt(piece, error, pos);
            if (!error.isEmpty()) {
                dyn.reset();
            } else if (dyn) {
                const QString alias = GetAliasName(piece);
                OraFields& fields = dyn->Fields();
                for (int i = 0; i < fields.Count(); ++i) {
                    const QString name = alias + QStringLiteral("__") + fields[i].Name();
                    if (upperAll.contains(QLatin1Char(':') + name))
                        BindText(pOradatabase, name, dyn->IsEOF(), dyn->IsEOF() ? QString() : GetFieldText(dyn, i));
                }
            }
            AddDynaset(dyn, pOradatabase, poraSession, piece, false, QString(), QString(), false);
        }
    } catch (const std::exception& e) {
        const auto* o = dynamic_cast<const OraError*>(&e);
        Dialogs::Get().MsgBox(o ? o->Description() : QString::fromUtf8(e.what()), Mb::OKOnly);
    }
}

void ucResults::RefreshDetails(int a)
{
    if (a < 0 || a >= m_paneCount || a >= m_panes.size())
        return;
    WaitCursor wait;
    QCoreApplication::processEvents();
    try {
        Pane* master = m_panes[a];
        const QString alias = GetAliasName(master->editor->Text());
        ucEditFlex* g = master->grid;
        const bool empty = g->rows() <= 1;
        for (int i = 1; i < g->cols(); ++i) {
            const QString name = alias + QStringLiteral("__") + g->TextMatrix(0, i);
            for (int j = a + 1; j < m_paneCount && j < m_panes.size(); ++j) {
                if (m_panes[j]->editor->Text().toUpper().contains(QLatin1Char(':') + name)) {
                    BindText(g->oraDatabase, name, empty, empty ? QString() : g->TextMatrix(g->Row(), i));
                    break;
                }
            }
        }
        const QString marker = QLatin1Char(':') + alias + QStringLiteral("__");
        for (int c = a + 1; c < m_paneCount && c < m_panes.size(); ++c) {
            Pane* p = m_panes[c];
            if (!p->editor->Text().toUpper().contains(marker))
                continue;
            QString error;
            int pos = 0;
            OraDynasetPtr dyn = m_host ? m_host->ExecuteSQLStmt(p->editor->Text(), error, pos) : nullptr;
            if (!error.isEmpty() || !dyn) {
                p->editor->SetSelStart(std::max(0, pos));
                SelectErrorToken(p->editor, std::max(0, pos));
                continue;
            }
            p->grid->SetDynaset(dyn, p->grid->oraDatabase, p->grid->oraSession);
            p->grid->Refresh(false);
            p->grid->HighlightCell();
            p->grid->setEnabled(true);
            QCoreApplication::processEvents();
            RefreshDetails(c);
        }
    } catch (const std::exception& e) {
        const auto* o = dynamic_cast<const OraError*>(&e);
        Dialogs::Get().MsgBox(o ? o->Description() : QString::fromUtf8(e.what()), Mb::OKOnly);
    }
}

void ucResults::EnableAllPanes()
{
    for (Pane* p : m_panes)
        p->grid->setEnabled(true);
}

void ucResults::OnPaneRowChange(int i)
{
    if (!gMasterDetail || m_isRefreshingDetails || i < 0)
        return;
    m_isRefreshingDetails = true;
    RefreshDetails(i);
    EnableAllPanes();
    m_isRefreshingDetails = false;
    if (i < m_panes.size()) {
        m_panes[i]->grid->setFocus();
        if (QWidget* inner = m_panes[i]->grid->GetFlex())
            inner->setFocus();
    }
    m_activePane = i;
    emit EnterCell();
}

void ucResults::ClearObjects()
{
    ClearResults();
    Let([&] { m_panes[0]->grid->ClearObjects(); });
    Let([&] { m_panes[0]->editor->ClearObjects(); });
}

void ucResults::ResetIndex()
{
    m_activePane = 0;
    Let([&] { m_panes[0]->grid->setFocus(); });
    m_vscroll->setValue(0);
    ScrollTo(0);
}

QList<QWidget*> ucResults::GetControls() const
{
    QList<QWidget*> out{m_frame, m_vscroll, m_toolbar};
    for (const Pane* p : m_panes)
        out << p->editor << p->vsplit << p->grid << p->hsplit;
    return out;
}

void ucResults::RunActivePane()
{
    RunPane(m_activePane, false);
    Let([&] { m_panes[m_activePane]->editor->setFocus(); });
}

void ucResults::RunPane(int i, bool runAsReport)
{
    if (i < 0 || i >= m_panes.size())
        return;
    Pane* p = m_panes[i];
    try {
        WaitCursor wait;
        if (!m_host)
            throw std::runtime_error("Object variable not set");
        QString error;
        int pos = 0;
        OraDynasetPtr dyn = m_host->ExecuteSQLStmt(p->editor->Text(), error, pos);
        if (error.isEmpty()) {
            p->grid->SetDynaset(dyn, p->grid->oraDatabase, p->grid->oraSession);
            p->grid->Refresh(runAsReport);
            p->grid->HighlightCell();
            QCoreApplication::processEvents();
        } else {
            SelectErrorToken(p->editor, std::max(0, pos));
        }
        // The details follow a master that ran; after a failure its rows are the old ones.
        if (error.isEmpty() && gMasterDetail && !m_isRefreshingDetails) {
            m_isRefreshingDetails = true;
            RefreshDetails(i);
            EnableAllPanes();
            m_isRefreshingDetails = false;
        }
    } catch (const std::exception& e) {
        const auto* o = dynamic_cast<const OraError*>(&e);
        Dialogs::Get().MsgBox(o ? o->Description() : QString::fromUtf8(e.what()), Mb::OKOnly);
    }
}

void ucResults::SelectErrorToken(rtCM* editor, int position)
{
    const QString text = editor->Text();
    const int start = std::min(position, int(text.size()));
    int end = start;
    while (end < text.size() && text[end] != QLatin1Char(' ') && text[end] != QLatin1Char('\t')
           && text[end] != QLatin1Char('\n'))
        ++end;
    editor->SetSelStart(start);
    editor->SetSelLength(end - start);
}

int ucResults::PaneOf(QObject* o) const
{
    for (int i = 0; i < m_panes.size(); ++i)
        if (m_panes[i]->grid == o || m_panes[i]->editor == o)
            return i;
    return -1;
}

ucEditFlex* ucResults::Grid(int i) const
{
    return i >= 0 && i < m_panes.size() ? m_panes[i]->grid : nullptr;
}

rtCM* ucResults::Editor(int i) const
{
    return i >= 0 && i < m_panes.size() ? m_panes[i]->editor : nullptr;
}

QWidget* ucResults::HorizontalSplitter(int i) const
{
    return i >= 0 && i < m_panes.size() ? m_panes[i]->hsplit : nullptr;
}

QWidget* ucResults::VerticalSplitter(int i) const
{
    return i >= 0 && i < m_panes.size() ? m_panes[i]->vsplit : nullptr;
}

ucEditFlex* ucResults::ActiveGrid() const
{
    return m_panes[std::clamp(m_activePane, 0, int(m_panes.size()) - 1)]->grid;
}

// --- the grid surface -----------------------------------------------------------------------
int ucResults::MouseRow() const { return ActiveGrid()->MouseRow(); }
int ucResults::MouseCol() const { return ActiveGrid()->MouseCol(); }
int ucResults::Row() const { return ActiveGrid()->Row(); }
void ucResults::SetRow(int v) { ActiveGrid()->setRow(v); }
int ucResults::col() const { return ActiveGrid()->col(); }
void ucResults::SetCol(int v) { ActiveGrid()->setCol(v); }
int ucResults::rows() const { return ActiveGrid()->rows(); }
void ucResults::setRows(int v) { ActiveGrid()->setRows(v); }
int ucResults::cols() const { return ActiveGrid()->cols(); }
void ucResults::setCols(int v) { ActiveGrid()->setCols(v); }
QString ucResults::TextMatrix(int row, int col) const { return ActiveGrid()->TextMatrix(row, col); }
void ucResults::SetTextMatrix(int row, int col, const QString& text) { ActiveGrid()->setTextMatrix(row, col, text); }
QString ucResults::Text() const { return ActiveGrid()->Text(); }
void ucResults::SetText(const QString& text) { ActiveGrid()->setText(text); }
qint64 ucResults::BackColor() const { return ActiveGrid()->BackColor(); }
void ucResults::SetBackColor(qint64 v) { ActiveGrid()->setBackColor(v); }
qint64 ucResults::BackColorBkg() const { return ActiveGrid()->BackColorBkg(); }
void ucResults::SetBackColorBkg(qint64 v) { ActiveGrid()->setBackColorBkg(v); }
qint64 ucResults::BackColorFixed() const { return ActiveGrid()->BackColorFixed(); }
void ucResults::SetBackColorFixed(qint64 v) { Let([&] { ActiveGrid()->setBackColorFixed(v); }); }
qint64 ucResults::BackColorSel() const { return ActiveGrid()->BackColorSel(); }
void ucResults::SetBackColorSel(qint64 v) { ActiveGrid()->setBackColorSel(v); }
qint64 ucResults::ForeColor() const { return ActiveGrid()->ForeColor(); }
void ucResults::SetForeColor(qint64 v) { ActiveGrid()->setForeColor(v); }
qint64 ucResults::ForeColorSel() const { return ActiveGrid()->ForeColorSel(); }
void ucResults::SetForeColorSel(qint64 v) { ActiveGrid()->setForeColorSel(v); }
qint64 ucResults::ForeColorFixed() const { return ActiveGrid()->ForeColorFixed(); }
void ucResults::SetForeColorFixed(qint64 v) { ActiveGrid()->setForeColorFixed(v); }
qint64 ucResults::GridColor() const { return ActiveGrid()->GridColor(); }
void ucResults::SetGridColor(qint64 v) { ActiveGrid()->setGridColor(v); }
qint64 ucResults::GridColorFixed() const { return ActiveGrid()->GridColorFixed(); }
void ucResults::SetGridColorFixed(qint64 v) { ActiveGrid()->setGridColorFixed(v); }
int ucResults::BorderStyle() const { return ActiveGrid()->BorderStyle(); }
bool ucResults::Redraw() const { return ActiveGrid()->Redraw(); }
void ucResults::SetRedraw(bool v) { ActiveGrid()->setRedraw(v); }
QString ucResults::Tag() const { return m_panes[std::clamp(m_activePane, 0, int(m_panes.size()) - 1)]->tag; }
void ucResults::SetTag(const QString& tag) { m_panes[std::clamp(m_activePane, 0, int(m_panes.size()) - 1)]->tag = tag; }
int ucResults::TopRow() const { return ActiveGrid()->TopRow(); }
void ucResults::SetTopRow(int v) { ActiveGrid()->setTopRow(v); }
int ucResults::MergeCells() const { return ActiveGrid()->MergeCells(); }
QFont ucResults::Font() const { return ActiveGrid()->Font(); }
int ucResults::GridLinesFixed() const { return ActiveGrid()->GridLinesFixed(); }
void ucResults::SetGridLinesFixed(int v) { ActiveGrid()->setGridLinesFixed(v); }
int ucResults::ColWidth(int col) const { return ActiveGrid()->ColWidth(col); }
void ucResults::SetColWidth(int col, int width) { ActiveGrid()->setColWidth(col, width); }
void ucResults::AddItem(const QString& item, int index) { ActiveGrid()->AddItem(item, index); }
void ucResults::SetEnabled(bool v) { ActiveGrid()->SetEnabled(v); }
int ucResults::OLEDropMode() const { return ActiveGrid()->OLEDropMode(); }
void ucResults::SetOLEDropMode(int v) { ActiveGrid()->setOLEDropMode(v); }
int ucResults::ScrollBars() const { return ActiveGrid()->ScrollBars(); }
void ucResults::SetScrollBars(int v) { ActiveGrid()->setScrollBars(v); }

int ucResults::EditMode() const
{
    try {
        return ActiveGrid()->EditMode;
    } catch (...) {
        return 0;
    }
}

void ucResults::FirstRec() { ActiveGrid()->FirstRec(); }
void ucResults::LastRec() { ActiveGrid()->LastRec(); }
void ucResults::GotoRec() { ActiveGrid()->GotoRec(); }
void ucResults::GotoRecord(qint64 record) { ActiveGrid()->GotoRecord(record); }
void ucResults::Refresh() { ActiveGrid()->Refresh(false); }
void ucResults::Reset() { ActiveGrid()->Reset(); }
void ucResults::MyExport(const QString& exportType) { ActiveGrid()->MyExport(exportType); }
void ucResults::Copy() { ActiveGrid()->Copy(); }
void ucResults::ClearRecords() { ActiveGrid()->ClearRecords(); }
void ucResults::AutoColumnSizing() { ActiveGrid()->AutoColumnSizing(); }
void ucResults::SetViewMode(bool pBrowse, bool pIsAdd) { ActiveGrid()->SetViewMode(pBrowse, pIsAdd); }
void ucResults::SetEditable(bool flag) { ActiveGrid()->SetEditable(flag); }
bool ucResults::GetViewMode() const { return ActiveGrid()->GetViewMode(); }
bool ucResults::GetEditFlag() const { return ActiveGrid()->GetEditFlag(); }
FlexGrid* ucResults::GetFlex() const { return ActiveGrid()->GetFlex(); }

bool ucResults::ReadingAhead() const
{
    for (const Pane* p : m_panes)
        if (p->grid && p->grid->IsReadingAhead())
            return true;
    return false;
}

bool ucResults::EndCellEdits()
{
    for (const Pane* p : m_panes)
        if (p->grid && !p->grid->EndCellEdit())
            return false;
    return true;
}

void ucResults::SetDynaset(const OraDynasetPtr& dynaset, const OraDatabasePtr& database, const OraSessionPtr& session)
{
    ActiveGrid()->SetDynaset(dynaset, database, session);
}
