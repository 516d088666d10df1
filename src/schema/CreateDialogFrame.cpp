#include "schema/CreateDialogFrame.h"

#include "common/DialogOpeners.h"
#include "common/HelpPages.h"
#include "common/MainWindowHost.h"
#include "common/RunBreaker.h"
#include "controls/editor/rtCM.h"
#include "objects/PanelFetch.h"
#include "ora/OraDatabase.h"
#include "platform/Dialogs.h"
#include "platform/SessionQueue.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "platform/WorkerThread.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedLayout>
#include <QTabWidget>
#include <QVBoxLayout>

CreateDialogFrame::CreateDialogFrame(const QString& name, const QString& helpPage, const QString& created, QWidget* parent)
    : QWidget(parent, Qt::Window), m_worker(std::make_unique<WorkerThread>()), m_helpPage(helpPage), m_created(created)
{
    setObjectName(name);
    resize(Twips::ToPixelsX(7375) + 120, Twips::ToPixelsY(7570));
    auto* top = new QVBoxLayout(this);
    auto* stackHost = new QWidget(this);
    m_stack = new QStackedLayout(stackHost);
    m_stack->setContentsMargins(0, 0, 0, 0);
    TabStrip1 = new QTabWidget(stackHost);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    top->addWidget(stackHost, 1);
}

CreateDialogFrame::~CreateDialogFrame()
{
    // A statement the dialog waits for further up the stack is waited for. A list read behind
    // the dialog holds nothing of it: the dialog goes at once, the read is broken off from a
    // thread of its own until it has ended, and the worker ends on its own after it.
    if (m_worker->IsHeld() || !m_worker->IsRunning())
        return;
    RunBreaker::Until(oraDatabase, m_worker->SharedQueue(), m_worker->Queue().LastToken());
    m_worker->EndOnItsOwn();
}

const QStringList CreateDialogFrame::kSizeUnits{QStringLiteral("M Bytes"), QStringLiteral("K Bytes")};

QComboBox* CreateDialogFrame::UnitList(QWidget* parent, const QStringList& units, int selected)
{
    auto* c = new QComboBox(parent);
    c->addItems(units);
    c->setCurrentIndex(selected);
    return c;
}

CreateDialogFrame::AutoextendFields CreateDialogFrame::AutoextendPanel(QWidget* parent, const QString& maximumLabel,
                                                                      const QString& unlimitedText, const QString& sizedText)
{
    AutoextendFields f;
    f.panel = new QGroupBox(parent);
    f.panel->setObjectName(QStringLiteral("frmMax"));
    auto* g = new QGridLayout(f.panel);
    f.increment = NamedField(f.panel, "txtIncrement");
    f.incrementUnit = UnitList(f.panel, kSizeUnits);
    f.unlimited = new QRadioButton(unlimitedText, f.panel);
    f.sized = new QRadioButton(sizedText, f.panel);
    f.maxSize = NamedField(f.panel, "txtMaxSize");
    f.maxUnit = UnitList(f.panel, kSizeUnits);
    f.unlimited->setChecked(true);
    g->addWidget(new QLabel(QStringLiteral("Increment:")), 0, 0);
    g->addWidget(f.increment, 0, 1);
    g->addWidget(f.incrementUnit, 0, 2);
    if (!maximumLabel.isEmpty()) {
        g->addWidget(new QLabel(maximumLabel), 1, 0);
        g->addWidget(f.unlimited, 1, 1);
    } else {
        g->addWidget(f.unlimited, 1, 0, 1, 3);
    }
    g->addWidget(f.sized, 2, 0);
    g->addWidget(f.maxSize, 2, 1);
    g->addWidget(f.maxUnit, 2, 2);
    f.panel->hide();
    connect(f.unlimited, &QRadioButton::clicked, f.maxSize, &QLineEdit::clear);
    return f;
}

void CreateDialogFrame::FillTablespaces(QComboBox* box)
{
    box->clear();
    if (const auto names = Names(QStringLiteral("select tablespace_name  from dba_tablespaces order by 1")))
        box->addItems(*names);
    if (box->count() > 0)
        box->setCurrentIndex(0);
}

void CreateDialogFrame::SetCaption(const QStringList& arguments)
{
    setWindowTitle(arguments.value(1) + u'@' + arguments.value(0) + QStringLiteral(" - ") + Caption());
}

QLineEdit* CreateDialogFrame::NamedField(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

void CreateDialogFrame::RegisterDialog(const QString& name, std::function<ObjectDialog*()> make, bool withExtra)
{
    ObjectDialogs::Register(name, std::move(make));
    DialogOpeners::Register(name, [name, withExtra](const DialogRequest& r) {
        if (MainWindowHost* host = MainWindowHost::Get())
            host->CreateDBObject(ObjectDialogs::Create(name), r.servername, r.username, r.password, r.schema,
                                 withExtra ? r.extra : QString());
    });
}

QString CreateDialogFrame::Composed(const QString& refusal, const std::function<QString()>& text)
{
    if (!refusal.isEmpty()) {
        Dialogs::Get().MsgBox(refusal, Mb::OKOnly, QString(), this);
        return QString();
    }
    return text();
}

bool CreateDialogFrame::Refuse(const QString& message)
{
    Dialogs::Get().MsgBox(message, Mb::OKOnly, QString(), this);
    return false;
}

QString CreateDialogFrame::Picked(const QComboBox* box)
{
    const QString text = box->currentText();
    if (!text.isEmpty() && box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
        return u'"' + text + u'"';
    return text;
}

void CreateDialogFrame::SizeFromTabStrip(int width, int height, int top)
{
    // the Close button is 375 high; 700 more hold the row of buttons and the border
    FixSize(QSize(Twips::ToPixelsX(width + 350), Twips::ToPixelsY(top + height + 375 + 700)));
}

void CreateDialogFrame::FixSize(const QSize& size)
{
    // a fixed border without minimise and maximise boxes
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(size);
}

void CreateDialogFrame::UpperOnLeave(QLineEdit* box)
{
    connect(box, &QLineEdit::editingFinished, this, [box] { box->setText(box->text().toUpper()); });
}

void CreateDialogFrame::FinishFrame()
{
    m_stack->addWidget(TabStrip1);
    m_stack->addWidget(BuildScript());

    auto* buttons = new QHBoxLayout;
    cmdShowSQL = new QPushButton(QStringLiteral("Show SQL"), this);
    cmdHelp = new QPushButton(QStringLiteral("Help"), this);
    cmdCreate = new QPushButton(QStringLiteral("Create"), this);
    cmdCancel = new QPushButton(QStringLiteral("Close"), this);
    for (QPushButton* b : {cmdShowSQL, cmdHelp, cmdCreate, cmdCancel}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(Twips::ToPixelsX(1215));
    }
    buttons->addWidget(cmdShowSQL);
    buttons->addWidget(cmdHelp);
    buttons->addStretch(1);
    buttons->addWidget(cmdCreate);
    buttons->addWidget(cmdCancel);
    static_cast<QVBoxLayout*>(layout())->addLayout(buttons);

    connect(cmdShowSQL, &QPushButton::clicked, this, &CreateDialogFrame::ShowSQL);
    connect(cmdCreate, &QPushButton::clicked, this, &CreateDialogFrame::Create);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdHelp, &QPushButton::clicked, this, [this] {
        // a page that cannot open leaves the dialog as it was
        if (!HelpPages::ShowHelpPage(m_helpPage))
            Dialogs::Get().MsgBox(QStringLiteral("The help page ") + m_helpPage + QStringLiteral(" could not be opened."),
                                  Mb::OKOnly, QString(), this);
    });
}

QWidget* CreateDialogFrame::BuildScript()
{
    auto* frame = new QGroupBox(QStringLiteral(" Script "));
    frame->setObjectName(QStringLiteral("frmScript"));
    auto* v = new QVBoxLayout(frame);
    auto* title = new QPushButton(QStringLiteral("CLOSE"), frame);
    title->setObjectName(QStringLiteral("picTitle"));
    title->setFlat(true);
    // a dark strip across the pane's top, its label white, centred, bold and underlined
    title->setStyleSheet(QStringLiteral("QPushButton { background: rgb(64,64,64); color: white; border: none;"
                                        " text-align: center; padding: 1px; }"));
    QFont label = QApplication::font();
    label.setPointSizeF(8.25);
    label.setBold(true);
    label.setUnderline(true);
    title->setFont(label);
    title->setFixedHeight(qMax(Twips::ToPixelsY(255), QFontMetrics(label).height() + 4));
    title->setCursor(Qt::PointingHandCursor);
    connect(title, &QPushButton::clicked, this, &CreateDialogFrame::HideScript);
    rTxtScript = new rtCM(frame);
    rTxtScript->SetLocked(true);
    rTxtScript->SetDisplayLeftMargin(false);
    rTxtScript->SetLineNumbering(false);
    // a statement of one long line is read whole
    if (auto* sci = rTxtScript->findChild<QsciScintilla*>())
        sci->setWrapMode(QsciScintilla::WrapWord);
    v->addWidget(title);
    v->addWidget(rTxtScript, 1);
    return frame;
}

void CreateDialogFrame::ShowSQL()
{
    rTxtScript->SetText(Shown(GetCreateSQL()));
    m_stack->setCurrentIndex(1);
}

void CreateDialogFrame::HideScript()
{
    m_stack->setCurrentIndex(0);
}

bool CreateDialogFrame::ScriptShown() const
{
    return m_stack->currentIndex() == 1;
}

void CreateDialogFrame::SetBusy(bool busy)
{
    m_running = busy;
    for (QPushButton* b : {cmdShowSQL, cmdCreate})
        b->setEnabled(!busy);
    TabStrip1->setEnabled(!busy);
}

QString CreateDialogFrame::Execute(const QString& statement)
{
    return GetRecordSet(statement, m_worker.get());
}

QString CreateDialogFrame::Run(const QString& statement)
{
    const QString answer = Execute(statement);
    return answer.isEmpty() ? m_created : answer;
}

void CreateDialogFrame::Create()
{
    if (m_running || !CheckInput())
        return;
    const QString sql = GetCreateSQL();
    if (sql.trimmed().isEmpty())
        return; // nothing composed: nothing is sent
    // the user sees what runs
    rTxtScript->SetText(Shown(sql));
    m_stack->setCurrentIndex(1);
    QPointer<CreateDialogFrame> alive(this);
    QString message;
    {
        WaitCursor wait;
        SetBusy(true);
        message = Run(sql);
        if (!alive)
            return;
        SetBusy(false);
    }
    Dialogs::Get().MsgBox(message, Mb::OKOnly, QString(), this);
    if (alive && m_closeAsked) {
        m_closeAsked = false;
        close();
    }
}

PanelFetch CreateDialogFrame::Fetch(const QString& sql, const QVector<QPair<QString, QString>>& binds)
{
    if (!oraDatabase || m_running)
        return PanelFetch{};
    WaitCursor wait;
    oraDatabase->LastServerErrReset();
    for (const auto& b : binds)
        if (!m_bound.contains(b.first))
            m_bound << b.first;
    return PanelFetch::Run(*m_worker, oraDatabase, PanelQuery{sql, binds});
}

std::optional<QVector<QStringList>> CreateDialogFrame::Rows(const QString& sql, const QVector<QPair<QString, QString>>& binds,
                                                            QString* error)
{
    if (!oraDatabase || m_running) {
        if (error)
            *error = QStringLiteral("Not connected.");
        return std::nullopt;
    }
    const PanelFetch f = Fetch(sql, binds);
    if (!f.ran || !f.ok) {
        if (error)
            *error = f.ran ? f.error : WorkerThread::BusyText();
        return std::nullopt;
    }
    return f.rows;
}

std::optional<QVector<QStringList>> CreateDialogFrame::ShownRows(const QString& sql, const QVector<QPair<QString, QString>>& binds)
{
    const PanelFetch f = Fetch(sql, binds);
    if (!f.ran)
        return std::nullopt;
    if (!f.ok) {
        Dialogs::Get().MsgBox(f.error, Mb::OKOnly, QString(), this);
        return std::nullopt;
    }
    return f.rows;
}

std::optional<LookupCombo::Read> CreateDialogFrame::NamesRead(const QString& sql, const QString& fallback,
                                                           const QString& extra) const
{
    if (!oraDatabase)
        return std::nullopt;
    return LookupCombo::Read{m_worker.get(), oraDatabase, PanelQuery{sql, {}}, PanelQuery{fallback, {}},
                             extra.isEmpty() ? QStringList() : QStringList{extra}, {}, -1};
}

std::optional<QStringList> CreateDialogFrame::Names(const QString& sql, const QVector<QPair<QString, QString>>& binds)
{
    const auto rows = Rows(sql, binds);
    if (!rows)
        return std::nullopt;
    QStringList names;
    for (const QStringList& r : *rows)
        names << r.value(0);
    return names;
}

void CreateDialogFrame::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (m_placed)
        return;
    m_placed = true;
    // centred on the screen, as the dialogs start
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

void CreateDialogFrame::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        if (MainWindowHost* host = MainWindowHost::Get())
            host->SetButtons(this);
}

void CreateDialogFrame::closeEvent(QCloseEvent* e)
{
    if (m_running) {
        // closing breaks the statement on the dialog's own session (one on its caller's may
        // be the caller's own); the window closes when the answer has been shown
        m_closeAsked = true;
        if (oraDatabase && !m_callersSession)
            oraDatabase->Cancel();
        e->ignore();
        return;
    }
    if (oraDatabase && m_callersSession) {
        for (const QString& name : std::as_const(m_bound))
            oraDatabase->Parameters().Remove(name);
    } else if (oraDatabase) {
        oraDatabase->Parameters().Clear();
    }
    oraSession.reset();
    oraDatabase.reset();
    sqldynaset.reset();
    QWidget::closeEvent(e);
}
