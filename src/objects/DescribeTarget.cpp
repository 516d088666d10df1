#include "objects/DescribeTarget.h"

#include "common/BindParameters.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraField.h"
#include "ora/OraFields.h"
#include "ora/core/OraTypes.h"

namespace {
QString DictionaryPart(const QString& part)
{
    const QString t = part.trimmed();
    if (t.contains(QLatin1Char('"')))
        return QString(t).remove(QLatin1Char('"'));
    return t.toUpper();
}

QString FindObjectType(const OraDatabasePtr& db, const QString& owner, const QString& name)
{
    RebindParameter(db, QStringLiteral("owner"), OraValue(owner), OraParamDir::Input);
    RebindParameter(db, QStringLiteral("name"), OraValue(name), OraParamDir::Input);
    OraDynasetPtr d = db->CreateDynaset(
        QStringLiteral("SELECT  object_type FROM all_objects WHERE owner = :owner AND object_name = :name"), 4);
    return d->IsEOF() ? QString() : d->Fields()[0].Value().ToString();
}

// TABLE PARTITION and the like are described as their table.
QString PlainObjectType(QString type)
{
    type.replace(QStringLiteral(" PARTITION"), QStringLiteral(" "));
    type.replace(QStringLiteral(" SUBPARTITION"), QStringLiteral(" "));
    return type.trimmed();
}
} // namespace

DescribeTarget DescribeTarget::Find(const OraDatabasePtr& db, const QString& user, QString target)
{
    DescribeTarget t;
    const int comma = int(target.indexOf(QLatin1Char(',')));
    if (comma >= 0)
        target = target.left(comma);
    const int dot = int(target.indexOf(QLatin1Char('.')));
    const bool ownerWritten = dot >= 0;
    t.owner = ownerWritten ? DictionaryPart(target.left(dot)) : user.toUpper();
    t.name = DictionaryPart(ownerWritten ? target.mid(dot + 1).section(QLatin1Char('.'), 0, 0) : target);
    t.type = FindObjectType(db, t.owner, t.name);
    if (t.type.isEmpty() && ownerWritten) {
        t.error = QStringLiteral("Object \"") + t.owner + QLatin1Char('.') + t.name + QStringLiteral("\" not found !");
        return t;
    }
    if (t.type.isEmpty()) {
        t.owner = QStringLiteral("PUBLIC");
        t.type = FindObjectType(db, t.owner, t.name);
        if (t.type.isEmpty()) {
            t.error = QStringLiteral("Object \"") + t.name + QStringLiteral("\" not found !");
            return t;
        }
    }
    t.type = PlainObjectType(t.type);
    return t;
}

bool DescribeTarget::SynonymTarget(const OraDatabasePtr& db, const DescribeTarget& synonym, DescribeTarget& target)
{
    RebindParameter(db, QStringLiteral("owner"), OraValue(synonym.owner), OraParamDir::Input);
    RebindParameter(db, QStringLiteral("name"), OraValue(synonym.name), OraParamDir::Input);
    OraDynasetPtr d = db->CreateDynaset(
        QStringLiteral("SELECT table_owner, table_name FROM all_synonyms WHERE owner = :owner AND synonym_name = :name"), 4);
    if (d->IsEOF())
        return false;
    target.owner = d->Fields()[0].Value().ToString();
    target.name = d->Fields()[1].Value().ToString();
    target.type = PlainObjectType(FindObjectType(db, target.owner, target.name));
    return !target.owner.isEmpty() && !target.type.isEmpty();
}
