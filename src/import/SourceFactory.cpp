#include "import/SourceFactory.h"

#include "import/ExcelSource.h"
#include "import/OdbcSource.h"
#include "import/OracleSource.h"
#include "import/SourceConnectionString.h"
#include "import/TextSource.h"

std::unique_ptr<ImportSource> SourceFactory::Open(SourceKind kind, const QString& connectionString)
{
    const QMap<QString, QString> a = SourceConnectionString::Parse(connectionString);
    const bool header = a.value(QStringLiteral("HDR"), QStringLiteral("YES")).compare(QLatin1String("NO"), Qt::CaseInsensitive) != 0;
    switch (kind) {
    case SourceKind::Excel:
        return std::make_unique<ExcelSource>(a.value(QStringLiteral("DATA SOURCE")), header);
    case SourceKind::Csv:
        return std::make_unique<TextSource>(a.value(QStringLiteral("DATA SOURCE")), header);
    case SourceKind::Oracle:
        return std::make_unique<OracleSource>(a.value(QStringLiteral("DATA SOURCE")), a.value(QStringLiteral("USER ID")),
                                              a.value(QStringLiteral("PASSWORD")));
    case SourceKind::Access:
    case SourceKind::MsSql:
    case SourceKind::Other:
        break;
    }
    return std::make_unique<OdbcSource>(connectionString);
}
