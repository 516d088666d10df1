#include "platform/RegistryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

#include <map>
#include <memory>

namespace {

QString Fold(const QString& s) { return s.toCaseFolded(); }

QStringList SplitPath(const QString& path)
{
    QStringList parts;
    for (const QString& p : path.split(QLatin1Char('\\'), Qt::SkipEmptyParts))
        parts << p;
    return parts;
}

// A UTF-16 unit that UTF-8 cannot carry alone: half of a surrogate pair without its other half.
bool IsLoneSurrogate(const QString& s, qsizetype i)
{
    const QChar c = s.at(i);
    if (c.isHighSurrogate())
        return i + 1 >= s.size() || !s.at(i + 1).isLowSurrogate();
    if (c.isLowSurrogate())
        return i == 0 || !s.at(i - 1).isHighSurrogate();
    return false;
}

QString Escape4(ushort u) { return QString::number(u, 16).rightJustified(4, QLatin1Char('0')); }

// Key names in section headers: "/" separates levels, so it and the characters that the
// file syntax uses are percent-encoded inside a name. So are a lone surrogate, which the
// file's UTF-8 cannot hold, and U+FEFF, which a reader takes for a byte-order mark at the
// start of the file.
QString EncodeName(const QString& s)
{
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        ushort u = c.unicode();
        if (u < 32 || c == QLatin1Char('%') || c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('[')
            || c == QLatin1Char(']') || c == QLatin1Char('=') || c == QLatin1Char(';') || c == QLatin1Char('#')
            || u == 0xFEFF || IsLoneSurrogate(s, i) || (out.isEmpty() && c == QLatin1Char(' ')))
            out += QLatin1Char('%') + Escape4(u);
        else
            out += c;
    }
    if (out.endsWith(QLatin1Char(' ')))
        out = out.left(out.size() - 1) + QStringLiteral("%0020");
    return out;
}

QString DecodeName(const QString& s)
{
    QString out;
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('%') && i + 4 < s.size()) {
            bool ok = false;
            ushort u = s.mid(i + 1, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(u);
                i += 4;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

QString EncodeValue(const QString& s)
{
    QString out;
    out.reserve(s.size() + 2);
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        case 0: out += QStringLiteral("\\0"); break;
        default:
            if (IsLoneSurrogate(s, i))
                out += QStringLiteral("\\u") + Escape4(c.unicode());
            else
                out += c;
        }
    }
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString DecodeValue(QString s)
{
    if (s.size() >= 2 && s.startsWith(QLatin1Char('"')) && s.endsWith(QLatin1Char('"')))
        s = s.mid(1, s.size() - 2);
    QString out;
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] != QLatin1Char('\\') || i + 1 >= s.size()) {
            out += s[i];
            continue;
        }
        const QChar n = s[++i];
        bool ok = false;
        switch (n.unicode()) {
        case 'n': out += QLatin1Char('\n'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case 't': out += QLatin1Char('\t'); break;
        case '0': out += QChar(0); break;
        case 'u': {
            const ushort u = i + 4 < s.size() ? s.mid(i + 1, 4).toUShort(&ok, 16) : 0;
            if (ok) {
                out += QChar(u);
                i += 4;
            } else {
                out += n;
            }
            break;
        }
        default: out += n;
        }
    }
    return out;
}

} // namespace

struct RegistryStore::Node {
    QString name;
    std::map<QString, std::pair<QString, QString>> values; // folded name -> (name, text)
    std::map<QString, std::unique_ptr<Node>> children;      // folded name -> node

    Node* Child(const QString& n, bool create)
    {
        auto it = children.find(Fold(n));
        if (it != children.end())
            return it->second.get();
        if (!create)
            return nullptr;
        auto node = std::make_unique<Node>();
        node->name = n;
        Node* raw = node.get();
        children.emplace(Fold(n), std::move(node));
        return raw;
    }
};

struct RegistryStore::Impl {
    QString path;
    mutable QMutex mutex;
    mutable Node root;
    mutable QDateTime loadedTime;
    mutable qint64 loadedSize = -1;

    Node* Find(const QStringList& parts, bool create) const
    {
        Node* n = &root;
        for (const QString& p : parts) {
            n = n->Child(p, create);
            if (!n)
                return nullptr;
        }
        return n;
    }

    // Re-reads the file when it changed since it was last read.
    void Refresh() const
    {
        QFileInfo fi(path);
        if (!fi.exists()) {
            if (loadedSize != -1) {
                root = Node();
                loadedSize = -1;
            }
            return;
        }
        if (fi.lastModified() == loadedTime && fi.size() == loadedSize)
            return;
        Load();
    }

    void Load() const
    {
        root.children.clear();
        root.values.clear();
        QFile f(path);
        QFileInfo fi(path);
        loadedTime = fi.lastModified();
        loadedSize = fi.size();
        if (!f.open(QIODevice::ReadOnly))
            return;
        QTextStream in(&f);
        in.setEncoding(QStringConverter::Utf8);
        Node* cur = &root;
        while (!in.atEnd()) {
            QString line = in.readLine();
            if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
                continue;
            if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
                cur = &root;
                for (const QString& seg : line.mid(1, line.size() - 2).split(QLatin1Char('/'), Qt::SkipEmptyParts))
                    cur = cur->Child(DecodeName(seg), true);
                continue;
            }
            int eq = line.indexOf(QLatin1Char('='));
            if (eq < 0)
                continue;
            QString name = DecodeName(line.left(eq));
            cur->values[Fold(name)] = {name, DecodeValue(line.mid(eq + 1))};
        }
    }

    static void Write(QTextStream& out, const Node& n, const QString& header)
    {
        if (!header.isEmpty() && (!n.values.empty() || n.children.empty()))
            out << '[' << header << "]\n";
        for (const auto& [k, v] : n.values)
            out << EncodeName(v.first) << '=' << EncodeValue(v.second) << '\n';
        for (const auto& [k, child] : n.children)
            Write(out, *child, header.isEmpty() ? EncodeName(child->name) : header + '/' + EncodeName(child->name));
    }

    bool Save() const
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QSaveFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        {
            QTextStream out(&f);
            out.setEncoding(QStringConverter::Utf8);
            for (const auto& [k, v] : root.values)
                out << EncodeName(v.first) << '=' << EncodeValue(v.second) << '\n';
            for (const auto& [k, child] : root.children)
                Write(out, *child, EncodeName(child->name));
        }
        if (!f.commit())
            return false;
        QFileInfo fi(path);
        loadedTime = fi.lastModified();
        loadedSize = fi.size();
        return true;
    }

    // Read-modify-write under a lock file, so two programs writing at once lose nothing.
    template <typename F>
    bool Change(F&& change)
    {
        QMutexLocker lock(&mutex);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QLockFile fileLock(path + QStringLiteral(".lock"));
        fileLock.setStaleLockTime(5000);
        if (!fileLock.tryLock(5000))
            return false;
        Load();
        if (!change())
            return false;
        if (Save())
            return true;
        Load(); // what the file still holds
        return false;
    }
};

namespace {
std::unique_ptr<RegistryStore>& SharedStore()
{
    static std::unique_ptr<RegistryStore> store;
    return store;
}
} // namespace

RegistryStore::RegistryStore(const QString& filePath) : d(new Impl)
{
    d->path = filePath;
}

RegistryStore::~RegistryStore() { delete d; }

QString RegistryStore::DefaultPath()
{
    QString env = qEnvironmentVariable("TVK_REGISTRY");
    if (!env.isEmpty())
        return env;
    return QDir::homePath() + QStringLiteral("/.config/tvk/registry.ini");
}

RegistryStore& RegistryStore::Instance()
{
    auto& s = SharedStore();
    if (!s)
        s = std::make_unique<RegistryStore>(DefaultPath());
    return *s;
}

void RegistryStore::ResetInstance() { SharedStore().reset(); }

QString RegistryStore::FilePath() const { return d->path; }

bool RegistryStore::SetValue(const QString& keyPath, const QString& name, const QString& value)
{
    return d->Change([&] {
        Node* n = d->Find(SplitPath(keyPath), true);
        auto& slot = n->values[Fold(name)];
        if (slot.first.isEmpty())
            slot.first = name;
        slot.second = value;
        return true;
    });
}

QString RegistryStore::Value(const QString& keyPath, const QString& name, bool* ok) const
{
    QMutexLocker lock(&d->mutex);
    d->Refresh();
    if (ok)
        *ok = false;
    Node* n = d->Find(SplitPath(keyPath), false);
    if (!n)
        return QString();
    auto it = n->values.find(Fold(name));
    if (it == n->values.end())
        return QString();
    if (ok)
        *ok = true;
    return it->second.second;
}

bool RegistryStore::KeyExists(const QString& keyPath) const
{
    QMutexLocker lock(&d->mutex);
    d->Refresh();
    return d->Find(SplitPath(keyPath), false) != nullptr;
}

bool RegistryStore::CreateKey(const QString& keyPath)
{
    return d->Change([&] { return d->Find(SplitPath(keyPath), true) != nullptr; });
}

bool RegistryStore::DeleteValue(const QString& keyPath, const QString& name)
{
    return d->Change([&] {
        Node* n = d->Find(SplitPath(keyPath), false);
        return n && n->values.erase(Fold(name)) > 0;
    });
}

bool RegistryStore::DeleteKey(const QString& keyPath)
{
    return d->Change([&] {
        QStringList parts = SplitPath(keyPath);
        if (parts.isEmpty())
            return false;
        QString last = parts.takeLast();
        Node* parent = d->Find(parts, false);
        if (!parent)
            return false;
        Node* n = parent->Child(last, false);
        if (!n || !n->children.empty())
            return false;
        parent->children.erase(Fold(last));
        return true;
    });
}

bool RegistryStore::DeleteTree(const QString& keyPath)
{
    return d->Change([&] {
        QStringList parts = SplitPath(keyPath);
        if (parts.isEmpty())
            return false;
        QString last = parts.takeLast();
        Node* parent = d->Find(parts, false);
        return parent && parent->children.erase(Fold(last)) > 0;
    });
}

bool RegistryStore::ReplaceSubKeys(const QString& keyPath, const QList<QPair<QString, Values>>& subKeys)
{
    return d->Change([&] {
        Node* n = d->Find(SplitPath(keyPath), true);
        n->children.clear();
        for (const auto& [name, values] : subKeys) {
            Node* child = n->Child(name, true);
            for (const auto& [vn, text] : values)
                child->values[Fold(vn)] = {vn, text};
        }
        return true;
    });
}

QStringList RegistryStore::SubKeys(const QString& keyPath) const
{
    QMutexLocker lock(&d->mutex);
    d->Refresh();
    QStringList out;
    if (Node* n = d->Find(SplitPath(keyPath), false))
        for (const auto& [k, child] : n->children)
            out << child->name;
    return out;
}

QStringList RegistryStore::ValueNames(const QString& keyPath) const
{
    QMutexLocker lock(&d->mutex);
    d->Refresh();
    QStringList out;
    if (Node* n = d->Find(SplitPath(keyPath), false))
        for (const auto& [k, v] : n->values)
            out << v.first;
    return out;
}
