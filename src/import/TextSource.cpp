#include "import/TextSource.h"

#include "import/ScratchQuery.h"
#include "import/SourceSql.h"
#include "import/TextRecordset.h"
#include "ora/core/OraError.h"

#include <QDir>

namespace {
const QStringList& Patterns()
{
    static const QStringList p{QStringLiteral("*.csv"), QStringLiteral("*.txt"), QStringLiteral("*.tab"), QStringLiteral("*.asc")};
    return p;
}
} // namespace

TextSource::TextSource(const QString& folder, bool header) : m_folder(folder), m_header(header)
{
    if (!QDir(folder).exists())
        throw OraError::Program(QStringLiteral("The folder %1 does not exist.").arg(folder));
}

QString TextSource::TableName(const QString& fileName) { return QString(fileName).replace(QLatin1Char('.'), QLatin1Char('#')); }

QStringList TextSource::Tables()
{
    QStringList out;
    for (const QString& f : QDir(m_folder).entryList(Patterns(), QDir::Files, QDir::Name | QDir::IgnoreCase))
        out << TableName(f);
    return out;
}

QString TextSource::FileOf(const QString& table) const
{
    for (const QString& f : QDir(m_folder).entryList(Patterns(), QDir::Files, QDir::Name | QDir::IgnoreCase))
        if (TableName(f).compare(table, Qt::CaseInsensitive) == 0)
            return QDir(m_folder).filePath(f);
    return QString();
}

std::unique_ptr<ImportRecordset> TextSource::Open(const QString& query)
{
    const QString table = SourceSql::SingleTable(query);
    const QString file = table.isEmpty() ? QString() : FileOf(table);
    if (!file.isEmpty()) {
        auto rows = std::make_unique<TextRecordset>(file, m_header);
        if (SourceSql::ReadsWholeTable(query, table, rows->FieldNames(), true))
            return rows;
    }
    return ScratchQuery::Open(query, Tables(), [this](const QString& t) -> std::unique_ptr<ImportRecordset> {
        const QString f = FileOf(t);
        if (f.isEmpty())
            return nullptr;
        return std::make_unique<TextRecordset>(f, m_header);
    });
}
