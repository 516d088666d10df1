#pragma once

#include "platform/Dialogs.h"

#include <QList>
#include <QQueue>
#include <QVariant>

// Records every dialog a test's code opens and answers from a script. Installs itself for
// its lifetime. An unscripted message box answers with its first button (OK, Abort, Yes,
// Retry); an unscripted input or file dialog is cancelled.
class RecordingDialogs : public Dialogs {
public:
    struct Shown {
        QString kind; // "msgbox", "input", "open", "opens", "save", "folder"
        QString title;
        QString text;
        int buttons = 0;
        QString filter;
    };

    RecordingDialogs();
    ~RecordingDialogs() override;

    // Queues an answer: an Mb::Answer for a message box, a text for an input or file dialog
    // (an empty QString cancels it), a QStringList for OpenFileNames.
    void Answer(const QVariant& answer);

    QList<Shown> shown;
    const Shown& Last() const { return shown.last(); }

    int MsgBox(const QString& text, int buttons, const QString& title, QWidget* parent) override;
    QString InputBox(const QString& prompt, const QString& title, const QString& defaultText, bool* ok,
                     QWidget* parent) override;
    QString OpenFileName(const QString& title, const QString& dir, const QString& filter, int* filterIndex,
                         QWidget* parent) override;
    QStringList OpenFileNames(const QString& title, const QString& dir, const QString& filter,
                              QWidget* parent) override;
    QString SaveFileName(const QString& title, const QString& path, const QString& filter, int* filterIndex,
                         QWidget* parent) override;
    QString FolderName(const QString& title, const QString& dir, QWidget* parent) override;
    // Answered by a queued number (the colour chosen); anything else cancels.
    bool ColorDialog(qint64& colour, QWidget* parent) override;

private:
    QQueue<QVariant> m_answers;
    QString NextText(bool* ok);
};
