#include "logon/SavedPassword.h"

#include "common/CGoXML.h"
#include "common/ColorThemes.h"
#include "common/MainWindowHost.h"
#include "common/SetVal.h"
#include "platform/UserSecretBox.h"

#include <QFileInfo>

namespace {

const QLatin1String kPrefix("SB1:");

// The code a character has in the single-byte code page the older texts were made in.
int AnsiCode(QChar c) { return c.unicode() < 256 ? c.unicode() : '?'; }

} // namespace

bool SavedPassword::IsProtected(const QString& stored) { return stored.startsWith(kPrefix); }

QString SavedPassword::ScramblePassword(const QString& password, const QString& userName)
{
    Q_UNUSED(userName);
    if (password.isEmpty())
        return {};
    const QByteArray sealed = UserSecretBox::Protect(password.toUtf8());
    if (sealed.isEmpty())
        return {};
    return QString(kPrefix) + QString::fromLatin1(sealed.toBase64());
}

QString SavedPassword::UnscramblePassword(const QString& stored, const QString& userName)
{
    if (stored.isEmpty())
        return {};
    if (IsProtected(stored)) {
        QByteArray plain;
        const QByteArray sealed = QByteArray::fromBase64(stored.mid(kPrefix.size()).toLatin1());
        if (!UserSecretBox::Unprotect(sealed, &plain))
            return {};
        return QString::fromUtf8(plain);
    }
    const QString key = userName.toUpper();
    if (key.isEmpty())
        return {};
    const QString text = ReverseText(stored);
    QString out;
    for (int i = 0, k = 0; i < text.size(); i += 2, ++k) {
        const int value = HexByteValue(text.mid(i, 2)) - AnsiCode(key.at(k % key.size()));
        if (value >= 0 && value <= 255)
            out.append(QChar(value));
    }
    return out;
}

QString SavedPassword::GetSavedPassword(const QString& userName, const QString& serverName)
{
    const MainWindowHost* host = MainWindowHost::Get();
    const QString regPath = host ? host->RegPath : QStringLiteral("tvk");
    const QString user = userName.toUpper();
    const QString connection = user + QLatin1Char('@') + serverName.toUpper();
    const QString fromRegistry = GetRegValue(HKEY_CURRENT_USER,
                                             QStringLiteral("Software\\") + regPath + QStringLiteral("\\connections\\") + connection,
                                             QStringLiteral("password"));
    if (!fromRegistry.isEmpty())
        return UnscramblePassword(fromRegistry, user);

    // Passwords saved from the logon window live in the connection file.
    const QString path = ColorThemes::ConnectionFilePath();
    if (!QFileInfo::exists(path))
        return {};
    CGoXML doc;
    doc.Initialize(99);
    if (!doc.OpenFromFile(path, false))
        return {};
    const int at = ColorThemes::FindSavedConnection(doc, connection, nullptr);
    if (at < 0)
        return {};
    return UnscramblePassword(doc.ReadNode(QStringLiteral("/TREE/NODES/NODE[%1]/COL_3").arg(at)).toString(), user);
}

QString SavedPassword::ReverseText(const QString& text)
{
    QString out(text.size(), QChar());
    for (int i = 0; i < text.size(); ++i)
        out[text.size() - 1 - i] = text.at(i);
    return out;
}

int SavedPassword::HexDigitValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return 0;
}

int SavedPassword::HexByteValue(const QString& group)
{
    const int high = group.isEmpty() ? 0 : HexDigitValue(group.at(0));
    const int low = group.size() < 2 ? 0 : HexDigitValue(group.at(1));
    return high * 16 + low;
}
