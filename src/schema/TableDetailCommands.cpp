#include "schema/TableDetailCommands.h"

#include <QMap>

QString TableDetailCommands::RevokeStatement(const QString& privilege, const QString& owner, const QString& table,
                                             const QString& grantee)
{
    return QStringLiteral("REVOKE ") + privilege + QStringLiteral(" ON \"") + owner + QStringLiteral("\".\"") + table
           + QStringLiteral("\" FROM \"") + grantee + u'"';
}

QString TableDetailCommands::RevokeQuestion(const QString& privilege, const QString& grantee)
{
    return QStringLiteral("Revoke privilege ") + privilege + QStringLiteral(" from ") + grantee + u'?';
}

QString TableDetailCommands::RevokeAll(const QVector<QStringList>& rows, const QString& owner, const QString& table)
{
    QString text;
    for (const QStringList& r : rows)
        text += RevokeStatement(r.value(1), owner, table, r.value(0)) + QStringLiteral(";\r\n");
    return text;
}

QString TableDetailCommands::RevokeAllQuestion(const QString& table)
{
    return QStringLiteral("Revoke all privileges from ") + table + u'?';
}

QVector<TableDetailCommands::Batch> TableDetailCommands::BatchRequests(const QString& key, const QString& tab,
                                                                      const QVector<QStringList>& rows, int current,
                                                                      const QString& tableOwner)
{
    const bool all = key.endsWith(QLatin1String("all"));
    // the "all" actions take every row; the others the current one
    if (rows.isEmpty() || (!all && (current < 1 || current > rows.size())))
        return {};
    const QStringList row = rows.value(current - 1);
    const bool indexes = tab == QLatin1String("Indexes");
    const bool constraints = tab == QLatin1String("Constraints") || tab == QLatin1String("Foreign Keys");
    const bool triggers = tab == QLatin1String("Triggers");
    const QString tabbed = QStringLiteral("\t");
    if (indexes) {
        static const QMap<QString, QString> ops{{"drop", "DROP"}, {"analyze", "ANALYZE"}, {"rebuild", "REBUILD"}};
        if (!ops.contains(key))
            return {};
        return {{QStringLiteral("INDEX"), row.value(1), row.value(0) + tabbed, ops.value(key)}};
    }
    static const QMap<QString, QString> ops{{"drop", "DROP"}, {"enable", "ENABLE"}, {"disable", "DISABLE"},
                                            {"enableall", "ENABLE"}, {"disableall", "DISABLE"}};
    if (!ops.contains(key) || (!constraints && !triggers))
        return {};
    if (constraints) {
        QString names;
        if (all)
            for (const QStringList& r : rows)
                names += r.value(0) + tabbed;
        else
            names = row.value(0) + tabbed;
        return {{QStringLiteral("CONSTRAINT"), tableOwner, names, ops.value(key)}};
    }
    if (!all)
        return {{QStringLiteral("TRIGGER"), row.value(0), row.value(1) + tabbed, ops.value(key)}};
    // every trigger under its own owner: one request per owner, in the order owners first appear
    QVector<Batch> out;
    for (const QStringList& r : rows) {
        auto it = std::find_if(out.begin(), out.end(), [&](const Batch& b) { return b.schema == r.value(0); });
        if (it == out.end())
            out.push_back({QStringLiteral("TRIGGER"), r.value(0), r.value(1) + tabbed, ops.value(key)});
        else
            it->names += r.value(1) + tabbed;
    }
    return out;
}

void TableDetailCommands::DataButtons::Changed(bool autoCommit)
{
    if (!autoCommit)
        commit = rollback = true;
}

void TableDetailCommands::DataButtons::Settled()
{
    commit = rollback = false;
}

void TableDetailCommands::DataButtons::EditMode(int mode)
{
    if (mode == 0)
        edit = readonly = false;
    else if (mode == 1) {
        edit = true;
        readonly = false;
    } else if (mode == 2) {
        edit = false;
        readonly = true;
    }
}

void TableDetailCommands::DataButtons::ViewMode(bool browse)
{
    browseImage = browse ? QStringLiteral("LISTREC") : QStringLiteral("BROWSEREC");
    browseTip = browse ? QStringLiteral("List Record by Record") : QStringLiteral("Browse Record by Record");
}
