#include "dba/storage/frmCommand.h"

#include "common/BindParameters.h"
#include "common/DisplayRoutines.h"
#include "common/MainWindowHost.h"
#include "common/RunBreaker.h"
#include "controls/editor/ucScript.h"
#include "ora/OraCall.h"
#include "ora/OraDatabase.h"
#include "ora/OraSqlStmt.h"
#include "platform/Dialogs.h"
#include "platform/SessionQueue.h"
#include "platform/Twips.h"
#include "platform/WorkerThread.h"
#include "schema/ModalWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QPointer>
#include <QVBoxLayout>

#include <chrono>
#include <thread>

namespace {
QComboBox* UnitBox(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->addItems({QStringLiteral("M Bytes"), QStringLiteral("K Bytes")});
    box->setCurrentIndex(0);
    return box;
}

QLineEdit* SizeBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setFixedWidth(Twips::ToPixelsX(1000));
    return box;
}
} // namespace

frmCommand::frmCommand(QWidget* parent) : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmCommand"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QStringLiteral("Trelvic"));

    auto* main = new QVBoxLayout(this);

    frmDetail = new QGroupBox(this);
    frmDetail->setObjectName(QStringLiteral("frmDetail"));
    auto* row = new QHBoxLayout(frmDetail);
    lbMsg = new QLabel(frmDetail);
    lbMsg->setObjectName(QStringLiteral("lbMsg"));
    lbMsg->setWordWrap(true);
    txtValue = new QLineEdit(frmDetail);
    txtValue->setObjectName(QStringLiteral("txtValue"));
    cmbSize = UnitBox(frmDetail, "cmbSize");
    row->addWidget(lbMsg);
    row->addWidget(txtValue, 1);
    row->addWidget(cmbSize);
    main->addWidget(frmDetail);

    frmAuto = new QGroupBox(this);
    frmAuto->setObjectName(QStringLiteral("frmAuto"));
    auto* grid = new QGridLayout(frmAuto);
    auto* Label4 = new QLabel(QStringLiteral("Increment:"), frmAuto);
    txtIncrement = SizeBox(frmAuto, "txtIncrement");
    cmbIncSize = UnitBox(frmAuto, "cmbIncSize");
    optUnlimited = new QRadioButton(QStringLiteral("Maximum Size Unlimited"), frmAuto);
    optUnlimited->setObjectName(QStringLiteral("optUnlimited"));
    optUnlimited->setChecked(true);
    Option1 = new QRadioButton(QStringLiteral("Maximum Size:"), frmAuto);
    Option1->setObjectName(QStringLiteral("Option1"));
    txtMaxSize = SizeBox(frmAuto, "txtMaxSize");
    cmbMaxSize = UnitBox(frmAuto, "cmbMaxSize");
    grid->addWidget(Label4, 0, 0);
    grid->addWidget(txtIncrement, 0, 1);
    grid->addWidget(cmbIncSize, 0, 2);
    grid->addWidget(optUnlimited, 1, 0, 1, 3);
    grid->addWidget(Option1, 2, 0);
    grid->addWidget(txtMaxSize, 2, 1);
    grid->addWidget(cmbMaxSize, 2, 2);
    grid->setColumnStretch(3, 1);
    main->addWidget(frmAuto);

    frmScript = new ucScript(this);
    frmScript->setObjectName(QStringLiteral("frmScript"));
    main->addWidget(frmScript, 1);

    // What "Yes" runs, always in sight under the question.
    txtStatement = new QPlainTextEdit(this);
    txtStatement->setObjectName(QStringLiteral("txtStatement"));
    txtStatement->setReadOnly(true);
    txtStatement->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    txtStatement->setFixedHeight(Twips::ToPixelsY(900));
    main->addWidget(txtStatement);

    auto* buttons = new QHBoxLayout;
    cmdShowSQL = new QPushButton(QStringLiteral("Show SQL"), this);
    cmdShowSQL->setObjectName(QStringLiteral("cmdShowSQL"));
    cmdCreate = new QPushButton(QStringLiteral("Yes"), this);
    cmdCreate->setObjectName(QStringLiteral("cmdCreate"));
    cmdCreate->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("No"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton* b : {cmdShowSQL, cmdCreate, cmdCancel})
        b->setMinimumWidth(Twips::ToPixelsX(1455));
    buttons->addWidget(cmdShowSQL);
    buttons->addStretch(1);
    buttons->addWidget(cmdCreate);
    buttons->addWidget(cmdCancel);
    main->addLayout(buttons);

    connect(cmdShowSQL, &QPushButton::clicked, this, &frmCommand::ShowSQL);
    connect(cmdCreate, &QPushButton::clicked, this, &frmCommand::Yes);
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        if (!m_running)
            close();
    });
    connect(frmScript, &ucScript::ClickClose, this, [this] {
        frmScript->hide();
        ShowEntry();
    });
    connect(optUnlimited, &QRadioButton::clicked, txtMaxSize, &QLineEdit::clear);
    connect(txtMaxSize, &QLineEdit::textChanged, this, [this] { Option1->setChecked(true); });
    for (QLineEdit* e : {txtValue, txtIncrement, txtMaxSize})
        connect(e, &QLineEdit::textChanged, this, &frmCommand::ShowStatement);
    for (QComboBox* c : {cmbSize, cmbIncSize, cmbMaxSize})
        connect(c, &QComboBox::currentIndexChanged, this, &frmCommand::ShowStatement);

    frmScript->hide();
    SetObject(QString(), QString(), QString());
    resize(Twips::ToPixelsX(9270), Twips::ToPixelsY(2190 + 1200));
}

frmCommand::~frmCommand()
{
    if (m_running)
        QApplication::restoreOverrideCursor();
    // A statement broken by the close may not have reached the server when the break came:
    // it goes again from a thread of its own until the dialog's own worker has ended it, and
    // the worker ends on its own after it.
    if (m_ownWorker) {
        RunBreaker::Until(m_broken, m_ownWorker->SharedQueue(), m_ownWorker->Queue().LastToken());
        m_ownWorker->EndOnItsOwn();
    }
}

WorkerThread& frmCommand::Worker()
{
    if (sessionWorker)
        return *sessionWorker;
    if (!m_ownWorker)
        m_ownWorker = std::make_unique<WorkerThread>();
    return *m_ownWorker;
}

void frmCommand::SetObject(const QString& type, const QString& value, const QString& value1, int sizeUnit)
{
    const bool rename = type == QLatin1String("RENAME_DF");
    const bool size = type == QLatin1String("RESIZE_DF") || type == QLatin1String("SHRINK_RS");
    const bool autoextend = type == QLatin1String("AUTOEXTEND");
    commandType = rename || size || autoextend ? type : QString();
    oValue = commandType.isEmpty() ? QString() : value;
    oValue1 = size || autoextend ? value1 : QString();
    txtValue->setText(rename ? value : size ? value1 : QString());
    txtValue->setMaximumWidth(size ? Twips::ToPixelsX(1000) : QWIDGETSIZE_MAX);
    cmbSize->setCurrentIndex(size ? qBound(0, sizeUnit, 1) : 0);
    ShowEntry();
    ShowStatement();
}

void frmCommand::ShowEntry()
{
    const bool rename = commandType == QLatin1String("RENAME_DF");
    const bool size = commandType == QLatin1String("RESIZE_DF") || commandType == QLatin1String("SHRINK_RS");
    const bool autoextend = commandType == QLatin1String("AUTOEXTEND");
    txtValue->setVisible(rename || size);
    cmbSize->setVisible(size);
    lbMsg->setWordWrap(!(rename || size));
    frmAuto->setVisible(autoextend);
    frmDetail->setVisible(!autoextend);
}

CommandSql frmCommand::BuildCommandSQL() const
{
    CommandEntry e;
    e.commandType = commandType;
    e.oValue = oValue;
    e.runSQL = RunSQL;
    e.tempFile = tempFile;
    e.value = txtValue->text();
    e.sizeUnit = cmbSize->currentText();
    e.increment = txtIncrement->text();
    e.incrementUnit = cmbIncSize->currentText();
    e.maxSize = txtMaxSize->text();
    e.maxUnit = cmbMaxSize->currentText();
    return StorageCommandSql::BuildCommandSQL(e);
}

void frmCommand::ShowStatement()
{
    const CommandSql s = BuildCommandSQL();
    txtStatement->setPlainText(s.refusal.isEmpty() ? s.sql : s.refusal);
}

bool frmCommand::Statement(QString& sql)
{
    if (m_running)
        return false;
    const CommandSql s = BuildCommandSQL();
    if (!s.refusal.isEmpty()) {
        Dialogs::Get().MsgBox(s.refusal, Mb::OKOnly, QString(), this);
        return false;
    }
    sql = s.sql;
    return true;
}

bool frmCommand::ScriptShown() const { return frmScript->isVisible(); }

void frmCommand::ShowSQL()
{
    QString sql;
    if (!Statement(sql))
        return;
    frmScript->frmScript->setTitle(QStringLiteral(" Script "));
    frmScript->SetText(sql);
    frmDetail->hide();
    frmAuto->hide();
    frmScript->show();
    frmScript->raise();
}

void frmCommand::GetRecordSet(const QString& statement, std::function<void(const QString&)> done)
{
    // the dialog may be gone by the time the statement ends: nothing of it is held meanwhile
    const QPointer<frmCommand> self(this);
    auto report = [self, done = std::move(done)](const QString& error) {
        if (self && done)
            done(error);
    };
    if (runOnSession) {
        runOnSession([statement](const OraDatabasePtr& db) { db->CreateSql(statement, 2); }, std::move(report));
        return;
    }
    const OraDatabasePtr db = oraDatabase;
    if (!db) {
        report(QStringLiteral("Not connected."));
        return;
    }
    // Behind a statement of the session that still runs, this one waits its turn.
    auto error = std::make_shared<QString>();
    SessionQueue& queue = Worker().Queue();
    SessionQueue::Request request;
    request.owner = this;
    request.interrupt = [db, thread = queue.ThreadId()] { db->CancelOn(thread); };
    request.done = [report = std::move(report), error] { report(*error); };
    request.work = [db, statement, error] {
        // on the session's worker beside other jobs: the statement keeps its own outcome
        OraCall call = db->CallFor(statement);
        try {
            db->ExecuteSQL(call);
        } catch (const std::exception& e) {
            *error = call.ServerErrText();
            if (error->isEmpty())
                *error = OraError::TextOf(e);
        }
    };
    queue.Post(std::move(request));
}

void frmCommand::SetRunning(bool running)
{
    if (running != m_running) {
        if (running)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    }
    m_running = running;
    for (QWidget* w : {static_cast<QWidget*>(cmdShowSQL), static_cast<QWidget*>(cmdCreate), static_cast<QWidget*>(cmdCancel),
                       static_cast<QWidget*>(frmDetail), static_cast<QWidget*>(frmAuto)})
        w->setEnabled(!running);
}

void frmCommand::Yes()
{
    // a dialog closed after its run runs nothing more, however late the press comes
    QString sql;
    if (m_closed || !Statement(sql))
        return;
    SetRunning(true);
    GetRecordSet(sql, [this](const QString& error) { Ran(error); });
}

void frmCommand::Ran(const QString& error)
{
    SetRunning(false);
    if (!error.isEmpty()) {
        // kept open with what was typed: the user mends it or says No
        Dialogs::Get().MsgBox(error, Mb::OKOnly, QString(), this);
        return;
    }
    m_ran = true;
    Dialogs::Get().MsgBox(msgsucc, Mb::OKOnly, QString(), this);
    close();
}

bool frmCommand::ShowModal()
{
    m_ran = false;
    m_closed = false;
    DisplayRoutines::ApplyActiveFormColor(this);
    ModalWindow::Run(this);
    return m_ran;
}

void frmCommand::closeEvent(QCloseEvent* event)
{
    if (m_running) {
        // The statement is broken off and its outcome dropped: the dialog closes at once.
        if (runOnSession) {
            // the opener's request: its worker runs nothing else while the dialog is up
            if (oraDatabase && sessionWorker)
                oraDatabase->CancelOn(sessionWorker->Queue().ThreadId());
        } else {
            Worker().Queue().Cancel(this);
            m_broken = oraDatabase;
        }
        SetRunning(false);
    }
    m_closed = true;
    ClearParameters(oraDatabase);
    oraDatabase.reset();
    event->accept();
}

void frmCommand::keyPressEvent(QKeyEvent* event)
{
    // It closes only through its own buttons.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmCommand::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        if (MainWindowHost* host = MainWindowHost::Get())
            host->SetButtons(this);
}
