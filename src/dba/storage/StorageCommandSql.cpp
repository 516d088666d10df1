#include "dba/storage/StorageCommandSql.h"

#include <QRegularExpression>

namespace {

QString Literal(const QString& text)
{
    QString s = text;
    return s.replace(u'\'', QStringLiteral("''"));
}

bool WholeNumber(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(text).hasMatch();
}

// A unit's letter: the first character of the unit box's text.
QString Letter(const QString& unit) { return unit.left(1); }

QString SizeRefusal(const QString& what, const QString& text)
{
    return QStringLiteral("The %1 must be a whole number (\"%2\" is not).").arg(what, text);
}

} // namespace

CommandSql StorageCommandSql::BuildCommandSQL(const CommandEntry& e)
{
    const QString file = e.tempFile ? QStringLiteral("ALTER DATABASE TEMPFILE '") : QStringLiteral("ALTER DATABASE DATAFILE '");
    if (e.commandType == QLatin1String("RENAME_DF")) {
        if (e.value.trimmed().isEmpty())
            return {QString(), QStringLiteral("Please enter the new file name.")};
        return {QStringLiteral("ALTER DATABASE RENAME FILE '") + Literal(e.oValue) + QStringLiteral("' to '") + Literal(e.value)
                    + u'\'',
                QString()};
    }
    if (e.commandType == QLatin1String("RESIZE_DF") || e.commandType == QLatin1String("SHRINK_RS")) {
        const QString size = e.value.trimmed();
        if (!WholeNumber(size))
            return {QString(), size.isEmpty() ? QStringLiteral("Please enter the size as a whole number.")
                                              : SizeRefusal(QStringLiteral("size"), e.value)};
        if (e.commandType == QLatin1String("RESIZE_DF"))
            return {file + Literal(e.oValue) + QStringLiteral("' RESIZE ") + size + Letter(e.sizeUnit), QString()};
        return {QStringLiteral("ALTER ROLLBACK SEGMENT \"") + e.oValue + QStringLiteral("\" SHRINK TO ") + size
                    + Letter(e.sizeUnit),
                QString()};
    }
    if (e.commandType == QLatin1String("AUTOEXTEND")) {
        const QString increment = e.increment.trimmed();
        const QString maxSize = e.maxSize.trimmed();
        if (!increment.isEmpty() && !WholeNumber(increment))
            return {QString(), SizeRefusal(QStringLiteral("increment"), e.increment)};
        if (!maxSize.isEmpty() && !WholeNumber(maxSize))
            return {QString(), SizeRefusal(QStringLiteral("maximum size"), e.maxSize)};
        QString sql = file + Literal(e.oValue) + QStringLiteral("' AUTOEXTEND ON ");
        if (!increment.isEmpty())
            sql += QStringLiteral(" NEXT ") + increment + Letter(e.incrementUnit) + u' ';
        if (!maxSize.isEmpty())
            sql += QStringLiteral(" MAXSIZE ") + maxSize + Letter(e.maxUnit) + u' ';
        return {sql, QString()};
    }
    return {e.runSQL, QString()};
}
