#include "schema/PartitionStatements.h"

#include "ora/core/SqlQuote.h"

namespace {
QString LeadingWord(const QString& word)
{
    return word.left(1).toUpper() + word.mid(1).toLower();
}

bool IsTableKind(const QString& kind)
{
    return kind == QLatin1String("TABLE") || kind == QLatin1String("TABLESUB");
}
} // namespace

QString PartitionStatements::Question(const QString& kind, const QString& operation, bool updateGlobalIndexes)
{
    const bool sub = kind.endsWith(QLatin1String("SUB"));
    const QString what = sub ? QStringLiteral("subpartitions") : QStringLiteral("partitions");
    if (IsTableKind(kind)) {
        if (operation != QLatin1String("DROP") && operation != QLatin1String("TRUNCATE"))
            return QString();
        return LeadingWord(operation) + QStringLiteral(" the selected ") + what
               + (updateGlobalIndexes ? QStringLiteral(" and updating global indexes ?") : QStringLiteral(" ?"));
    }
    if (kind != QLatin1String("INDEX") && kind != QLatin1String("INDEXSUB"))
        return QString();
    if (operation == QLatin1String("UNUSABLE"))
        return QStringLiteral("Mark the selected %1 as unusable ?").arg(what);
    if (operation == QLatin1String("REBUILD") || (operation == QLatin1String("DROP") && !sub))
        return LeadingWord(operation) + QStringLiteral(" the selected ") + what + QStringLiteral(" ?");
    return QString();
}

QString PartitionStatements::Script(const QString& kind, const QString& operation, const QString& owner, const QString& object,
                                    const QStringList& names, bool updateGlobalIndexes)
{
    if (Question(kind, operation, updateGlobalIndexes).isEmpty())
        return QString();
    const bool sub = kind.endsWith(QLatin1String("SUB"));
    const QString level = sub ? QStringLiteral("SUBPARTITION ") : QStringLiteral("PARTITION ");
    const QString target = SqlQuote::Name(owner) + u'.' + SqlQuote::Name(object);
    QString out;
    for (const QString& name : names) {
        const QString n = SqlQuote::Name(name);
        if (IsTableKind(kind))
            out += QStringLiteral("ALTER TABLE ") + target + u' ' + operation + u' ' + level + n
                   + (updateGlobalIndexes ? QStringLiteral(" UPDATE GLOBAL INDEXES ") : QString());
        else if (operation == QLatin1String("DROP"))
            out += QStringLiteral("ALTER INDEX ") + target + QStringLiteral(" DROP PARTITION ") + n;
        else if (operation == QLatin1String("UNUSABLE"))
            out += QStringLiteral("ALTER INDEX ") + target + QStringLiteral(" MODIFY  ") + level + n + QStringLiteral(" UNUSABLE");
        else
            out += QStringLiteral("ALTER INDEX ") + target + QStringLiteral(" REBUILD  ") + level + n + QStringLiteral(" NOLOGGING");
        out += QStringLiteral(";\r\n");
    }
    return out;
}
