#include "support/RecordingDialogs.h"

RecordingDialogs::RecordingDialogs() { Dialogs::Set(this); }

RecordingDialogs::~RecordingDialogs() { Dialogs::Set(nullptr); }

void RecordingDialogs::Answer(const QVariant& answer) { m_answers.enqueue(answer); }

QString RecordingDialogs::NextText(bool* ok)
{
    QString s = m_answers.isEmpty() ? QString() : m_answers.dequeue().toString();
    if (ok)
        *ok = !s.isNull();
    return s;
}

int RecordingDialogs::MsgBox(const QString& text, int buttons, const QString& title, QWidget*)
{
    shown.append({QStringLiteral("msgbox"), title.isEmpty() ? Dialogs::ProductName() : title, text, buttons, {}});
    if (!m_answers.isEmpty())
        return m_answers.dequeue().toInt();
    switch (buttons & 0x7) {
    case Mb::AbortRetryIgnore: return Mb::Abort;
    case Mb::YesNoCancel:
    case Mb::YesNo: return Mb::Yes;
    case Mb::RetryCancel: return Mb::Retry;
    default: return Mb::OK;
    }
}

QString RecordingDialogs::InputBox(const QString& prompt, const QString& title, const QString& defaultText, bool* ok,
                                   QWidget*)
{
    shown.append({QStringLiteral("input"), title, prompt, 0, defaultText});
    return NextText(ok);
}

QString RecordingDialogs::OpenFileName(const QString& title, const QString&, const QString& filter, int*, QWidget*)
{
    shown.append({QStringLiteral("open"), title, {}, 0, filter});
    return NextText(nullptr);
}

QStringList RecordingDialogs::OpenFileNames(const QString& title, const QString&, const QString& filter, QWidget*)
{
    shown.append({QStringLiteral("opens"), title, {}, 0, filter});
    return m_answers.isEmpty() ? QStringList() : m_answers.dequeue().toStringList();
}

QString RecordingDialogs::SaveFileName(const QString& title, const QString& path, const QString& filter, int*,
                                       QWidget*)
{
    shown.append({QStringLiteral("save"), title, path, 0, filter});
    return NextText(nullptr);
}

QString RecordingDialogs::FolderName(const QString& title, const QString& dir, QWidget*)
{
    shown.append({QStringLiteral("folder"), title, dir, 0, {}});
    return NextText(nullptr);
}

bool RecordingDialogs::ColorDialog(qint64& colour, QWidget*)
{
    shown.append({QStringLiteral("color"), QString(), QString::number(colour), 0, {}});
    if (m_answers.isEmpty())
        return false;
    const QVariant a = m_answers.dequeue();
    bool ok = false;
    const qint64 v = a.toLongLong(&ok);
    if (!ok || a.typeId() == QMetaType::QString)
        return false;
    colour = v;
    return true;
}
