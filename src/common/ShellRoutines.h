#pragma once

#include <QString>

class QComboBox;
class QWidget;

// Why the shell could not open or start a file: the error number, its message and the
// program that reports it.
struct ShellFailure {
    qint64 number = 0;
    QString message;
    QString source;
};

// Opening documents and starting programs through the desktop (ShellService), copying
// files, and two window helpers. A shell result above 32 means success, 0 to 32 is one of
// the failure codes the messages are kept for.
class ShellRoutines {
public:
    static constexpr qint64 kDefaultErrorBase = 0x80040418LL;
    static const QString kNoAssociation; // "No application is associated with this file type."

    // Opens the file with the desktop's program for it, or starts it when it is a program
    // (parameters then become its arguments, folder its working folder). The verb and the
    // window-show code choose nothing here: the desktop has one action per file and the
    // started program shows its own windows. False with the failure filled in on failure.
    static bool ShellExecuteFile(const QString& file, int showCode, const QString& parameters, const QString& folder,
                                 const QString& verb, QWidget* owner, ShellFailure* failure = nullptr);
    // The same, answering only whether it worked.
    static bool RunFile(const QString& file, int showCode, const QString& verb);
    // Opens the file; a type without a program goes to the Open With choice, any other
    // failure is shown as "OpenDoc - " and the reason.
    static void OpenDocument(const QString& file);
    // Lets the user choose the program that opens the file, and starts it on the file.
    static void ShowOpenWithDialog(const QString& file);
    // Copies through a temporary file and a rename; false when the copy failed or, with
    // failIfExists, the target exists.
    static bool CopyFileTo(const QString& source, const QString& target, bool failIfExists);
    // Takes the Close button off a window's title bar.
    static void RemoveCloseMenu(QWidget* form);
    // Sizes a combo box's drop-down: height in pixels for the edit part and the list
    // together, 0 or less for room for 30 items.
    static void SetComboDropHeight(QWidget* container, QComboBox* combo, int height);
    // The shell's result for the file: above 32 for success, else the failure code.
    static int Execute(const QString& file, const QString& parameters, const QString& folder);
    // The failure recorded for a code from 0 to 32.
    static ShellFailure FailureFor(int code);
};
