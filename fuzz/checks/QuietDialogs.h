#pragma once

#include "platform/Dialogs.h"

// Answers every box with its first button and every file or input dialog with a cancel,
// counting the messages; installed for its lifetime, the one before it restored after.
class QuietDialogs : public Dialogs {
public:
    QuietDialogs();
    ~QuietDialogs() override;

    int messages = 0;
    QString lastMessage;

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
    bool ColorDialog(qint64& colour, QWidget* parent) override;

private:
    Dialogs* m_before;
};
