#include "common/HelpPages.h"

#include "common/ShellService.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

QUrl HelpPages::PageUrl(const QString& page, const QString& folder)
{
    const QString dir = folder.isEmpty() ? ProgramFolder::File(QStringLiteral("help")) : folder;
    const int hash = page.indexOf(QLatin1Char('#'));
    QString path = ProgramFolder::JoinPath(dir, hash < 0 ? page : page.left(hash));
    if (!QFileInfo::exists(path)) {
        const QFileInfo fi(path);
        for (const QString& n : fi.dir().entryList(QDir::Files))
            if (n.compare(fi.fileName(), Qt::CaseInsensitive) == 0) {
                path = fi.dir().filePath(n);
                break;
            }
    }
    QUrl url = QUrl::fromLocalFile(path);
    if (hash >= 0)
        url.setFragment(page.mid(hash + 1));
    return url;
}

bool HelpPages::ShowHelpPage(const QString& page, const QString& folder)
{
    return ShellService::Get().OpenUrl(PageUrl(page, folder));
}

QStringList HelpPages::PageNames()
{
    return {QStringLiteral("index.html"),      QStringLiteral("config2.html"),      QStringLiteral("sqlWin2.html"),
            QStringLiteral("objects2.html"),   QStringLiteral("objsearch.html"),    QStringLiteral("tablerec2.html"),
            QStringLiteral("session2.html"),   QStringLiteral("storage.html"),      QStringLiteral("topsqlwin.html"),
            QStringLiteral("dbparameter.html"), QStringLiteral("debug.html"),       QStringLiteral("partition.html"),
            QStringLiteral("crTable.html"),    QStringLiteral("crIndex.html"),      QStringLiteral("crProcedure.html"),
            QStringLiteral("crTablespace.html"), QStringLiteral("crDatafile.html"), QStringLiteral("crSynonym.html"),
            QStringLiteral("crSequence.html"), QStringLiteral("crDBLink.html"),     QStringLiteral("crRole.html"),
            QStringLiteral("crUser.html"),       QStringLiteral("qv_main.html"),      QStringLiteral("qv_statistic.html"),
            QStringLiteral("qv_topsql.html"),  QStringLiteral("qv_datafile.html"),  QStringLiteral("qv_other.html"),
            QStringLiteral("qv_session.html"),   QStringLiteral("qv_sesshist.html")};
}
