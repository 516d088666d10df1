#pragma once

#include "ora/OraPtr.h"

#include <QDateTime>
#include <QList>
#include <QString>

class QWidget;
class ucMyGrid;
class ucMyVariable;
class VariableList;

// What the run engine asks of the worksheet that hosts it. The worksheet (ucWS) implements
// this; tests implement it with plain members. Every call comes on the user-interface
// thread. Status keys are "ROW", "RUN", "DURATION"; the text "*" leaves a panel's text, the
// icon "" leaves its icon, "-1" removes it, "RED" / "GREEN" select the status images.
class WorksheetHost {
public:
    virtual ~WorksheetHost() = default;

    // The SQL editor: text with CR LF line ends, 0-based offsets.
    virtual QString EditorText() const = 0;
    virtual int EditorSelStart() const = 0;
    virtual int EditorSelLength() const = 0;
    virtual QString EditorSelText() const = 0;
    virtual void SetEditorSelection(int start, int length) = 0;
    virtual void FocusEditor() = 0;
    // The script-library SQL whose keyword is name; empty when there is none.
    virtual QString GetLibSQL(const QString& name) = 0;
    // The path the worksheet was last opened from or saved to.
    virtual QString SaveFilename() const = 0;

    // The Messages pane.
    virtual int MessagesLength() const = 0;
    virtual void ClearMessages() = 0;
    virtual void AddMessageText(const QString& text) = 0;
    virtual void MessagesCaretToEnd() = 0;
    // Brings the Messages tab to the front (script runs).
    virtual void SelectMessagesTab() = 0;
    // Shows the pane of the selected lower tab.
    virtual void ShowSelectedTabPane() = 0;

    // Status panels of the SQL window and its pointer.
    virtual void UpdatePanel(const QString& key, const QString& text, const QString& icon) = 0;
    virtual QString GetPanelText(const QString& key) const = 0;
    virtual void SetBusyPointer(bool busy) = 0;
    virtual void SetTBEnabled(const QString& key, bool enabled) = 0;

    // The connection.
    virtual OraSessionPtr Session() const = 0;
    virtual OraDatabasePtr Database() const = 0;
    virtual QString UserName() const = 0;
    virtual QString ServerName() const = 0;
    virtual bool AutoCommit() const = 0;
    // The session now holds (or no longer holds) uncommitted changes.
    virtual void TransactionChanged(bool uncommitted) = 0;
    virtual bool IsDBMSOutputOn() const = 0;
    // The user agreed to switch server output on; afterwards IsDBMSOutputOn reads true.
    virtual void DBMSOutputEnable(bool enabled) = 0;

    // The result panel.
    virtual void ClearResults() = 0;
    virtual void ResetResultGrid() = 0;
    virtual void AddDynaset(const OraDynasetPtr& dynaset, const QString& sql, bool runAsReport) = 0;
    virtual void ResetResultIndex() = 0;
    // Query rows as text for the Messages pane of a script run.
    virtual QString FormatRowsAsText(const OraDynasetPtr& dynaset) = 0;

    // Panes the engine fills.
    virtual ucMyGrid* HistoryGrid() = 0;
    virtual ucMyVariable* VariablePanel() = 0;

    // Commands that live elsewhere; each returns "" on success, else the error text.
    virtual QString DescribeCommand(const QString& objectName) = 0;
    virtual QString ConnectCommand(const QString& statement) = 0;
    // The query builder's own bind variables (EditorMode 2); false when there is none.
    virtual bool BindBuilderVariables(const OraDatabasePtr& db, ucMyVariable* panel) = 0;
    // Shows the variables dialog modally over the list's shown rows; true for Run.
    virtual bool ShowVariablesDialog(VariableList& list) = 0;
    // The execution log entry; called only while the option "writelog" is on. The
    // statement arrives with its passwords masked.
    virtual bool WriteLogEnabled() const = 0;
    virtual void WriteExecutionLog(const QString& statement, const QString& result, const QDateTime& start,
                                   const QDateTime& end, bool hasVariables) = 0;

    // Events of the worksheet.
    virtual void ExecuteStart(bool allowCancel) = 0;
    virtual void ExecuteCompleted() = 0;
    // The SQL window answers by locking or unlocking its other worksheets.
    virtual void LockExecuteEvent(bool locked) = 0;

    // The controls the execution lock touches, and the tab strip whose state is the lock.
    virtual QList<QWidget*> LockControls() = 0;
    virtual QWidget* TabStrip() = 0;

    // Lets pending window messages run once.
    virtual void PumpMessages() = 0;

    // --- what a script run needs besides -------------------------------------------------
    virtual void SetEditorText(const QString& text) { (void)text; }
    virtual void SetSaveFilename(const QString& path) { (void)path; }
    virtual bool EditorIsChange() const { return false; }
    virtual void SetEditorIsChange(bool changed) { (void)changed; }
    // Keeps the user's keys out of the editor while a script selects piece after piece.
    virtual void SetEditorReadOnly(bool readOnly) { (void)readOnly; }
    // Loads a file into the editor as the worksheet's file (its changed flag cleared).
    virtual void OpenFile(const QString& path) { (void)path; }
    // The worksheet's file is now path (the window names the tab after it).
    virtual void FileChangeEvent(const QString& path) { (void)path; }
    // The worksheet's text was changed by something other than typing.
    virtual void ChangeEvent() {}
    // Refreshes the caret position panel.
    virtual void RefreshCaretPanel() {}
    // The window's server-output switch; buffer "" keeps the window's size.
    virtual void SetServerOutput(bool on, const QString& buffer) { (void)on, (void)buffer; }
    // The Script Error dialog over text with the caret at caret: -1 Terminate, 0 Ignore All
    // Errors, 1 Continue; exitOnly offers Terminate alone.
    virtual int ShowScriptError(const QString& text, int caret, bool exitOnly)
    {
        (void)text, (void)caret, (void)exitOnly;
        return -1;
    }
    // A failure that ends a script run at once.
    virtual void ShowScriptFailure(const QString& description) { (void)description; }
};
