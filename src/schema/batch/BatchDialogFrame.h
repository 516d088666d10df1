#pragma once

#include "schema/AlterScriptRunner.h"
#include "ora/OraPtr.h"

#include <QWidget>

class BatchRunner;
class QCloseEvent;
class QLayout;
class QPushButton;
class QStackedWidget;
class rtCM;
class ScriptPane;
class WorkerThread;

// What the batch, Execute and Assign dialogs share: a page under the text frame (" Script "
// or " Execution Results ", closed by its title), Show SQL at the left and the run button and
// Close at the right, and a run of statements on the session's worker while the window stays
// live. A close asked for during a run ends the run after the running statement, then closes.
class BatchDialogFrame : public QWidget {
    Q_OBJECT
public:
    BatchDialogFrame(const QString& objectName, const QString& runCaption, QWidget* parent);
    ~BatchDialogFrame() override;

    bool IsRunning() const;
    // The text frame's editor, made when the frame first shows.
    rtCM* Editor();

    ScriptPane* frmScript = nullptr;
    rtCM* rTxtScript = nullptr;
    QPushButton *cmdShowSQL = nullptr, *cmdCreate = nullptr, *cmdCancel = nullptr;

protected:
    // top (none: nothing) over the page, which the text frame covers when shown.
    void Build(QLayout* top, QWidget* page);
    void ShowText(const QString& caption);
    void ShowPage();
    // The statements run on the worker given (none: one of the dialog's own), off disabled
    // meanwhile; the log replaces the text frame's text as it grows. A failure that was not
    // the server's (the session busy, the call raised) ends the run and, with tell, is shown
    // in a message box. Whether the dialog closed (a close was asked for during the run): it
    // must then touch nothing more.
    bool RunLogged(const OraDatabasePtr& db, const QStringList& pieces, const AlterScriptRunner::Policy& policy,
                   const QList<QWidget*>& off, AlterScriptRunner::Result* result, int options = 2, bool tell = true);
    void UseWorker(WorkerThread* sessionWorker);
    BatchRunner& Runner() { return *m_runner; }

    virtual void ShowSQL() = 0;
    virtual void RunClicked() = 0;
    // False keeps the dialog open (a run still going is told to stop first).
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    QStackedWidget* m_area = nullptr;
    BatchRunner* m_runner = nullptr;
    bool m_closePending = false;
};
