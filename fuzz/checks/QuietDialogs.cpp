#include "checks/QuietDialogs.h"

QuietDialogs::QuietDialogs() : m_before(&Dialogs::Get()) { Dialogs::Set(this); }

QuietDialogs::~QuietDialogs() { Dialogs::Set(m_before); }

int QuietDialogs::MsgBox(const QString& text, int buttons, const QString&, QWidget*)
{
    ++messages;
    lastMessage = text;
    switch (buttons & 7) {
    case Mb::AbortRetryIgnore: return Mb::Abort;
    case Mb::YesNoCancel:
    case Mb::YesNo: return Mb::Yes;
    case Mb::RetryCancel: return Mb::Retry;
    default: return Mb::OK;
    }
}

QString QuietDialogs::InputBox(const QString&, const QString&, const QString&, bool* ok, QWidget*)
{
    if (ok)
        *ok = false;
    return QString();
}

QString QuietDialogs::OpenFileName(const QString&, const QString&, const QString&, int*, QWidget*) { return QString(); }

QStringList QuietDialogs::OpenFileNames(const QString&, const QString&, const QString&, QWidget*) { return {}; }

QString QuietDialogs::SaveFileName(const QString&, const QString&, const QString&, int*, QWidget*) { return QString(); }

QString QuietDialogs::FolderName(const QString&, const QString&, QWidget*) { return QString(); }

bool QuietDialogs::ColorDialog(qint64&, QWidget*) { return false; }
