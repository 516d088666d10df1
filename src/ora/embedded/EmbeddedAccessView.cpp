#include "ora/embedded/EmbeddedAccessView.h"

#include "ora/core/SqlQuote.h"
#include "ora/embedded/EmbeddedInstance.h"
#include "ora/embedded/EmbeddedSql.h"
#include "ora/embedded/EmbeddedTableLocks.h"
#include "ora/embedded/EmbeddedTempTable.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QVariant>

namespace {

struct AccessToken {
    QString text;  // a name chain's parts joined by '.', or one character
    QStringList parts;
    bool name = false;
    bool keyword = false; // an unquoted one-part name
};

QVector<AccessToken> AccessTokens(const QString& sql)
{
    // Literals and comments are skipped; a qualified name is one token.
    static const QRegularExpression token(QStringLiteral(
        "('(?:[^']|'')*')|(--[^\\n]*)|(/\\*.*?\\*/)|"
        "((?:\"[^\"]+\"|[A-Za-z_][\\w$#]*)(?:\\s*\\.\\s*(?:\"[^\"]+\"|[A-Za-z_][\\w$#]*))*)|(\\S)"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression dot(QStringLiteral("\\s*\\.\\s*"));
    QVector<AccessToken> out;
    auto it = token.globalMatch(sql);
    while (it.hasNext()) {
        const auto m = it.next();
        if (m.capturedLength(1) || m.capturedLength(2) || m.capturedLength(3)) {
            out << AccessToken{QStringLiteral("'"), {}, false, false};
            continue;
        }
        AccessToken t;
        t.text = m.captured(0);
        t.name = m.capturedLength(4) > 0;
        if (t.name) {
            for (const QString& p : t.text.split(dot))
                t.parts << (p.startsWith(QLatin1Char('"')) ? p.mid(1, p.size() - 2) : p.toUpper());
            t.keyword = t.parts.size() == 1 && !t.text.startsWith(QLatin1Char('"'));
        }
        out << t;
    }
    return out;
}

bool Word(const AccessToken& t, const char* w)
{
    return t.keyword && t.parts[0] == QLatin1String(w);
}

// The words after which the next name is an object the statement reads or writes.
bool ObjectFollows(const AccessToken& t)
{
    static const QSet<QString> words{QStringLiteral("FROM"), QStringLiteral("JOIN"), QStringLiteral("INTO"),
                                     QStringLiteral("UPDATE"), QStringLiteral("TABLE"), QStringLiteral("USING")};
    return t.keyword && words.contains(t.parts[0]);
}

// Words of the language, never an object's name where they stand unquoted.
bool Reserved(const AccessToken& t)
{
    static const QSet<QString> words{
        QStringLiteral("IN"),     QStringLiteral("VALUES"),   QStringLiteral("EXISTS"), QStringLiteral("AND"),
        QStringLiteral("OR"),     QStringLiteral("NOT"),      QStringLiteral("AS"),     QStringLiteral("ON"),
        QStringLiteral("WHEN"),   QStringLiteral("THEN"),     QStringLiteral("ELSE"),   QStringLiteral("OVER"),
        QStringLiteral("IS"),     QStringLiteral("ANY"),      QStringLiteral("ALL"),    QStringLiteral("SOME"),
        QStringLiteral("TABLE"),  QStringLiteral("NULL"),     QStringLiteral("END"),    QStringLiteral("COMMIT"),
        QStringLiteral("ROLLBACK"), QStringLiteral("RETURN"), QStringLiteral("EXIT"),   QStringLiteral("CONTINUE"),
        QStringLiteral("RAISE"),  QStringLiteral("BEGIN"),    QStringLiteral("IF"),     QStringLiteral("LOOP"),
        QStringLiteral("WHILE"),  QStringLiteral("FOR"),      QStringLiteral("SELECT"), QStringLiteral("WHERE")};
    return t.keyword && words.contains(t.parts[0]);
}

// The words that end a FROM list.
bool EndsFromList(const AccessToken& t)
{
    static const QSet<QString> words{QStringLiteral("WHERE"),   QStringLiteral("GROUP"),    QStringLiteral("ORDER"),
                                     QStringLiteral("HAVING"),  QStringLiteral("CONNECT"),  QStringLiteral("START"),
                                     QStringLiteral("UNION"),   QStringLiteral("INTERSECT"), QStringLiteral("MINUS"),
                                     QStringLiteral("FETCH"),   QStringLiteral("FOR"),      QStringLiteral("SET"),
                                     QStringLiteral("VALUES"),  QStringLiteral("ON"),       QStringLiteral("RETURNING"),
                                     QStringLiteral("SELECT"),  QStringLiteral("WHEN"),     QStringLiteral("MODEL")};
    return t.keyword && words.contains(t.parts[0]);
}

// The types V$ACCESS lists: what a statement names, not the parts that come with it.
const char* kAccessTypes = "('TABLE', 'VIEW', 'SYNONYM', 'SEQUENCE', 'PROCEDURE', 'FUNCTION', 'PACKAGE', 'TYPE',"
                           " 'MATERIALIZED VIEW')";

} // namespace

QString EmbeddedAccessView::Statement()
{
    return QStringLiteral("CREATE TEMP TABLE \"V$ACCESS\" (SID NUMBER, OWNER VARCHAR2(128), OBJECT VARCHAR2(1000),"
                          " TYPE VARCHAR2(24), CON_ID NUMBER)");
}

bool EmbeddedAccessView::Reads(const QString& upper)
{
    return upper.contains(QLatin1String("V$ACCESS"));
}

QVector<EmbeddedAccessView::Name> EmbeddedAccessView::Names(const QString& sql)
{
    const QVector<AccessToken> toks = AccessTokens(sql);
    QVector<Name> out;
    const auto add = [&](const QStringList& parts) {
        const Name n{parts};
        if (!out.contains(n))
            out << n;
    };
    // The depths at which a FROM list is open.
    QVector<int> fromAt;
    int depth = 0;
    for (int i = 0; i < toks.size(); ++i) {
        const AccessToken& t = toks[i];
        if (t.text == QLatin1String("(")) {
            ++depth;
            continue;
        }
        if (t.text == QLatin1String(")")) {
            while (!fromAt.isEmpty() && fromAt.last() >= depth)
                fromAt.removeLast();
            --depth;
            continue;
        }
        if (!t.name)
            continue;
        if (Word(t, "FROM") || Word(t, "JOIN"))
            if (fromAt.isEmpty() || fromAt.last() != depth)
                fromAt << depth;
        if (EndsFromList(t) && !fromAt.isEmpty() && fromAt.last() == depth)
            fromAt.removeLast();
        const AccessToken* prev = i > 0 ? &toks[i - 1] : nullptr;
        const AccessToken* next = i + 1 < toks.size() ? &toks[i + 1] : nullptr;
        if (Reserved(t))
            continue;
        const bool afterWord = prev && ObjectFollows(*prev);
        const bool inList = prev && prev->text == QLatin1String(",") && !fromAt.isEmpty() && fromAt.last() == depth;
        const bool called = next && next->text == QLatin1String("(");
        // A call standing as a PL/SQL statement of its own: "BEGIN p; END;", "THEN pkg.p;".
        const bool statement = prev && next && next->text == QLatin1String(";")
                               && (prev->text == QLatin1String(";") || Word(*prev, "BEGIN") || Word(*prev, "THEN")
                                   || Word(*prev, "ELSE") || Word(*prev, "LOOP"));
        const bool sequence = t.parts.size() >= 2
                              && (t.parts.last() == QLatin1String("NEXTVAL") || t.parts.last() == QLatin1String("CURRVAL"));
        if (sequence)
            add(t.parts.mid(0, t.parts.size() - 1));
        else if (afterWord || inList || called || statement)
            add(t.parts);
    }
    return out;
}

void EmbeddedAccessView::Refresh(sqlite3* db)
{
    const QMap<int, EmbeddedInstance::SessionInfo> sessions = EmbeddedInstance::Get().AllSessions();
    // Every name looked up once, in the dictionary's objects and synonyms.
    struct Want {
        int sid;
        QString user;
        QStringList parts;
    };
    QVector<Want> wants;
    QSet<QString> names;
    for (const EmbeddedInstance::SessionInfo& s : sessions) {
        if (s.killed)
            continue;
        QVector<Name> named;
        for (const QString& text : {s.sqlText, s.prevSqlText})
            if (!text.isEmpty())
                for (const Name& n : Names(text))
                    if (!named.contains(n))
                        named << n;
        for (const QString& e : s.writeTables) {
            const Name n{{EmbeddedTableLocks::Owner(e), EmbeddedTableLocks::Table(e)}};
            if (!named.contains(n))
                named << n;
        }
        for (const Name& n : named) {
            wants.append({s.sid, s.user, n.parts});
            for (const QString& p : n.parts)
                names.insert(p);
        }
    }
    // owner + '.' + name -> types; synonyms -> their object
    QMap<QString, QStringList> objects;
    QMap<QString, QStringList> synonyms;
    const auto in = [](const QSet<QString>& names) {
        QStringList quoted;
        for (const QString& n : names)
            quoted << SqlQuote::Literal(n);
        return quoted.join(QLatin1Char(','));
    };
    const auto lookUp = [&](const QSet<QString>& names) {
        if (names.isEmpty())
            return;
        for (const QStringList& r : EmbeddedSql::Rows(db, QStringLiteral("SELECT OWNER, OBJECT_NAME, OBJECT_TYPE FROM \"ALL_OBJECTS\""
                                                                     " WHERE OBJECT_NAME IN (%1) AND SUBOBJECT_NAME IS NULL"
                                                                     " AND OBJECT_TYPE IN %2").arg(in(names), QLatin1String(kAccessTypes))))
            objects[r[0] + QLatin1Char('.') + r[1]] << r[2];
    };
    lookUp(names);
    if (!names.isEmpty()) {
        QSet<QString> targets;
        for (const QStringList& r : EmbeddedSql::Rows(db, QStringLiteral("SELECT OWNER, SYNONYM_NAME, TABLE_OWNER, TABLE_NAME"
                                                                     " FROM \"ALL_SYNONYMS\" WHERE SYNONYM_NAME IN (%1)").arg(in(names)))) {
            synonyms.insert(r[0] + QLatin1Char('.') + r[1], {r[2], r[3]});
            if (!names.contains(r[3]))
                targets.insert(r[3]);
        }
        lookUp(targets);
    }
    QVector<QVector<QVariant>> rows;
    QSet<QString> listed;
    const auto put = [&](int sid, const QString& owner, const QString& name) {
        for (const QString& type : objects.value(owner + QLatin1Char('.') + name)) {
            const QString key = QStringLiteral("%1.%2.%3.%4").arg(sid).arg(owner, name, type);
            if (!listed.contains(key)) {
                listed.insert(key);
                rows.append({sid, owner, name, type, 0});
            }
        }
    };
    const auto list = [&](int sid, const QString& owner, const QString& name) {
        const QString key = owner + QLatin1Char('.') + name;
        if (!objects.contains(key))
            return false;
        put(sid, owner, name);
        // A synonym's object is in use through it.
        const QStringList target = synonyms.value(key);
        if (!target.isEmpty())
            put(sid, target[0], target[1]);
        return true;
    };
    for (const Want& w : wants) {
        const QStringList& p = w.parts;
        // owner.object, else the user's object (and its member), else a public synonym.
        if (p.size() >= 2 && list(w.sid, p[0], p[1]))
            continue;
        if (!list(w.sid, w.user, p[0]))
            list(w.sid, QStringLiteral("PUBLIC"), p[0]);
    }
    EmbeddedTempTable::Fill(db, QStringLiteral("V$ACCESS"), rows);
}
