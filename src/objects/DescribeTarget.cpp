#include "objects/DescribeTarget.h"

#include "common/BindParameters.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraField.h"
#include "ora/OraFields.h"
#include "ora/core/OraTypes.h"

namespace {
// The look-up's binds live for its one statement: the user's own statements and scripts
// share the collection and must not find them there.
class LookUpBinds {
public:
    LookUpBinds(const OraDatabasePtr& db, const QString& owner, const QString& name) : m_db(db)
    {
        RebindParameter(db, QStringLiteral("owner"), OraValue(owner), OraParamDir::Input);
        RebindParameter(db, QStringLiteral("name"), OraValue(name), OraParamDir::Input);
    }
    ~LookUpBinds()
    {
        try {
            m_db->Parameters().Remove(QStringLiteral("owner"));
            m_db->Parameters().Remove(QStringLiteral("name"));
        } catch (...) {
        }
    }
    LookUpBinds(const LookUpBinds&) = delete;
    LookUpBinds& operator=(const LookUpBinds&) = delete;

private:
    OraDatabasePtr m_db;
};

QString DictionaryPart(const QString& part)
{
    const QString t = part.trimmed();
    if (t.contains(QLatin1Char('"')))
        return QString(t).remove(QLatin1Char('"'));
    return t.toUpper();
}

// TABLE PARTITION and the like are described as their table.
QString PlainObjectType(QString type)
{
    type.replace(QStringLiteral(" PARTITION"), QStringLiteral(" "));
    type.replace(QStringLiteral(" SUBPARTITION"), QStringLiteral(" "));
    return type.trimmed();
}

// One name can stand for several objects (a package and its body, a table and an index
// named like it, a materialized view and its table): the object itself is described, the
// specification before its body, whatever order the rows come in.
int Preference(const QString& plainType)
{
    static const QStringList order{
        QStringLiteral("MATERIALIZED VIEW"), QStringLiteral("TABLE"), QStringLiteral("VIEW"),
        QStringLiteral("SYNONYM"), QStringLiteral("PACKAGE"), QStringLiteral("TYPE"),
        QStringLiteral("PROCEDURE"), QStringLiteral("FUNCTION"), QStringLiteral("SEQUENCE"),
        QStringLiteral("INDEX"), QStringLiteral("TRIGGER"), QStringLiteral("MATERIALIZED VIEW LOG"),
    };
    const int i = int(order.indexOf(plainType));
    return i < 0 ? int(order.size()) : i;
}

QString FindObjectType(const OraDatabasePtr& db, const QString& owner, const QString& name)
{
    LookUpBinds binds(db, owner, name);
    OraDynasetPtr d = db->CreateDynaset(
        QStringLiteral("SELECT  object_type FROM all_objects WHERE owner = :owner AND object_name = :name"), 4);
    QString best;
    for (; !d->IsEOF(); d->MoveNext()) {
        const QString type = d->Fields()[0].Value().ToString();
        if (best.isEmpty() || Preference(PlainObjectType(type)) < Preference(PlainObjectType(best)))
            best = type;
    }
    return best;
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
    {
        LookUpBinds binds(db, synonym.owner, synonym.name);
        OraDynasetPtr d = db->CreateDynaset(
            QStringLiteral("SELECT table_owner, table_name FROM all_synonyms WHERE owner = :owner AND synonym_name = :name"), 4);
        if (d->IsEOF())
            return false;
        target.owner = d->Fields()[0].Value().ToString();
        target.name = d->Fields()[1].Value().ToString();
    }
    target.type = PlainObjectType(FindObjectType(db, target.owner, target.name));
    return !target.owner.isEmpty() && !target.type.isEmpty();
}
