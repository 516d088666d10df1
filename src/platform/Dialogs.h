#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Message-box button and answer codes, as the windows' logic states them.
namespace Mb {
enum Buttons {
    OKOnly = 0, OKCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5,
    Critical = 16, Question = 32, Exclamation = 48, Information = 64,
    DefaultButton2 = 256, DefaultButton3 = 512
};
enum Answer { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };
} // namespace Mb

// Every message box, input box and file dialog goes through here, so tests can answer them.
// File filters use the "Description|pattern|Description|pattern" form.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // An empty title means the product name.
    virtual int MsgBox(const QString& text, int buttons = Mb::OKOnly, const QString& title = QString(),
                       QWidget* parent = nullptr) = 0;
    // ok is false when the user cancelled.
    virtual QString InputBox(const QString& prompt, const QString& title, const QString& defaultText,
                             bool* ok = nullptr, QWidget* parent = nullptr) = 0;
    // Empty result: cancelled. filterIndex (1-based, in and out) may be null.
    virtual QString OpenFileName(const QString& title, const QString& dir, const QString& filter,
                                 int* filterIndex = nullptr, QWidget* parent = nullptr) = 0;
    virtual QStringList OpenFileNames(const QString& title, const QString& dir, const QString& filter,
                                      QWidget* parent = nullptr) = 0;
    virtual QString SaveFileName(const QString& title, const QString& path, const QString& filter,
                                 int* filterIndex = nullptr, QWidget* parent = nullptr) = 0;
    virtual QString FolderName(const QString& title, const QString& dir, QWidget* parent = nullptr) = 0;
    // The colour dialog, fully expanded, starting at colour (R + 256 G + 65536 B); false when
    // cancelled, else colour holds the choice.
    virtual bool ColorDialog(qint64& colour, QWidget* parent = nullptr) = 0;

    // The service in use; the Qt one unless a test installed another.
    static Dialogs& Get();
    // Installs a service (not owned); null restores the Qt one.
    static void Set(Dialogs* service);

    static QString ProductName();
    static void SetProductName(const QString& name);

    // "SQL (*.sql)|*.sql|All Files (*.*)|*.*" -> Qt's "SQL (*.sql);;All Files (*)".
    static QStringList FilterList(const QString& filter);
};

// Shorthand for the common case.
int MsgBox(const QString& text, int buttons = Mb::OKOnly, const QString& title = QString());
