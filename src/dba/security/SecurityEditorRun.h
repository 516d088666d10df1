#pragma once

#include "ora/OraPtr.h"
#include "schema/AlterScriptRunner.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class rtCM;
class WorkerThread;

// The worker runs of a security editor. While one runs the editor's parts are disabled; runs
// nest, and the last to end enables them again and says the editor is idle. Its Apply shows
// the script before it asks, then runs the statements one by one, the log in the script pane
// meanwhile, and says how it ended.
class SecurityEditorRun {
public:
    // Shows caption and text in the editor's script pane; gives the pane's editor.
    using ShowPane = std::function<rtCM*(const QString& caption, const QString& text)>;

    struct Setup {
        QWidget* editor = nullptr;              // the parent of its questions and messages
        std::function<void(bool busy)> setBusy; // the editor's parts off (true) or on again
        std::function<void()> idle;             // after the last run has ended
        ShowPane showPane;
        QString who;                            // the editor in the debug log: "user manager"
        bool masked = true;                     // passwords masked wherever a statement shows
        bool stoppable = true;                  // a stop asked for ends the run after its statement
    };

    explicit SecurityEditorRun(Setup setup);

    bool Busy() const { return m_busy > 0; }
    void RequestStop() { m_stopRequested = true; }
    bool StopRequested() const { return m_stopRequested; }

    // Keeps the editor busy for its lifetime.
    class Scope {
    public:
        explicit Scope(SecurityEditorRun& run);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        SecurityEditorRun& m_run;
    };

    // The script shown as text; none (or a "no") runs nothing and gives an empty result.
    AlterScriptRunner::Result Apply(WorkerThread& worker, const OraDatabasePtr& db, const QStringList& statements, const QString& text);

private:
    QString Shown(const QString& text) const;
    void Say(const QString& text) const;

    Setup m_setup;
    int m_busy = 0;
    bool m_stopRequested = false;
};
