#include "schema/MViewPanelFrame.h"

#include "common/BindParameters.h"
#include "common/ColorThemes.h"
#include "common/DialogOpeners.h"
#include "common/PendingRows.h"
#include "common/TextTrim.h"
#include "controls/editor/ucScript.h"
#include "objects/DescribeOpener.h"
#include "objects/KindTabStrip.h"
#include "ora/OraDatabase.h"
#include "ora/core/OraError.h"
#include "ora/core/OraValue.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "schema/AlterScriptRunner.h"
#include "schema/LookupCombo.h"
#include "schema/ucGenScript.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

MViewPanelFrame::MViewPanelFrame(QWidget* parent) : DetailPanel(parent), m_run(*this)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(Twips::ToPixelsX(50), Twips::ToPixelsY(20), Twips::ToPixelsX(20), Twips::ToPixelsY(50));
    outer->setSpacing(Twips::ToPixelsY(50));
    m_top = new QStackedWidget(this);
    outer->addWidget(m_top, 1);

    auto* tabsPage = new QWidget(m_top);
    auto* tabsLayout = new QVBoxLayout(tabsPage);
    tabsLayout->setContentsMargins(0, 0, 0, 0);
    tabsLayout->setSpacing(0);
    TabStrip1 = new KindTabStrip(tabsPage);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    m_pages = new QStackedWidget(tabsPage);
    m_pages->setObjectName(QStringLiteral("picFm"));
    m_pages->setFrameShape(QFrame::StyledPanel);
    tabsLayout->addWidget(TabStrip1);
    tabsLayout->addWidget(m_pages, 1);
    m_top->addWidget(tabsPage);

    ucScript1 = new ucScript(m_top);
    ucScript1->setObjectName(QStringLiteral("ucScript1"));
    m_top->addWidget(ucScript1);
    connect(ucScript1, &ucScript::ClickClose, this, &MViewPanelFrame::HideScript);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    cmdShowSQL = new QPushButton(QStringLiteral("Show SQL"), this);
    cmdShowSQL->setObjectName(QStringLiteral("cmdShowSQL"));
    cmdCreate = new QPushButton(QStringLiteral("Create"), this);
    cmdCreate->setObjectName(QStringLiteral("cmdCreate"));
    for (QPushButton* b : {cmdShowSQL, cmdCreate})
        b->setMinimumWidth(Twips::ToPixelsX(1215));
    buttons->addWidget(cmdShowSQL);
    buttons->addStretch(1);
    buttons->addWidget(cmdCreate);
    outer->addLayout(buttons);
    connect(cmdShowSQL, &QPushButton::clicked, this, &MViewPanelFrame::ShowSQL);
    connect(cmdCreate, &QPushButton::clicked, this, &MViewPanelFrame::Create);

    connect(TabStrip1, &KindTabStrip::currentChanged, this, [this] {
        if (m_tabsReady)
            OnTabClick();
    });
    // each statement of the panel, a load's or a run's, holds the tabs and buttons
    connect(this, &DetailPanel::Executing, this, [this](bool running) {
        m_statements = qMax(0, m_statements + (running ? 1 : -1));
        EnableButtons();
    });
}

MViewPanelFrame::~MViewPanelFrame() = default;

QWidget* MViewPanelFrame::AddPage(const QString& caption, const QString& key)
{
    auto* page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("picFm%1").arg(m_pages->count()));
    m_pages->addWidget(page);
    m_pageOf.insert(key, page);
    const bool first = TabStrip1->count() == 0;
    TabStrip1->setTabData(TabStrip1->addTab(QIcon(), caption), key);
    if (first) {
        TabStrip1->setCurrentIndex(0);
        m_tabsReady = true;
    }
    return page;
}

void MViewPanelFrame::EnterDetailMode()
{
    m_isEdit = true;
    cmdCreate->setText(QStringLiteral("Apply"));
}

QString MViewPanelFrame::SelectedTabKey() const
{
    return TabStrip1->CurrentKey();
}

void MViewPanelFrame::SelectTab(const QString& key)
{
    if (TabStrip1->SelectKey(key))
        OnTabClick();
}

void MViewPanelFrame::OnTabClick()
{
    HideScript();
    WaitCursor wait;
    const BusyScope busy(*this);
    const QString key = SelectedTabKey();
    // a key without a page shows the first
    // the page shows first, so that a grid it fills is measured at its size
    m_pages->setCurrentWidget(m_pageOf.value(key, m_pages->widget(0)));
    if (m_isEdit)
        LoadPage(key);
}

bool MViewPanelFrame::ScriptShown() const
{
    return m_top->currentWidget() == ucScript1;
}

void MViewPanelFrame::ShowScriptPane()
{
    m_top->setCurrentWidget(ucScript1);
}

void MViewPanelFrame::HideScript()
{
    m_top->setCurrentIndex(0);
}

void MViewPanelFrame::EnableButtons()
{
    const bool idle = m_busy == 0 && m_statements == 0;
    TabStrip1->setEnabled(idle);
    cmdShowSQL->setEnabled(idle);
    cmdCreate->setEnabled(idle);
}

MViewPanelFrame::BusyScope::BusyScope(MViewPanelFrame& panel) : m_panel(panel)
{
    ++m_panel.m_busy;
    m_panel.EnableButtons();
}

MViewPanelFrame::BusyScope::~BusyScope()
{
    --m_panel.m_busy;
    m_panel.EnableButtons();
    if (m_panel.m_busy == 0 && m_panel.m_showPending) {
        m_panel.m_showPending = false;
        m_panel.DisObject();
    }
}

bool MViewPanelFrame::DeferShow()
{
    if (!Busy())
        return false;
    m_showPending = true;
    return true;
}

void MViewPanelFrame::MsgBox(const QString& text)
{
    Dialogs::Get().MsgBox(text, Mb::OKOnly, QString(), this);
}

std::optional<PanelFetch> MViewPanelFrame::Fetched(const PanelQuery& q, const std::function<void(OraDynaset&)>& row)
{
    if (!oraDatabase)
        return std::nullopt;
    PanelFetch f = m_run.Fetch(q, row);
    if (!f.ok) {
        MsgBox(f.error.isEmpty() ? QStringLiteral("The query failed without a message from the server.") : f.error);
        return std::nullopt;
    }
    return f;
}

std::function<std::optional<LookupCombo::Read>()> MViewPanelFrame::ListOf(std::function<PanelQuery()> q, const QString& extra)
{
    return [this, q, extra]() -> std::optional<LookupCombo::Read> {
        // a failure leaves the list to the next drop-down
        if (!oraDatabase)
            return std::nullopt;
        return LookupCombo::Read{&m_run.Worker(), oraDatabase, q(), {}, extra.isEmpty() ? QStringList() : QStringList{extra}, {}};
    };
}

void MViewPanelFrame::ShowSQL()
{
    if (Busy())
        return;
    ucScript1->SetText(BuildScript().text);
    ShowScriptPane();
}

QString MViewPanelFrame::Execute(const PanelQuery& q)
{
    if (!oraDatabase)
        return QStringLiteral("Not connected.");
    try {
        for (const auto& b : q.binds)
            RebindParameter(oraDatabase, b.first, OraValue(b.second), 1);
    } catch (const OraError& e) {
        return e.Description();
    }
    const PanelFetch f = m_run.Execute(q.sql);
    if (f.ok)
        return QString();
    return f.error.isEmpty() ? QStringLiteral("The statement failed without a message from the server.") : f.error;
}

void MViewPanelFrame::Create()
{
    if (Busy() || !ReadyToCreate())
        return;
    const Script script = BuildScript();
    if (script.statements.isEmpty()) {
        if (m_isEdit)
            MsgBox(QStringLiteral("No change to apply."));
        return;
    }
    // the DDL commits what a window has pending on the connection: that window asks first
    if (!PendingRows::Settle(oraDatabase.get()))
        return;
    if (oraDatabase)
        oraDatabase->LastServerErrReset();
    // the window that holds the panel waits for the answer before it closes
    m_creating = true;
    AlterScriptRunner::Result r;
    {
        WaitCursor wait;
        const BusyScope busy(*this);
        ucScript1->SetText(QString());
        ShowScriptPane();
        // the runner passes over blank pieces: none is given it, so its calls keep in step
        QStringList texts;
        QVector<PanelQuery> sent;
        for (int i = 0; i < script.statements.size(); ++i) {
            const QString shown = script.shown.value(i, script.statements[i].sql);
            if (TrimSpaces(shown).isEmpty() || shown == QLatin1String("\r\n"))
                continue;
            texts << shown;
            sent << script.statements[i];
        }
        int next = 0;
        r = AlterScriptRunner::Run(
            texts, [&](const QString&) { return Execute(sent.value(next++)); },
            [this](const QString& log) { ucScript1->SetText(log); });
    }
    MsgBox(r.Complete() ? QStringLiteral("Command Success") : r.error);
    m_creating = false;
    emit CreateEnded();
}

void MViewPanelFrame::LoadScriptPage(QWidget* page, const QString& type, int kindIndex)
{
    if (!ucGenScript1) {
        ucGenScript1 = new ucGenScript(page);
        auto* l = new QVBoxLayout(page);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(ucGenScript1);
        ucGenScript1->show();
        if (ColorIndex >= 0)
            ColorThemes::ColorControls(ucGenScript1->GetControls(), ColorIndex);
    }
    QString names;
    emit CheckMultiSelect(&names, kindIndex);
    ucGenScript1->InitControl();
    ucGenScript1->oraDatabase = oraDatabase;
    ucGenScript1->sessionWorker = sessionWorker;
    ucGenScript1->GenerateScript(type, sUser, sObject, names);
    ucGenScript1->oraDatabase.reset();
}

void MViewPanelFrame::DescribeTable(const QString& name)
{
    if (name.isEmpty())
        return;
    DialogRequest r = DescribeOpener::Connection(oraSession, oraDatabase, servername, username, password, ColorIndex,
                                                 isSelectAnyTable);
    r.objectType = QStringLiteral("TABLE");
    r.schema = sUser;
    r.names = name;
    DescribeOpener::ShowDescribeObject(r);
}

LookupCombo* MViewPanelFrame::NewCombo(QWidget* parent, const char* name)
{
    auto* c = new LookupCombo(parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

QCheckBox* MViewPanelFrame::NewBox(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QCheckBox(QLatin1String(caption), parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QLabel* MViewPanelFrame::NewLabel(QWidget* parent, const char* text)
{
    return new QLabel(QLatin1String(text), parent);
}

void MViewPanelFrame::SetComboText(QComboBox* c, const QString& text)
{
    const QSignalBlocker b(c);
    if (!c->isEditable()) {
        c->setCurrentIndex(c->findText(text));
        return;
    }
    c->setCurrentIndex(c->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    c->setEditText(text);
}
