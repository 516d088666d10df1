#include "ora/embedded/EmbeddedDependencyShapes.h"

#include "ora/embedded/EmbeddedKeyCatalog.h"
#include "ora/embedded/EmbeddedLexer.h"
#include "ora/embedded/EmbeddedSql.h"

#include <QHash>
#include <QSet>

namespace {

using ShapeTokens = QVector<EmbeddedLexer::Token>;

const QChar kShapeField = u'\t';

QString UnitSource(sqlite3* db, const QString& owner, const QString& name, const QString& type)
{
    return EmbeddedSql::Rows(db, QStringLiteral("SELECT group_concat(text, '') FROM (SELECT text FROM tvkcat.source WHERE owner = ?1"
                                                " AND name = ?2 AND type = ?3 ORDER BY line)"),
                             {owner, name, type})
        .value(0)
        .value(0);
}

QString TableShape(sqlite3* db, const QString& user, const QString& owner, const QString& name)
{
    const QString database = EmbeddedKeyCatalog::DatabaseOf(user, owner);
    const QString table = EmbeddedSql::Rows(db, QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' AND upper(name) = upper(?1)")
                                                    .arg(database),
                                            {name})
                              .value(0)
                              .value(0);
    if (table.isEmpty())
        return {};
    QStringList out;
    for (const QStringList& c : EmbeddedSql::Rows(db, QStringLiteral("SELECT upper(name), type, \"notnull\" FROM pragma_table_xinfo(?1, ?2)"
                                                                     " WHERE hidden <> 1 ORDER BY cid"),
                                                  {table, database == QLatin1String("main") ? database : owner}))
        out << c.join(kShapeField);
    return out.join(u'\n');
}

bool AnyWordAt(const ShapeTokens& t, int i, std::initializer_list<const char*> words)
{
    for (const char* w : words)
        if (EmbeddedLexer::IsWordAt(t, i, w))
            return true;
    return false;
}

// A package header's declarations in their order, each as its name and its words.
QStringList SpecDeclarations(const QString& text)
{
    const ShapeTokens t = EmbeddedLexer::Tokens(text);
    int i = 0;
    while (i < t.size() && !AnyWordAt(t, i, {"IS", "AS"}))
        ++i;
    QStringList out;
    int ordinal = 0;
    for (++i; i < t.size();) {
        if (EmbeddedLexer::IsWordAt(t, i, "END"))
            break;
        const int start = i;
        int depth = 0;
        QStringList words;
        for (; i < t.size() && !(depth == 0 && EmbeddedLexer::IsPunctAt(t, i, ";")); ++i) {
            depth += EmbeddedLexer::Nesting(t[i].text);
            words << (t[i].kind == EmbeddedLexer::Kind::String ? u'\'' + t[i].text + u'\'' : t[i].text);
        }
        ++i;
        int at = start;
        if (AnyWordAt(t, at, {"PROCEDURE", "FUNCTION", "TYPE", "SUBTYPE", "CURSOR"}))
            ++at;
        else if (EmbeddedLexer::IsWordAt(t, at, "PRAGMA"))
            at += 3; // PRAGMA name ( first argument
        const QString name = at < i - 1 && at < t.size() && EmbeddedLexer::IsName(t[at]) ? t[at].text : QString();
        out << QString::number(ordinal++) + kShapeField + name + kShapeField + words.join(u' ');
    }
    return out;
}

// Each name's declarations as they stand (their place and their words).
QHash<QString, QStringList> DeclarationsByName(const QString& shape, QHash<QString, QSet<QString>>* words = nullptr)
{
    QHash<QString, QStringList> out;
    for (const QString& line : shape.split(u'\n', Qt::SkipEmptyParts)) {
        const QString name = line.section(kShapeField, 1, 1);
        out[name] << line.section(kShapeField, 0, 0) + kShapeField + line.section(kShapeField, 2);
        if (words)
            for (const QString& w : line.section(kShapeField, 2).split(u' '))
                (*words)[name].insert(w);
    }
    return out;
}

bool PackageTouches(const QString& package, const QString& before, const QString& now, const ShapeTokens& t)
{
    QSet<QString> used;
    for (int i = 0; i + 2 < t.size(); ++i)
        if (EmbeddedLexer::IsName(t[i]) && t[i].text == package && EmbeddedLexer::IsPunctAt(t, i + 1, ".") && EmbeddedLexer::IsName(t[i + 2]))
            used.insert(t[i + 2].text);
    // A use this cannot see through (a whole package named, say) counts as a use of all.
    if (used.isEmpty())
        return true;
    QHash<QString, QSet<QString>> words;
    const QHash<QString, QStringList> old = DeclarationsByName(before, &words);
    const QHash<QString, QStringList> fresh = DeclarationsByName(now, &words);
    // What a used declaration names of its package (a record type of a parameter) is used too.
    QStringList pending = used.values();
    while (!pending.isEmpty()) {
        for (const QString& w : words.value(pending.takeLast()))
            if ((old.contains(w) || fresh.contains(w)) && !used.contains(w)) {
                used.insert(w);
                pending << w;
            }
    }
    for (const QString& name : used)
        if (old.value(name) != fresh.value(name))
            return true;
    return false;
}

bool TableTouches(const QString& table, const QString& before, const QString& now, const ShapeTokens& t)
{
    QHash<QString, QString> old, fresh;
    for (const QString& c : before.split(u'\n', Qt::SkipEmptyParts))
        old.insert(c.section(kShapeField, 0, 0), c);
    for (const QString& c : now.split(u'\n', Qt::SkipEmptyParts))
        fresh.insert(c.section(kShapeField, 0, 0), c);
    QSet<QString> changed;
    for (auto it = old.cbegin(); it != old.cend(); ++it)
        if (fresh.value(it.key()) != it.value())
            changed.insert(it.key());
    for (auto it = fresh.cbegin(); it != fresh.cend(); ++it)
        if (!old.contains(it.key()))
            changed.insert(it.key());
    if (changed.isEmpty())
        return false;
    // A column the unit names (or a new one named like something it names: its names may
    // resolve otherwise now).
    for (const EmbeddedLexer::Token& k : t)
        if (EmbeddedLexer::IsName(k) && changed.contains(k.text))
            return true;
    // A statement of the table that reads or writes every column.
    for (int s = 0; s < t.size();) {
        int e = s;
        bool names = false;
        while (e < t.size() && !EmbeddedLexer::IsPunctAt(t, e, ";")) {
            names = names || (EmbeddedLexer::IsName(t[e]) && t[e].text == table);
            ++e;
        }
        for (int i = s; names && i < e; ++i) {
            if (EmbeddedLexer::IsName(t[i]) && t[i].text == table && EmbeddedLexer::IsPunctAt(t, i + 1, "%")
                && EmbeddedLexer::IsWordAt(t, i + 2, "ROWTYPE"))
                return true;
            if (EmbeddedLexer::IsPunctAt(t, i, "*") && (AnyWordAt(t, i - 1, {"SELECT", "DISTINCT", "UNIQUE", "ALL"}) || EmbeddedLexer::IsPunctAt(t, i - 1, ".")))
                return true;
            if (EmbeddedLexer::IsWordAt(t, i, "SET") && EmbeddedLexer::IsWordAt(t, i + 1, "ROW") && EmbeddedLexer::IsPunctAt(t, i + 2, "="))
                return true;
            if (EmbeddedLexer::IsWordAt(t, i, "INSERT")) {
                for (int j = i + 1; j < e; ++j) {
                    if (AnyWordAt(t, j, {"VALUES", "SELECT", "WITH"}))
                        return true;
                    if (EmbeddedLexer::IsPunctAt(t, j, "(")) {
                        if (AnyWordAt(t, j + 1, {"SELECT", "WITH"}))
                            return true;
                        break;
                    }
                    if (!EmbeddedLexer::IsName(t[j]) && !EmbeddedLexer::IsPunctAt(t, j, "."))
                        break;
                }
            }
        }
        s = e + 1;
    }
    return false;
}

} // namespace

const char* EmbeddedDependencyShapes::CatalogTables()
{
    return "CREATE TABLE IF NOT EXISTS dependency_shapes(owner TEXT, name TEXT, type TEXT, referenced_owner TEXT,"
           " referenced_name TEXT, referenced_type TEXT, shape TEXT);";
}

QString EmbeddedDependencyShapes::Shape(sqlite3* db, const QString& user, const QString& owner, const QString& name, const QString& type)
{
    if (type == QLatin1String("TABLE"))
        return TableShape(db, user, owner, name);
    if (type == QLatin1String("PACKAGE")) {
        const QString text = UnitSource(db, owner, name, type);
        return text.isEmpty() ? QString() : SpecDeclarations(text).join(u'\n');
    }
    return {};
}

void EmbeddedDependencyShapes::Record(sqlite3* db, const QString& user, const QString& owner, const QString& name, const QString& type)
{
    EmbeddedSql::Run(db, QStringLiteral("DELETE FROM tvkcat.dependency_shapes WHERE owner = ?1 AND name = ?2 AND type = ?3"), {owner, name, type});
    for (const QStringList& r : EmbeddedSql::Rows(db, QStringLiteral("SELECT referenced_owner, referenced_name, referenced_type FROM tvkcat.dependencies"
                                                                     " WHERE owner = ?1 AND name = ?2 AND type = ?3"
                                                                     " AND referenced_type IN ('TABLE', 'PACKAGE')"),
                                                  {owner, name, type})) {
        const QString shape = Shape(db, user, r[0], r[1], r[2]);
        if (!shape.isEmpty())
            EmbeddedSql::Run(db, QStringLiteral("INSERT INTO tvkcat.dependency_shapes VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"),
                             {owner, name, type, r[0], r[1], r[2], shape});
    }
}

bool EmbeddedDependencyShapes::Touches(const QString& referencedName, const QString& referencedType, const QString& before,
                                       const QString& now, const QString& dependantText)
{
    const ShapeTokens t = EmbeddedLexer::Tokens(dependantText);
    return referencedType == QLatin1String("PACKAGE") ? PackageTouches(referencedName, before, now, t)
                                                      : TableTouches(referencedName, before, now, t);
}

bool EmbeddedDependencyShapes::Touched(sqlite3* db, const QString& user, const QString& owner, const QString& name, const QString& type,
                                       QStringList* touched)
{
    const QString now = Shape(db, user, owner, name, type);
    if (now.isEmpty())
        return false;
    // A header that does not compile leaves nothing of it to use.
    if (type == QLatin1String("PACKAGE")
        && EmbeddedSql::Rows(db, QStringLiteral("SELECT status FROM tvkcat.objects WHERE owner = ?1 AND name = ?2 AND type = ?3"), {owner, name, type})
                   .value(0)
                   .value(0)
               != QLatin1String("VALID"))
        return false;
    for (const QStringList& d : EmbeddedSql::Rows(
             db, QStringLiteral("SELECT d.owner, d.name, d.type, s.shape FROM tvkcat.dependencies d LEFT JOIN tvkcat.dependency_shapes s"
                                " ON s.owner = d.owner AND s.name = d.name AND s.type = d.type AND s.referenced_owner = d.referenced_owner"
                                " AND s.referenced_name = d.referenced_name AND s.referenced_type = d.referenced_type"
                                " WHERE d.referenced_owner = ?1 AND d.referenced_name = ?2 AND d.referenced_type = ?3"),
             {owner, name, type})) {
        // A package's body is compiled against all of its header.
        const bool body = d[0] == owner && d[1] == name && d[2] == type + QLatin1String(" BODY");
        const QString text = body || d[3].isNull() ? QString() : UnitSource(db, d[0], d[1], d[2]);
        if (text.isEmpty() || Touches(name, type, d[3], now, text))
            touched->push_back(d.mid(0, 3).join(kShapeField));
    }
    return true;
}
