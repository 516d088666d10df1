#pragma once

#include "controls/grid/ucMyGrid.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraSession.h"
#include "sql/engine/TextRows.h"
#include "sql/engine/VariableList.h"
#include "sql/engine/WorksheetHost.h"
#include "sql/engine/ucMyVariable.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

// A worksheet made of plain members: records what the engine shows and asks.
class TestHost : public WorksheetHost {
public:
    TestHost()
    {
        tabs = std::make_unique<QWidget>();
        history = std::make_unique<ucMyGrid>();
        variables = std::make_unique<ucMyVariable>();
        other = std::make_unique<QWidget>();
    }

    void Connect(const QString& connect = QStringLiteral("DEMO"), const QString& user = QStringLiteral("DEMO"),
                 const QString& password = QStringLiteral("demo"))
    {
        session = OraSession::Create();
        db = session->OpenDatabase(connect, user, password);
        user_ = user;
        server = connect;
        if (!autoCommit)
            session->BeginTrans();
    }

    QString editor;
    int selStart = 0;
    int selLength = 0;
    QString messages;
    QStringList events;
    QMap<QString, QString> panels;
    QMap<QString, QString> icons;
    QStringList runTexts; // every RUN text written, in order
    OraSessionPtr session;
    OraDatabasePtr db;
    QString user_;
    QString server;
    bool autoCommit = false;
    bool outputOn = false;
    bool uncommitted = false;
    QList<OraDynasetPtr> dynasets;
    QStringList dynasetSql;
    QMap<QString, QString> library;
    QStringList describes;
    QStringList connects;
    QString describeError;
    QString connectError;
    std::function<bool(VariableList&)> variablesDialog; // null: cancel
    int dialogShown = 0;
    bool writeLog = false;
    struct LogEntry {
        QString statement, result;
        bool hasVariables;
    };
    QList<LogEntry> log;
    std::unique_ptr<QWidget> tabs;
    std::unique_ptr<ucMyGrid> history;
    std::unique_ptr<ucMyVariable> variables;
    std::unique_ptr<QWidget> other;
    std::function<void()> onExecuteStart;
    QMap<QString, bool> toolbar;

    QString EditorText() const override { return editor; }
    int EditorSelStart() const override { return selStart; }
    int EditorSelLength() const override { return selLength; }
    QString EditorSelText() const override { return editor.mid(selStart, selLength); }
    void SetEditorSelection(int start, int length) override
    {
        selStart = start;
        selLength = length;
        events << QStringLiteral("select %1 %2").arg(start).arg(length);
    }
    void FocusEditor() override {}
    QString GetLibSQL(const QString& name) override { return library.value(name); }
    QString SaveFilename() const override { return saveFile; }
    int MessagesLength() const override { return int(messages.size()); }
    void ClearMessages() override { messages.clear(); }
    void AddMessageText(const QString& text) override { messages += text; }
    void MessagesCaretToEnd() override {}
    void SelectMessagesTab() override { events << QStringLiteral("messages tab"); }
    void ShowSelectedTabPane() override {}
    void UpdatePanel(const QString& key, const QString& text, const QString& icon) override
    {
        if (text != QLatin1String("*"))
            panels[key] = text;
        if (icon == QLatin1String("-1"))
            icons.remove(key);
        else if (!icon.isEmpty())
            icons[key] = icon;
        if (key == QLatin1String("RUN") && text != QLatin1String("*"))
            runTexts << text;
    }
    QString GetPanelText(const QString& key) const override { return panels.value(key); }
    // Counted like an override cursor, which is a stack.
    void SetBusyPointer(bool busy) override
    {
        if (busy)
            ++busyDepth;
        else if (busyDepth > 0)
            --busyDepth;
    }
    int busyDepth = 0;
    void SetTBEnabled(const QString& key, bool enabled) override { toolbar[key] = enabled; }
    OraSessionPtr Session() const override { return session; }
    OraDatabasePtr Database() const override { return db; }
    QString UserName() const override { return user_; }
    QString ServerName() const override { return server; }
    bool AutoCommit() const override { return autoCommit; }
    void TransactionChanged(bool u) override { uncommitted = u; }
    bool IsDBMSOutputOn() const override { return outputOn; }
    void DBMSOutputEnable(bool on) override
    {
        events << QStringLiteral("dbms_output on");
        outputOn = on;
    }
    void ClearResults() override { events << QStringLiteral("clear results"); }
    void ResetResultGrid() override {}
    void AddDynaset(const OraDynasetPtr& d, const QString& sql, bool) override
    {
        dynasets << d;
        dynasetSql << sql;
    }
    void ResetResultIndex() override {}
    QString FormatRowsAsText(const OraDynasetPtr& d) override { return TextRows::FormatRowsAsText(d); }
    ucMyGrid* HistoryGrid() override { return history.get(); }
    ucMyVariable* VariablePanel() override { return variables.get(); }
    QString DescribeCommand(const QString& name) override
    {
        describes << name;
        return describeError;
    }
    QString ConnectCommand(const QString& statement) override
    {
        connects << statement;
        return connectError;
    }
    bool BindBuilderVariables(const OraDatabasePtr&, ucMyVariable*) override { return false; }
    bool ShowVariablesDialog(VariableList& list) override
    {
        ++dialogShown;
        return variablesDialog ? variablesDialog(list) : false;
    }
    bool WriteLogEnabled() const override { return writeLog; }
    void WriteExecutionLog(const QString& statement, const QString& result, const QDateTime&, const QDateTime&,
                           bool hasVariables) override
    {
        log.append({statement, result, hasVariables});
    }
    void ExecuteStart(bool allowCancel) override
    {
        events << (allowCancel ? QStringLiteral("start cancel") : QStringLiteral("start"));
        if (onExecuteStart)
            onExecuteStart();
    }
    void ExecuteCompleted() override
    {
        events << QStringLiteral("completed");
        if (onExecuteCompleted)
            onExecuteCompleted();
    }
    std::function<void()> onExecuteCompleted;
    void LockExecuteEvent(bool locked) override { events << (locked ? QStringLiteral("lock") : QStringLiteral("unlock")); }
    QList<QWidget*> LockControls() override { return {tabs.get(), other.get()}; }
    QWidget* TabStrip() override { return tabs.get(); }
    void PumpMessages() override { QCoreApplication::processEvents(); }

    // Script runs.
    QString saveFile;
    bool isChange = false;
    bool readOnly = false;
    QStringList fileChanges;
    QStringList outputSwitches; // "on <buffer>" / "off"
    QList<int> errorAnswers;    // answers of the Script Error dialog in turn; none: Continue
    QStringList errorTexts;
    QList<bool> errorExitOnly;
    QStringList failures;
    void SetEditorText(const QString& text) override { editor = text; }
    void SetSaveFilename(const QString& path) override { saveFile = path; }
    bool EditorIsChange() const override { return isChange; }
    void SetEditorIsChange(bool c) override { isChange = c; }
    void SetEditorReadOnly(bool on) override { readOnly = on; }
    void OpenFile(const QString& path) override
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        editor = QString::fromUtf8(f.readAll());
        saveFile = path;
        isChange = false;
    }
    void FileChangeEvent(const QString& path) override { fileChanges << path; }
    void SetServerOutput(bool on, const QString& buffer) override
    {
        outputSwitches << (on ? QStringLiteral("on ") + buffer : QStringLiteral("off"));
        outputOn = on;
    }
    int ShowScriptError(const QString& text, int, bool exitOnly) override
    {
        errorTexts << text;
        errorExitOnly << exitOnly;
        return errorAnswers.isEmpty() ? 1 : errorAnswers.takeFirst();
    }
    void ShowScriptFailure(const QString& d) override { failures << d; }
};
