#include "ora/core/TnsNames.h"

#include "ora/core/OraTextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QVector>

namespace {

bool IsLineEnd(QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\r'); }

bool IsBlank(QChar c)
{
    const ushort u = c.unicode();
    return u == ' ' || u == '\t' || u == '\f' || u == '\v';
}

bool IsSpace(QChar c) { return IsBlank(c) || IsLineEnd(c); }

bool IsNameChar(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '.' || u == '_';
}

bool IsName(const QString& s)
{
    if (s.size() < 2)
        return false;
    for (QChar c : s)
        if (!IsNameChar(c))
            return false;
    return true;
}

// The text without its comments: "#" outside a quoted value up to the line end, which stays.
QString WithoutComments(const QString& text)
{
    QString out;
    out.reserve(text.size());
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (IsLineEnd(c)) {
            quoted = false;
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (c == QLatin1Char('#') && !quoted) {
            while (i + 1 < text.size() && !IsLineEnd(text[i + 1]))
                ++i;
            continue;
        }
        out += c;
    }
    return out;
}

int LineEnd(const QString& t, int from)
{
    int i = from;
    while (i < t.size() && !IsLineEnd(t[i]))
        ++i;
    return i;
}

// For each "(" outside a quoted value, the position of the ")" that closes it, else -1:
// one pass, so that many entries that never close cost no more than one.
QVector<int> ClosingParens(const QString& t)
{
    QVector<int> match(t.size(), -1);
    QVector<int> open;
    bool quoted = false;
    for (int k = 0; k < t.size(); ++k) {
        const QChar c = t[k];
        if (IsLineEnd(c))
            quoted = false;
        else if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == QLatin1Char('('))
            open.append(k);
        else if (c == QLatin1Char(')') && !open.isEmpty())
            match[open.takeLast()] = k;
    }
    return match;
}

QString Unquoted(QString s)
{
    s = s.trimmed();
    if (s.size() >= 2 && (s.front() == QLatin1Char('"') || s.front() == QLatin1Char('\'')) && s.back() == s.front())
        s = s.mid(1, s.size() - 2).trimmed();
    return s;
}

class Reader {
public:
    explicit Reader(const TnsNames::Loader& load) : m_load(load) {}

    void Read(const QString& rawText, const QString& fileName, int depth)
    {
        const QString t = WithoutComments(rawText);
        const QVector<int> closing = ClosingParens(t);
        const int n = int(t.size());
        int i = 0;
        while (i < n) {
            while (i < n && IsSpace(t[i]))
                ++i;
            if (i >= n)
                break;
            const int end = LineEnd(t, i);
            int eq = -1;
            for (int p = i; p < end; ++p) {
                const QChar c = t[p];
                if (c == QLatin1Char('=')) {
                    eq = p;
                    break;
                }
                if (c == QLatin1Char('(') || c == QLatin1Char(')'))
                    break; // the inside of a broken entry, or stray text
            }
            if (eq < 0) {
                i = end;
                continue;
            }
            const QString key = t.mid(i, eq - i);
            int j = eq + 1;
            while (j < n && IsBlank(t[j]))
                ++j;
            int open = j;
            while (open < n && IsSpace(t[open]))
                ++open;
            if (open < n && t[open] == QLatin1Char('(')) {
                const int close = closing[open];
                if (close < 0) {
                    i = LineEnd(t, open); // never balances: no entry; later lines are read again
                    continue;
                }
                AddEntry(key, t.mid(open, close - open + 1));
                i = close + 1;
                continue;
            }
            const int valueEnd = LineEnd(t, j);
            if (key.trimmed().compare(QLatin1String("IFILE"), Qt::CaseInsensitive) == 0)
                Include(Unquoted(t.mid(j, valueEnd - j)), fileName, depth);
            i = valueEnd;
        }
    }

    QList<TnsNames::Entry> entries;

private:
    void AddEntry(const QString& key, const QString& descriptor)
    {
        TnsNames::Entry e;
        for (const QString& raw : key.split(QLatin1Char(','))) {
            const QString name = raw.trimmed();
            if (IsName(name))
                e.names << name.toUpper();
        }
        if (!e.names.isEmpty()) {
            e.descriptor = descriptor;
            entries << e;
        }
    }

    void Include(const QString& path, const QString& fromFile, int depth)
    {
        if (path.isEmpty() || depth + 1 > TnsNames::kMaxIncludeDepth || m_included >= TnsNames::kMaxIncludedFiles)
            return;
        QString full = path;
        if (QDir::isRelativePath(path) && !fromFile.isEmpty())
            full = QFileInfo(fromFile).absoluteDir().filePath(path);
        full = QDir::cleanPath(QFileInfo(full).absoluteFilePath());
        if (m_chain.contains(full))
            return; // includes itself, directly or through another file
        QString text;
        ++m_included;
        if (!(m_load ? m_load(full, text) : OraTextFile::ReadFile(full, text)))
            return;
        m_chain << full;
        Read(text, full, depth + 1);
        m_chain.removeLast();
    }

public:
    void Start(const QString& fileName)
    {
        if (!fileName.isEmpty())
            m_chain << QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
    }

private:
    const TnsNames::Loader& m_load;
    QStringList m_chain;
    int m_included = 0;
};

} // namespace

QList<TnsNames::Entry> TnsNames::Parse(const QString& text, const QString& fileName, const Loader& load)
{
    Reader r(load);
    r.Start(fileName);
    r.Read(text, fileName, 0);
    return r.entries;
}

QList<TnsNames::Entry> TnsNames::ReadFile(const QString& fileName, bool* ok)
{
    QString text;
    const bool read = OraTextFile::ReadFile(fileName, text);
    if (ok)
        *ok = read;
    return read ? Parse(text, fileName) : QList<Entry>();
}

QStringList TnsNames::Aliases(const QList<Entry>& entries)
{
    QStringList out;
    for (const Entry& e : entries)
        out << e.names;
    return out;
}

QString TnsNames::Find(const QList<Entry>& entries, const QString& alias)
{
    const QString wanted = alias.toUpper();
    for (const Entry& e : entries)
        if (e.names.contains(wanted))
            return e.descriptor;
    return QString();
}

QString TnsNames::Value(const QString& descriptor, const QString& key)
{
    const QRegularExpression re(QStringLiteral("\\(\\s*%1\\s*=\\s*([^)]*)\\)").arg(QRegularExpression::escape(key)),
                                QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(descriptor);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

QString TnsNames::Service(const QString& descriptor)
{
    const QString s = Value(descriptor, QStringLiteral("SERVICE_NAME"));
    return s.isEmpty() ? Value(descriptor, QStringLiteral("SID")) : s;
}
