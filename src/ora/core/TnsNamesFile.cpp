#include "ora/core/TnsNamesFile.h"

#include "ora/core/OraTextFile.h"
#include "platform/ProgramFolder.h"
#include "platform/RegistryStore.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString IfFile(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile() ? path : QString(); }

QString ShippedFile() { return QDir(ProgramFolder::ShareDir()).filePath(QStringLiteral("tnsnames.ora")); }

} // namespace

QString TnsNamesFile::ChosenFile()
{
    return RegistryStore::Instance().Value(QStringLiteral("Software\\tvk\\general"), QStringLiteral("DefaultTNS"));
}

QString TnsNamesFile::OracleHome()
{
    const QString env = qEnvironmentVariable("ORACLE_HOME");
    if (!env.isEmpty())
        return env;
    // Lines SID:HOME:FLAG; the last home listed wins.
    QString text, last;
    if (OraTextFile::ReadFile(QStringLiteral("/etc/oratab"), text)) {
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            const QString l = line.trimmed();
            if (l.isEmpty() || l.startsWith(QLatin1Char('#')))
                continue;
            const QStringList parts = l.split(QLatin1Char(':'));
            if (parts.size() >= 2 && !parts[1].trimmed().isEmpty())
                last = parts[1].trimmed();
        }
    }
    return last;
}

QString TnsNamesFile::InUse(const QString& chosen)
{
    if (!chosen.isEmpty())
        return chosen;
    QString p = IfFile(ProgramFolder::File(QStringLiteral("tnsnames.ora")));
    if (p.isEmpty()) {
        const QString admin = qEnvironmentVariable("TNS_ADMIN");
        if (!admin.isEmpty())
            p = IfFile(QDir(admin).filePath(QStringLiteral("tnsnames.ora")));
    }
    const QString home = OracleHome();
    for (const char* rel : {"network/admin/tnsnames.ora", "net80/admin/tnsnames.ora"})
        if (p.isEmpty() && !home.isEmpty())
            p = IfFile(QDir(home).filePath(QString::fromLatin1(rel)));
    return p.isEmpty() ? IfFile(ShippedFile()) : p;
}

QList<TnsNames::Entry> TnsNamesFile::Entries(const QString& chosen, bool* ok)
{
    const QString path = InUse(chosen);
    bool read = false;
    QList<TnsNames::Entry> entries = path.isEmpty() ? QList<TnsNames::Entry>() : TnsNames::ReadFile(path, &read);
    if (ok)
        *ok = read;
    const QString demo = QStringLiteral("DEMO");
    if (TnsNames::Find(entries, demo).isEmpty()) {
        // The embedded instance stays reachable whatever file the user chose.
        for (const TnsNames::Entry& e : TnsNames::ReadFile(ShippedFile()))
            if (e.names.contains(demo) && TnsNames::Protocol(e.descriptor).compare(QLatin1String("embedded"), Qt::CaseInsensitive) == 0)
{
                entries << TnsNames::Entry{{demo}, e.descriptor};
                break;
            }
    }
    return entries;
}
