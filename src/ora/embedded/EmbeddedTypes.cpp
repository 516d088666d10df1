#include "ora/embedded/EmbeddedTypes.h"

#include "ora/core/OraCollection.h"
#include "ora/core/OraError.h"
#include "ora/core/OraObject.h"
#include "ora/core/OraTypes.h"
#include "ora/core/SqlQuote.h"
#include "ora/embedded/EmbeddedCursor.h"
#include "ora/embedded/EmbeddedNames.h"
#include "ora/embedded/EmbeddedNestedTables.h"
#include "ora/embedded/EmbeddedObjectCodec.h"
#include "ora/embedded/EmbeddedOracleOps.h"
#include "ora/embedded/EmbeddedPackageRowType.h"
#include "ora/embedded/EmbeddedSql.h"
#include "ora/embedded/EmbeddedText.h"

#include <sqlite3.h>

namespace {
QString Q(const QString& s)
{
    return SqlQuote::Literal(s);
}

QString Name(const QString& written)
{
    const QString w = written.trimmed();
    return w.startsWith(QLatin1Char('"')) ? w.mid(1, w.size() - 2) : w.toUpper();
}

using EmbeddedSql::Exec;
using EmbeddedSql::Rows;

const QStringList& BuiltinWords()
{
    static const QStringList words = {
        QStringLiteral("VARCHAR2"), QStringLiteral("VARCHAR"), QStringLiteral("NVARCHAR2"), QStringLiteral("CHAR"),
        QStringLiteral("NCHAR"), QStringLiteral("NUMBER"), QStringLiteral("INTEGER"), QStringLiteral("INT"),
        QStringLiteral("SMALLINT"), QStringLiteral("DECIMAL"), QStringLiteral("NUMERIC"), QStringLiteral("FLOAT"),
        QStringLiteral("REAL"), QStringLiteral("BINARY_FLOAT"), QStringLiteral("BINARY_DOUBLE"), QStringLiteral("DATE"),
        QStringLiteral("CLOB"), QStringLiteral("NCLOB"), QStringLiteral("BLOB"), QStringLiteral("RAW"),
        QStringLiteral("LONG"), QStringLiteral("BFILE"), QStringLiteral("TIMESTAMP"), QStringLiteral("INTERVAL"),
        QStringLiteral("ROWID"), QStringLiteral("TEXT")};
    return words;
}

// One attribute or element type as written in a type's text.
struct Written {
    QString mod;        // "REF" or empty
    QString owner;      // of a user type
    QString name;       // the type's name (a built-in one as ALL_TYPE_ATTRS gives it)
    bool builtin = false;
    OraColumnInfo info; // a built-in type's code, length, precision and scale
};

Written ParseWritten(const QString& text, const QString& schema)
{
    Written w;
    QString t = text.simplified();
    if (const auto m = EmbeddedText::Re("^REF\\s+(.*)$").match(t); m.hasMatch()) {
        w.mod = QStringLiteral("REF");
        t = m.captured(1);
    }
    const QString first = t.section(QRegularExpression(QStringLiteral("[\\s(]")), 0, 0).toUpper();
    if (w.mod.isEmpty() && BuiltinWords().contains(first)) {
        w.builtin = true;
        w.info = EmbeddedCursor::Describe(QString(), t, SQLITE_TEXT);
        w.name = first == QLatin1String("TIMESTAMP") || first == QLatin1String("INTERVAL") ? t.toUpper() : first;
        if (first == QLatin1String("INTEGER") || first == QLatin1String("INT") || first == QLatin1String("SMALLINT"))
            w.name = QStringLiteral("INTEGER");
        return w;
    }
    const QStringList parts = t.split(QLatin1Char('.'));
    w.owner = parts.size() == 2 ? Name(parts[0]) : schema;
    w.name = Name(parts.last());
    return w;
}

// The catalogue row of a user type: typecode ('OBJECT', 'COLLECTION') and coll_type.
QStringList TypeRow(sqlite3* db, const QString& owner, const QString& name)
{
    const auto rows = Rows(db, QStringLiteral("SELECT typecode, coll_type FROM tvkcat.types WHERE owner = %1 AND name = %2")
                                   .arg(Q(owner), Q(name)));
    return rows.isEmpty() ? QStringList() : rows[0];
}

// The server type code of a written type, in an attribute (element false) or as an element.
int CodeOf(sqlite3* db, const Written& w, bool element)
{
    if (w.builtin)
        return w.info.typeCode;
    const QStringList row = TypeRow(db, w.owner, w.name);
    if (row.isEmpty())
        return 0;
    if (row[0] == QLatin1String("OBJECT"))
        return w.mod.isEmpty() ? int(OraType::Object) : int(OraType::Ref);
    if (!w.mod.isEmpty())
        return 0; // a REF names an object type only
    if (element)
        return OraType::Collection;
    return row[1] == QLatin1String("TABLE") ? int(OraType::Table) : int(OraType::Varray);
}

struct Parsed {
    bool ok = false;
    QString name;
    bool object = false;
    bool final = true;      // NOT FINAL lets subtypes be made under it
    QString superOwner, supertype; // UNDER [owner.]type
    QString collType; // 'VARYING ARRAY' or 'TABLE'
    int upperBound = 0;
    QVector<QPair<QString, QString>> attributes; // name, written type
    QString element;
};

Parsed Parse(const QString& text)
{
    Parsed p;
    const auto head = EmbeddedText::Re(
        "^\\s*TYPE\\s+(?:\"?[\\w$#]+\"?\\s*\\.\\s*)?(\"?[\\w$#]+\"?)\\s+(?:FORCE\\s+)?(?:OID\\s+'[^']*'\\s+)?"
        "(?:AUTHID\\s+\\w+\\s+)?(?:(?:AS|IS)\\s+)?(.*)$").match(text);
    if (!head.hasMatch())
        return p;
    p.name = Name(head.captured(1));
    QString rest = head.captured(2).trimmed();
    while (rest.endsWith(QLatin1Char(';')) || rest.endsWith(QLatin1Char('/')))
        rest = rest.chopped(1).trimmed();
    if (const auto m = EmbeddedText::Re("^(?:OBJECT|UNDER\\s+(?:(\"?[\\w$#]+\"?)\\s*\\.\\s*)?(\"?[\\w$#]+\"?))\\s*\\((.*)\\)"
                                        "((?:\\s*(?:NOT\\s+)?(?:FINAL|INSTANTIABLE))*)$").match(rest);
        m.hasMatch()) {
        p.object = true;
        p.superOwner = m.captured(1).isEmpty() ? QString() : Name(m.captured(1));
        p.supertype = m.captured(2).isEmpty() ? QString() : Name(m.captured(2));
        p.final = !EmbeddedText::Re("NOT\\s+FINAL").match(m.captured(4)).hasMatch();
        static const QStringList methodWords = {QStringLiteral("MEMBER"), QStringLiteral("STATIC"),
                                                QStringLiteral("CONSTRUCTOR"), QStringLiteral("MAP"),
                                                QStringLiteral("ORDER"), QStringLiteral("FINAL"),
                                                QStringLiteral("OVERRIDING"), QStringLiteral("NOT")};
        for (const QString& part : EmbeddedText::SplitTopLevel(m.captured(3), QLatin1Char(','))) {
            const QString s = part.simplified();
            const QString first = s.section(QLatin1Char(' '), 0, 0);
            if (methodWords.contains(first.toUpper()))
                continue;
            p.attributes.push_back({Name(first), s.section(QLatin1Char(' '), 1)});
        }
        p.ok = !p.attributes.isEmpty() || !p.supertype.isEmpty();
        return p;
    }
    if (const auto m = EmbeddedText::Re("^(?:VARRAY|VARYING\\s+ARRAY)\\s*\\(\\s*(\\d+)\\s*\\)\\s+OF\\s+(.+?)(?:\\s+NOT\\s+NULL)?$")
                           .match(rest);
        m.hasMatch()) {
        p.collType = QStringLiteral("VARYING ARRAY");
        p.upperBound = m.captured(1).toInt();
        p.element = m.captured(2);
        p.ok = true;
        return p;
    }
    if (const auto m = EmbeddedText::Re("^TABLE\\s+OF\\s+(.+?)(?:\\s+NOT\\s+NULL)?$").match(rest); m.hasMatch()) {
        p.collType = QStringLiteral("TABLE");
        p.element = m.captured(1);
        p.ok = true;
    }
    return p;
}

// The line and column of the first occurrence of word in text, from 1.
EmbeddedCodeCheck::Error ErrorAt(const QString& text, const QString& written, const QString& message)
{
    const int at = qMax(0, int(text.indexOf(written, 0, Qt::CaseInsensitive)));
    const QString before = text.left(at);
    const int line = int(before.count(QLatin1Char('\n'))) + 1;
    const int col = at - int(before.lastIndexOf(QLatin1Char('\n')));
    return {line, col, message};
}

OraTypeDescPtr DescribeAt(sqlite3* db, const QString& owner, const QString& name, int depth);

OraTypeDesc::Attr AttrFrom(sqlite3* db, const QStringList& r, int depth)
{
    // r: name, mod, type owner, type name, length, precision, scale, code
    OraTypeDesc::Attr a;
    a.name = r[0];
    a.typeName = r[3];
    a.length = r[4].toInt();
    a.precision = r[5].toInt();
    a.scale = r[6].toInt();
    a.typeCode = r[7].toInt();
    if (!r[2].isNull())
        a.type = DescribeAt(db, r[2], r[3], depth + 1);
    return a;
}

OraTypeDescPtr DescribeAt(sqlite3* db, const QString& owner, const QString& name, int depth)
{
    if (depth > 32)
        return nullptr;
    const auto rows = Rows(db, QStringLiteral("SELECT typecode, coll_type, upper_bound, NULL, elem_type_mod, elem_type_owner,"
                                              " elem_type_name, length, precision, scale, elem_type_code FROM tvkcat.types"
                                              " WHERE owner = %1 AND name = %2").arg(Q(owner), Q(name)));
    if (rows.isEmpty())
        return nullptr;
    const QStringList& t = rows[0];
    auto d = std::make_shared<OraTypeDesc>();
    d->owner = owner;
    d->name = name;
    if (t[0] == QLatin1String("OBJECT")) {
        d->kind = OraType::Object;
        for (const QStringList& r : Rows(db, QStringLiteral("SELECT attr_name, attr_type_mod, attr_type_owner, attr_type_name, length,"
                                                            " precision, scale, type_code FROM tvkcat.type_attrs"
                                                            " WHERE owner = %1 AND type_name = %2 ORDER BY attr_no")
                                                 .arg(Q(owner), Q(name))))
            d->attributes.push_back(AttrFrom(db, r, depth));
    } else {
        d->kind = t[1] == QLatin1String("TABLE") ? int(OraType::Table) : int(OraType::Varray);
        d->maxSize = t[2].toInt();
        d->element = AttrFrom(db, {QString(), t[4], t[5], t[6], t[7], t[8], t[9], t[10]}, depth);
    }
    return d;
}

struct Constructor {
    OraTypeDescPtr type;
};

} // namespace

OraValue EmbeddedTypes::ArgumentValue(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return OraValue();
    case SQLITE_INTEGER:
        return OraValue(qint64(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return OraValue(sqlite3_value_double(v));
    case SQLITE_BLOB:
        if (const auto n = EmbeddedOracleOps::StoredNumber(sqlite3_value_blob(v), sqlite3_value_bytes(v)))
            return OraValue::FromDecimal(n->ToString());
        [[fallthrough]];
    default: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        const QString s = QString::fromUtf8(p, sqlite3_value_bytes(v));
        return s.isEmpty() ? OraValue() : OraValue(s);
    }
    }
}

namespace {
void Construct(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const auto* c = static_cast<const Constructor*>(sqlite3_user_data(ctx));
    try {
        OraValue value;
        if (c->type->IsCollection()) {
            auto coll = OraCollection::New(c->type);
            for (int i = 0; i < argc; ++i)
                coll->Append(EmbeddedObjectCodec::FromArgument(EmbeddedTypes::ArgumentValue(argv[i]), c->type->element));
            value = OraValue::FromCollection(coll);
        } else {
            auto obj = OraObject::New(c->type);
            for (int i = 0; i < argc; ++i)
                obj->SetAttributeValue(i + 1, EmbeddedObjectCodec::FromArgument(EmbeddedTypes::ArgumentValue(argv[i]), c->type->attributes[i]));
            value = OraValue::FromObject(obj);
        }
        const QByteArray text = EmbeddedObjectCodec::Encode(value);
        sqlite3_result_text(ctx, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    } catch (const OraError& e) {
        const QByteArray msg = e.Description().toUtf8();
        sqlite3_result_error(ctx, msg.constData(), int(msg.size()));
    }
}

void Register(sqlite3* db, const OraTypeDescPtr& type)
{
    const QByteArray name = type->name.toUtf8();
    const int args = type->IsCollection() ? -1 : int(type->attributes.size());
    sqlite3_create_function_v2(db, name.constData(), args, SQLITE_UTF8, new Constructor{type}, Construct, nullptr, nullptr,
                               [](void* p) { delete static_cast<Constructor*>(p); });
}

// The tables (in database) and types of owner whose columns or attributes are of the type.
QStringList Dependents(sqlite3* db, const QString& database, const QString& owner, const QString& name)
{
    QStringList out;
    for (const QStringList& r : Rows(db, QStringLiteral("SELECT m.name FROM %1.sqlite_master m JOIN pragma_table_info(m.name, %2) p"
                                                        " WHERE m.type = 'table' AND upper(p.type) = %3")
                                             .arg(SqlQuote::Name(database), Q(database), Q(name))))
        out << r[0];
    for (const QStringList& r : Rows(db, QStringLiteral("SELECT type_name FROM tvkcat.type_attrs WHERE attr_type_owner = %1 AND"
                                                        " attr_type_name = %2 UNION SELECT name FROM tvkcat.types WHERE"
                                                        " elem_type_owner = %1 AND elem_type_name = %2 UNION SELECT name FROM"
                                                        " tvkcat.type_supers WHERE super_owner = %1 AND super_name = %2")
                                             .arg(Q(owner), Q(name))))
        out << r[0];
    return out;
}
} // namespace

const char* EmbeddedTypes::CatalogTables()
{
    return "CREATE TABLE IF NOT EXISTS types(owner TEXT, name TEXT, typecode TEXT, attributes INTEGER, coll_type TEXT,"
           " upper_bound INTEGER, elem_type_mod TEXT, elem_type_owner TEXT, elem_type_name TEXT, length INTEGER,"
           " precision INTEGER, scale INTEGER, elem_type_code INTEGER, PRIMARY KEY(owner, name));"
           "CREATE TABLE IF NOT EXISTS type_attrs(owner TEXT, type_name TEXT, attr_no INTEGER, attr_name TEXT,"
           " attr_type_mod TEXT, attr_type_owner TEXT, attr_type_name TEXT, length INTEGER, precision INTEGER,"
           " scale INTEGER, type_code INTEGER, PRIMARY KEY(owner, type_name, attr_no));"
           "CREATE TABLE IF NOT EXISTS type_supers(owner TEXT, name TEXT, final TEXT, super_owner TEXT, super_name TEXT,"
           " PRIMARY KEY(owner, name));";
}

QStringList EmbeddedTypes::Views(const QString& user, bool dba)
{
    const QString charset = QStringLiteral("CASE WHEN %1 IN ('VARCHAR2', 'CHAR', 'VARCHAR', 'CLOB') THEN 'CHAR_CS' END");
    const QStringList bodies = {
        QStringLiteral("TYPES"),
        QStringLiteral("SELECT t.owner AS OWNER, tvk_text(t.name) AS TYPE_NAME, NULL AS TYPE_OID, t.typecode AS TYPECODE, t.attributes AS ATTRIBUTES,"
                       " 0 AS METHODS, 'NO' AS PREDEFINED, 'NO' AS INCOMPLETE, coalesce(s.final, 'YES') AS FINAL, 'YES' AS INSTANTIABLE,"
                       " s.super_owner AS SUPERTYPE_OWNER, tvk_text(s.super_name) AS SUPERTYPE_NAME,"
                       " t.attributes - coalesce((SELECT p.attributes FROM tvkcat.types p WHERE p.owner = s.super_owner AND p.name = s.super_name), 0)"
                       " AS LOCAL_ATTRIBUTES, 0 AS LOCAL_METHODS, NULL AS TYPEID"
                       " FROM tvkcat.types t LEFT JOIN tvkcat.type_supers s ON s.owner = t.owner AND s.name = t.name"),
        QStringLiteral("TYPE_ATTRS"),
        QStringLiteral("SELECT owner AS OWNER, tvk_text(type_name) AS TYPE_NAME, tvk_text(attr_name) AS ATTR_NAME, attr_type_mod AS ATTR_TYPE_MOD,"
                       " attr_type_owner AS ATTR_TYPE_OWNER, tvk_text(attr_type_name) AS ATTR_TYPE_NAME, length AS LENGTH,"
                       " precision AS PRECISION, scale AS SCALE, %1 AS CHARACTER_SET_NAME, attr_no AS ATTR_NO,"
                       " 'NO' AS INHERITED, CASE WHEN length IS NOT NULL THEN 'B' END AS CHAR_USED FROM tvkcat.type_attrs")
            .arg(charset.arg(QStringLiteral("attr_type_name"))),
        QStringLiteral("COLL_TYPES"),
        QStringLiteral("SELECT owner AS OWNER, tvk_text(name) AS TYPE_NAME, coll_type AS COLL_TYPE, upper_bound AS UPPER_BOUND,"
                       " elem_type_mod AS ELEM_TYPE_MOD, elem_type_owner AS ELEM_TYPE_OWNER, tvk_text(elem_type_name) AS ELEM_TYPE_NAME,"
                       " length AS LENGTH, precision AS PRECISION, scale AS SCALE, %1 AS CHARACTER_SET_NAME,"
                       " NULL AS ELEM_STORAGE, 'YES' AS NULLS_STORED, CASE WHEN length IS NOT NULL THEN 'B' END AS CHAR_USED"
                       " FROM tvkcat.types WHERE typecode = 'COLLECTION'").arg(charset.arg(QStringLiteral("elem_type_name")))};
    QStringList out;
    for (int i = 0; i < bodies.size(); i += 2) {
        out << QStringLiteral("CREATE TEMP VIEW \"ALL_%1\" AS %2").arg(bodies[i], bodies[i + 1]);
        if (dba)
            out << QStringLiteral("CREATE TEMP VIEW \"DBA_%1\" AS SELECT * FROM \"ALL_%1\"").arg(bodies[i]);
        out << QStringLiteral("CREATE TEMP VIEW \"USER_%1\" AS SELECT * FROM \"ALL_%1\" WHERE OWNER = %2").arg(bodies[i], Q(user));
    }
    return out;
}

QVector<EmbeddedCodeCheck::Error> EmbeddedTypes::Check(sqlite3* db, const QString& owner, const QString& text)
{
    QVector<EmbeddedCodeCheck::Error> errors;
    const Parsed p = Parse(text);
    if (!p.ok)
        return errors;
    const auto check = [&](const QString& written, bool element) {
        const Written w = ParseWritten(written, owner);
        if (!CodeOf(db, w, element) || (!w.builtin && w.owner == owner && w.name == p.name)) {
            const QString shown = w.mod.isEmpty() ? w.name : written.simplified().section(QLatin1Char(' '), 1);
            errors.push_back(ErrorAt(text, written.simplified().section(QLatin1Char(' '), w.mod.isEmpty() ? 0 : 1, 1)
                                               .section(QLatin1Char('('), 0, 0),
                                     QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(shown)));
        }
    };
    if (!p.supertype.isEmpty()) {
        const QString superOwner = p.superOwner.isEmpty() ? owner : p.superOwner;
        const QStringList row = TypeRow(db, superOwner, p.supertype);
        const auto finals = Rows(db, QStringLiteral("SELECT final FROM tvkcat.type_supers WHERE owner = %1 AND name = %2")
                                         .arg(Q(superOwner), Q(p.supertype)));
        if (row.isEmpty() || row[0] != QLatin1String("OBJECT"))
            errors.push_back(ErrorAt(text, p.supertype, QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(p.supertype)));
        else if (finals.isEmpty() || finals[0].value(0) != QLatin1String("NO"))
            errors.push_back(ErrorAt(text, p.supertype, QStringLiteral("PLS-00590: attempting to create a subtype UNDER a FINAL type")));
    }
    if (p.object)
        for (const auto& a : p.attributes)
            check(a.second, false);
    else
        check(p.element, true);
    return errors;
}

void EmbeddedTypes::Stored(sqlite3* db, const QString& owner, const QString& name, const QString& type, const QString& text,
                           bool valid)
{
    if (type != QLatin1String("TYPE"))
        return;
    const Parsed p = Parse(text);
    // Tables and types built on the type keep it as it is.
    if (DescribeAt(db, owner, name, 0)) {
        QString database = QStringLiteral("main");
        for (const QStringList& r : Rows(db, QStringLiteral("SELECT name FROM pragma_database_list")))
            if (r.value(0) == owner)
                database = owner;
        if (!Dependents(db, database, owner, name).isEmpty())
            throw OraError::Server(2303, QStringLiteral("cannot drop or replace a type with type or table dependents"));
    }
    Exec(db, QStringLiteral("DELETE FROM tvkcat.types WHERE owner = %1 AND name = %2;"
                            " DELETE FROM tvkcat.type_attrs WHERE owner = %1 AND type_name = %2;"
                            " DELETE FROM tvkcat.type_supers WHERE owner = %1 AND name = %2").arg(Q(owner), Q(name)));
    if (!p.ok || !valid)
        return;
    const auto nullable = [](const QString& s) { return s.isEmpty() ? QStringLiteral("NULL") : Q(s); };
    const auto number = [](int n) { return n > 0 ? QString::number(n) : QStringLiteral("NULL"); };
    const auto columns = [&](const QString& written, bool element) {
        const Written w = ParseWritten(written, owner);
        const bool chars = w.builtin && (w.info.typeCode == OraType::Varchar2 || w.info.typeCode == OraType::Char);
        const bool num = w.builtin && w.info.typeCode == OraType::Number && w.name == QLatin1String("NUMBER");
        const bool timed = w.builtin && OraType::IsDateTime(w.info.typeCode);
        return QStringList{nullable(w.mod), w.builtin ? QStringLiteral("NULL") : Q(w.owner), Q(w.name),
                           chars ? number(w.info.maxSize) : QStringLiteral("NULL"),
                           num || timed ? number(w.info.precision) : QStringLiteral("NULL"),
                           (num && w.info.precision > 0) || timed ? QString::number(w.info.scale) : QStringLiteral("NULL"),
                           QString::number(CodeOf(db, w, element))};
    };
    if (p.object) {
        // A subtype's attributes are its supertype's, then its own.
        int inherited = 0;
        const QString superOwner = p.superOwner.isEmpty() ? owner : p.superOwner;
        if (!p.supertype.isEmpty()) {
            Exec(db, QStringLiteral("INSERT INTO tvkcat.type_attrs SELECT %1, %2, attr_no, attr_name, attr_type_mod, attr_type_owner,"
                                    " attr_type_name, length, precision, scale, type_code FROM tvkcat.type_attrs"
                                    " WHERE owner = %3 AND type_name = %4").arg(Q(owner), Q(name), Q(superOwner), Q(p.supertype)));
            const auto n = Rows(db, QStringLiteral("SELECT count(*) FROM tvkcat.type_attrs WHERE owner = %1 AND type_name = %2")
                                        .arg(Q(owner), Q(name)));
            inherited = n.isEmpty() ? 0 : n[0].value(0).toInt();
        }
        if (!p.supertype.isEmpty() || !p.final)
            Exec(db, QStringLiteral("INSERT INTO tvkcat.type_supers VALUES (%1, %2, %3, %4, %5)")
                         .arg(Q(owner), Q(name), Q(p.final ? QStringLiteral("YES") : QStringLiteral("NO")),
                              p.supertype.isEmpty() ? QStringLiteral("NULL") : Q(superOwner),
                              p.supertype.isEmpty() ? QStringLiteral("NULL") : Q(p.supertype)));
        Exec(db, QStringLiteral("INSERT INTO tvkcat.types VALUES (%1, %2, 'OBJECT', %3, NULL, NULL, NULL, NULL, NULL, NULL, NULL,"
                                " NULL, NULL)").arg(Q(owner), Q(name)).arg(inherited + p.attributes.size()));
        for (int i = 0; i < p.attributes.size(); ++i) {
            const QStringList c = columns(p.attributes[i].second, false);
            Exec(db, QStringLiteral("INSERT INTO tvkcat.type_attrs VALUES (%1, %2, %3, %4, %5)")
                         .arg(Q(owner), Q(name)).arg(inherited + i + 1).arg(Q(p.attributes[i].first), c.join(QStringLiteral(", "))));
        }
    } else {
        const QStringList c = columns(p.element, true);
        Exec(db, QStringLiteral("INSERT INTO tvkcat.types VALUES (%1, %2, 'COLLECTION', 0, %3, %4, %5)")
                     .arg(Q(owner), Q(name), Q(p.collType), p.upperBound > 0 ? QString::number(p.upperBound) : QStringLiteral("NULL"),
                          c.join(QStringLiteral(", "))));
    }
    const auto after = DescribeAt(db, owner, name, 0);
    if (after)
        Register(db, after);
}

void EmbeddedTypes::Forget(sqlite3* db, const QString& owner, const QString& name, const QStringList& types)
{
    if (!types.contains(QStringLiteral("TYPE")))
        return;
    Exec(db, QStringLiteral("DELETE FROM tvkcat.types WHERE owner = %1 AND name = %2;"
                            " DELETE FROM tvkcat.type_attrs WHERE owner = %1 AND type_name = %2;"
                            " DELETE FROM tvkcat.type_supers WHERE owner = %1 AND name = %2").arg(Q(owner), Q(name)));
}

void EmbeddedTypes::CheckDrop(sqlite3* db, const QString& database, const QString& owner, const QString& name, bool force)
{
    if (!force && !Dependents(db, database, owner, name).isEmpty())
        throw OraError::Server(2303, QStringLiteral("cannot drop or replace a type with type or table dependents"));
}

OraTypeDescPtr EmbeddedTypes::Describe(sqlite3* db, const QString& schema, const QString& name)
{
    const QStringList parts = name.trimmed().split(QLatin1Char('.'));
    if (parts.size() == 3)
        return EmbeddedPackageRowType::Find(db, name.trimmed());
    if (parts.size() > 2 || parts.last().trimmed().isEmpty())
        return nullptr;
    return DescribeAt(db, parts.size() == 2 ? Name(parts[0]) : schema, Name(parts.last()), 0);
}

OraTypeDescPtr EmbeddedTypes::Subtype(sqlite3* db, const QString& kept, const OraTypeDescPtr& asked)
{
    const QString keptOwner = kept.section(u'.', 0, 0), keptName = kept.section(u'.', 1);
    if (!db || !asked || keptName.isEmpty())
        return nullptr;
    QString owner = keptOwner, name = keptName;
    for (int depth = 0; depth < 32; ++depth) {
        const auto up = Rows(db, QStringLiteral("SELECT super_owner, super_name FROM tvkcat.type_supers"
                                                              " WHERE owner = %1 AND name = %2 AND super_name IS NOT NULL")
                                                   .arg(Q(owner), Q(name)));
        if (up.isEmpty())
            return nullptr;
        owner = up[0].value(0);
        name = up[0].value(1);
        if (owner == asked->owner && name == asked->name)
            return DescribeAt(db, keptOwner, keptName, 0);
    }
    return nullptr;
}

void EmbeddedTypes::RefreshConstructors(sqlite3* db, const QString& user, qint64& seen)
{
    const auto version = Rows(db, QStringLiteral("PRAGMA tvkcat.data_version"));
    const qint64 now = version.isEmpty() ? -1 : version[0].value(0).toLongLong();
    if (now == seen && now >= 0)
        return;
    seen = now;
    for (const QStringList& r : Rows(db, QStringLiteral("SELECT name FROM tvkcat.types WHERE owner = %1").arg(Q(user))))
        if (const auto d = DescribeAt(db, user, r[0], 0))
            Register(db, d);
}

void EmbeddedTypes::DescribeColumns(sqlite3* db, const QString& user, EmbeddedCursor& cursor, const QStringList& declared)
{
    sqlite3_stmt* st = cursor.Statement();
    const int n = int(cursor.Columns().size());
    for (int i = 0; i < n && i < sqlite3_column_count(st); ++i) {
        const char* decl = sqlite3_column_decltype(st, i);
        if (!decl) {
            // a CAST to a type: the query declares it OWNER.TYPE
            const QString d = declared.value(i);
            if (d.count(QLatin1Char('.')) == 1 && !d.contains(QLatin1Char('(')))
                if (const auto type = DescribeAt(db, d.section(QLatin1Char('.'), 0, 0), d.section(QLatin1Char('.'), 1), 0))
                    cursor.SetStructured(i, type);
            continue;
        }
        const QString d = QString::fromUtf8(decl).trimmed();
        static const QRegularExpression bare(QStringLiteral("^[A-Za-z][\\w$#]*$"));
        if (!bare.match(d).hasMatch() || BuiltinWords().contains(d.toUpper()))
            continue;
        const char* database = sqlite3_column_database_name(st, i);
        const QString dbName = QString::fromUtf8(database ? database : "main");
        const QString owner = dbName == QLatin1String("main") ? user : dbName.toUpper();
        if (const auto type = DescribeAt(db, owner, d.toUpper(), 0))
            cursor.SetStructured(i, type);
    }
}

QString EmbeddedTypes::TableText(sqlite3* db, const QString& schema, const QString& sql)
{
    const auto create = EmbeddedText::Re("^\\s*CREATE\\s+TABLE\\s+[^(]+\\((.*)\\)(.*)$").match(sql);
    if (!create.hasMatch())
        return sql;
    // The column list ends at the parenthesis that closes the first one.
    const QString all = sql;
    const int open = int(all.indexOf(QLatin1Char('(')));
    const int close = EmbeddedText::ClosingParenthesis(all, open);
    if (close < 0)
        return sql;
    QString tail = all.mid(close + 1);
    QStringList stored;
    static const QRegularExpression clause(EmbeddedNames::Pattern(QStringLiteral("\\s*\\bNESTED\\s+TABLE\\s+(\"?[\\w$#]+\"?)\\s+STORE\\s+AS\\s+(\"?[\\w$#]+\"?)")),
                                           QRegularExpression::CaseInsensitiveOption);
    for (auto it = clause.globalMatch(tail); it.hasNext();)
        stored << Name(it.next().captured(1));
    for (const QString& column : EmbeddedText::SplitTopLevel(all.mid(open + 1, close - open - 1), QLatin1Char(','))) {
        const QString s = column.simplified();
        const QString colName = Name(s.section(QLatin1Char(' '), 0, 0));
        const QString typeName = s.section(QLatin1Char(' '), 1, 1);
        if (typeName.isEmpty() || BuiltinWords().contains(typeName.section(QLatin1Char('('), 0, 0).toUpper()))
            continue;
        const QStringList row = TypeRow(db, schema, Name(typeName));
        if (row.size() == 2 && row[1] == QLatin1String("TABLE") && !stored.contains(colName))
            throw OraError::Server(22913, QStringLiteral("must specify table name for nested table column or attribute"));
    }
    if (stored.isEmpty())
        return sql;
    const QString table = all.mid(0, open).section(EmbeddedText::Re("\\bTABLE\\s+"), 1).trimmed().section(QLatin1Char('.'), -1);
    EmbeddedNestedTables::CheckNames(db, schema, Name(table), sql);
    tail.replace(clause, QString());
    return all.left(close + 1) + tail;
}
