#pragma once

#include "ora/OraPtr.h"

#include <QString>

#include <functional>

class QWidget;
class WorkerThread;

// What a window hands a dialog or window it opens for the user: the connection, the object
// kind, schema and names, and the operation of a batch run. Each opener reads the members
// it needs.
struct DialogRequest {
    OraSessionPtr session;
    OraDatabasePtr database;
    OraDynasetPtr dynaset;
    QString servername;
    QString username;
    QString password; // memory only
    QString objectType; // kind word ("TABLE", "PACKAGE BODY", ...)
    QString schema;
    QString names;      // object names, each followed by a TAB
    QString operation;  // batch runs: "DROP", "COMPILE", "ANALYZE", ...
    bool closeAfterRun = false;
    bool allObjects = false;
    bool noLoad = true;
    QString extra;      // the Create Index dialog's table, the constraint's table, the export format
    int colorIndex = -1;
    bool selectAnyTable = false;
    // The worker the opener runs its session's statements on; a window that works on the
    // opener's database object queues behind it. None: the window keeps its own.
    WorkerThread* sessionWorker = nullptr;
};

// The dialogs and windows that browsers and panels open for the user, registered by name as
// each one is built: "ShowDropObjects" (the batch dialog), "ShowGrantDialog",
// "ShowDescribeObject", "DescribeObjectByName", "frmCreateTable", "frmCreateIndex", "frmCreateSequence",
// "frmCreateSynonym", "CreateProcWin", "AddConstraint", "AddMView", "AddMViewLog", "frmExportData".
// Commands whose opener is not registered are left out of toolbars and menus.
class DialogOpeners {
public:
    using Opener = std::function<void(const DialogRequest&)>;

    // An empty opener removes the name.
    static void Register(const QString& name, Opener opener);
    static bool Has(const QString& name);
    // Runs the opener; false when none is registered under the name.
    static bool Open(const QString& name, const DialogRequest& request);

    // The Execute dialog, which shows a statement with its question and runs it when the user
    // says so: whether it ran. The batch dialogs' folder registers it.
    struct ExecuteRequest {
        OraDatabasePtr database;
        QString statement;
        QString question;
        QString objectName;
        QString schema;
        // The opener's session worker, where the statements queue; none: the dialog's own.
        WorkerThread* sessionWorker = nullptr;
    };
    using ExecuteDialog = std::function<bool(const ExecuteRequest&)>;
    static void RegisterExecuteDialog(ExecuteDialog dialog);
    static bool HasExecuteDialog();
    // False when it did not run, or when no dialog is registered.
    static bool ShowExecuteDialog(const ExecuteRequest& request);

    // Asks before a change is applied: with text empty after trimming blanks, shows
    // emptyMessage and gives false; else asks question (Yes and No, No the default) and gives
    // true only for Yes.
    static bool ConfirmSelected(const QString& text, const QString& emptyMessage, const QString& question,
                                QWidget* parent = nullptr);
    // Has the main window caption the child window of that number anew; nothing without one.
    static void RefreshChildCaption(const QString& windowNumber, const QString& caption);
};
