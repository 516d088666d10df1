#include "logon/modTNS.h"

#include "common/SetVal.h"
#include "platform/TextCodec.h"
#include "common/TextTrim.h"
#include "ora/core/OraError.h"
#include "platform/OsInfo.h"
#include "platform/ProgramFolder.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>

QString gDefaultTNS;

namespace {

bool IsNameChar(QChar c)
{
    ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '.' || u == '_';
}

bool IsSpace(QChar c)
{
    // The pattern's white space class: blank, tab, line breaks, form feed, vertical tab.
    ushort u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\r' || u == '\f' || u == '\v';
}

// Every match of "[\n][\s]*[^\(][a-zA-Z0-9._]+[\s]*=[\s]*\(" in text, left to right
// without overlap. Written by hand: the backtracking of a general engine is not needed,
// and files can be large.
struct Match {
    int start;
    int length;
};

// Tries a match at a line feed at position lf; returns its length or 0.
int MatchAt(const QString& t, int lf)
{
    const int n = int(t.size());
    // [\s]* is greedy but must leave one character for [^\(] and at least one name char
    // after it: try the longest run first, then shorter ones.
    int wsEnd = lf + 1;
    while (wsEnd < n && IsSpace(t[wsEnd]))
        ++wsEnd;
    for (int first = wsEnd; first >= lf + 1; --first) {
        if (first >= n || t[first] == QLatin1Char('('))
            continue;
        int p = first + 1;
        int nameStart = p;
        while (p < n && IsNameChar(t[p]))
            ++p;
        // [a-zA-Z0-9._]+ may give back characters, but what follows them must be
        // [\s]*=, which no name character is: only the full run can match.
        if (p == nameStart)
            continue;
        while (p < n && IsSpace(t[p]))
            ++p;
        if (p >= n || t[p] != QLatin1Char('='))
            continue;
        ++p;
        while (p < n && IsSpace(t[p]))
            ++p;
        if (p >= n || t[p] != QLatin1Char('('))
            continue;
        return p + 1 - lf;
    }
    return 0;
}

QList<Match> Matches(const QString& searched)
{
    QList<Match> out;
    const int n = int(searched.size());
    int i = 0;
    while (i < n) {
        int lf = int(searched.indexOf(QLatin1Char('\n'), i));
        if (lf < 0)
            break;
        int len = MatchAt(searched, lf);
        if (len > 0) {
            out.append({lf, len});
            i = lf + len;
        } else {
            i = lf + 1;
        }
    }
    return out;
}

QString Searched(const QString& fileText) { return QLatin1Char('\n') + fileText; }

QString DirectDescriptor(const QString& host, const QString& port, const QString& name, bool sid)
{
    return QStringLiteral("(DESCRIPTION = (ADDRESS_LIST = (ADDRESS = (PROTOCOL = TCP)(HOST = ") + host
           + QStringLiteral(")(PORT = ") + port
           + (sid ? QStringLiteral("))) (CONNECT_DATA = (SERVER = DEDICATED) (SID = ")
                  : QStringLiteral("))) (CONNECT_DATA = (SERVER = DEDICATED) (SERVICE_NAME = "))
           + name + QStringLiteral(")))");
}

QString HomeFile(const QString& home)
{
    for (const char* rel : {"network/admin/tnsnames.ora", "net80/admin/tnsnames.ora"}) {
        QString p = ProgramFolder::JoinPath(home, QString::fromLatin1(rel));
        if (!home.isEmpty() && QFileInfo(p).isFile())
            return p;
    }
    return QString();
}

} // namespace

QString GetTNSAliasName(const QString& matchText)
{
    int eq = int(matchText.indexOf(QLatin1Char('=')));
    return TrimAll(eq < 0 ? QStringView(matchText) : QStringView(matchText).left(eq)).toUpper();
}

QString ExtractTNSEntry(const QString& matchText, const QString& searched)
{
    int at = int(searched.indexOf(matchText));
    if (at < 0)
        return QString();
    int start = at + int(matchText.size());
    if (start >= searched.size())
        return QString();
    int depth = 1;
    int p = start;
    for (; p < searched.size(); ++p) {
        QChar c = searched[p];
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')') && --depth == 0)
            break;
    }
    if (p >= searched.size())
        return QString(); // never balances: nothing usable to pass on
    return QLatin1Char('(') + searched.mid(start, p - start + 1);
}

QStringList TNSAliases(const QString& fileText)
{
    QString s = Searched(fileText);
    QStringList out;
    for (const Match& m : Matches(s)) {
        QString alias = GetTNSAliasName(s.mid(m.start, m.length));
        if (!alias.isEmpty() && !alias.startsWith(QLatin1Char('#')))
            out << alias;
    }
    return out;
}

QString FindTNSEntryInText(const QString& fileText, const QString& alias)
{
    QString wanted = alias.toUpper();
    QString s = Searched(fileText);
    for (const Match& m : Matches(s)) {
        QString text = s.mid(m.start, m.length);
        QString name = GetTNSAliasName(text);
        if (name.startsWith(QLatin1Char('#')))
            continue;
        if (name == wanted)
            return ExtractTNSEntry(text, s);
    }
    return QString();
}

QString ReadFileContents(const QString& path, bool* ok)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (ok)
            *ok = false;
        return QString();
    }
    if (ok)
        *ok = true;
    return TextCodec::Decode(f.readAll());
}

QString FindOracleHome()
{
    QString env = qEnvironmentVariable("ORACLE_HOME");
    if (!env.isEmpty())
        return env;
    // /etc/oratab lines: SID:HOME:FLAG; the last home listed wins.
    QString last;
    QFile tab(QStringLiteral("/etc/oratab"));
    if (tab.open(QIODevice::ReadOnly)) {
        for (const QString& line : TextCodec::Decode(tab.readAll()).split(QLatin1Char('\n'))) {
            QString l = line.trimmed();
            if (l.isEmpty() || l.startsWith(QLatin1Char('#')))
                continue;
            QStringList parts = l.split(QLatin1Char(':'));
            if (parts.size() >= 2 && !parts[1].trimmed().isEmpty())
                last = parts[1].trimmed();
        }
    }
    return last;
}

QString ClientTNSNamesPath()
{
    QString home = GetRegValue(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\ORACLE"), QStringLiteral("ORACLE_HOME"));
    if (home.isEmpty())
        home = FindOracleHome();
    QString p = HomeFile(home);
    if (!p.isEmpty())
        return p;
    QString admin = qEnvironmentVariable("TNS_ADMIN");
    if (!admin.isEmpty() && QFileInfo(admin + QStringLiteral("/tnsnames.ora")).isFile())
        return admin + QStringLiteral("/tnsnames.ora");
    p = ProgramFolder::File(QStringLiteral("tnsnames.ora"));
    return QFileInfo(p).isFile() ? p : QString();
}

QString ReadTNSNamesFile()
{
    bool ok = false;
    if (!gDefaultTNS.isEmpty())
        return ReadFileContents(gDefaultTNS, &ok);
    QString p = ClientTNSNamesPath();
    return p.isEmpty() ? QString() : ReadFileContents(p, &ok);
}

void LoadTNSAliases(QComboBox* combo)
{
    QString text = ReadTNSNamesFile();
    combo->clear();
    for (const QString& a : TNSAliases(text))
        combo->addItem(a);
}

QString FindTNSEntry(const QString& alias)
{
    if (gDefaultTNS.isEmpty())
        return QString();
    bool ok = false;
    QString text = ReadFileContents(gDefaultTNS, &ok);
    if (!ok)
        return QString();
    return FindTNSEntryInText(text, alias);
}

bool IsSidAddress(const QString& serverText)
{
    if (serverText.contains(QLatin1Char('/')))
        return false;
    QStringList parts = serverText.split(QLatin1Char(':'));
    return parts.size() == 3 && !parts[0].trimmed().isEmpty() && !parts[2].trimmed().isEmpty();
}

QString MakeSidAddress(const QString& host, const QString& port, const QString& sid)
{
    return host.trimmed() + QLatin1Char(':') + port.trimmed() + QLatin1Char(':') + sid.trimmed();
}

void SplitDirectConnect(const QString& directAddress, QString& host, QString& port, QString& service)
{
    if (IsSidAddress(directAddress)) {
        QStringList parts = directAddress.split(QLatin1Char(':'));
        host = parts[0].trimmed();
        port = parts[1].trimmed();
        service = parts[2].trimmed();
        return;
    }
    int slash = int(directAddress.indexOf(QLatin1Char('/')));
    QString hostPart = (slash < 0 ? directAddress : directAddress.left(slash)).trimmed();
    service = slash < 0 ? QString() : directAddress.mid(slash + 1).trimmed();
    int colon = int(hostPart.indexOf(QLatin1Char(':')));
    if (colon >= 0) {
        host = hostPart.left(colon).trimmed();
        port = hostPart.mid(colon + 1).trimmed();
    } else {
        host = hostPart;
        port.clear();
    }
}

QString BuildConnectDescriptor(const QString& directAddress, bool useSid)
{
    QString host, port, name;
    SplitDirectConnect(directAddress, host, port, name);
    bool sid = useSid || IsSidAddress(directAddress);
    if (IsSidAddress(directAddress)) {
        if (port.isEmpty())
            port = QStringLiteral("1521");
    } else if (!directAddress.left(int(directAddress.indexOf(QLatin1Char('/')))).contains(QLatin1Char(':'))) {
        port = QStringLiteral("1521"); // no ":" at all; a ":" before "/" with nothing after it stays empty
    }
    return DirectDescriptor(host, port, name, sid);
}

QString ResolveConnectString(const QString& serverText)
{
    if (serverText.contains(QLatin1Char('/')))
        return BuildConnectDescriptor(serverText, false);
    if (IsSidAddress(serverText))
        return BuildConnectDescriptor(serverText, true);
    gDefaultTNS = GetRegValue(HKEY_CURRENT_USER, QStringLiteral("Software\\tvk\\general"), QStringLiteral("DefaultTNS"));
    if (gDefaultTNS.isEmpty() || serverText.isEmpty())
        return serverText;
    QString entry = FindTNSEntry(serverText);
    if (!TrimAll(entry).isEmpty())
        return entry.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    throw OraError::Program(QStringLiteral("Cannot find ") + serverText + QStringLiteral(" in ") + gDefaultTNS);
}
