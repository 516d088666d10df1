#include "ora/embedded/EmbeddedCursorExpression.h"

#include "ora/core/OraError.h"
#include "ora/core/SqlQuote.h"
#include "ora/embedded/EmbeddedCursor.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <sqlite3.h>

#include <functional>

namespace cursor_expression {
using Tree = EmbeddedSqlTree;
using Expr = EmbeddedSqlTree::Expr;
using K = EmbeddedSqlTree::Expr::Kind;

// What the value's text starts with: no text a user keeps does.
constexpr char kMark = '\x1e';
// The value names a statement the engine runs as it stands, so only one this process made may
// be opened: it carries a digest keyed by a secret of the process, which a text made by hand
// cannot.
constexpr int kSealLength = 64; // SHA-256 in hexadecimal

const QByteArray& SealKey()
{
    static const QByteArray key = [] {
        QByteArray k(32, Qt::Uninitialized);
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(k.data()), int(k.size() / sizeof(quint32)));
        return k;
    }();
    return key;
}

QByteArray Seal(const QByteArray& payload)
{
    return QMessageAuthenticationCode::hash(payload, SealKey(), QCryptographicHash::Sha256).toHex();
}

void CursorWalkQuery(Tree::Query& q, const std::function<void(Expr&)>& visit);

void CursorWalkExpr(Expr& e, const std::function<void(Expr&)>& visit)
{
    visit(e);
    for (const auto& a : e.args)
        if (a)
            CursorWalkExpr(*a, visit);
    for (const auto& a : e.partition)
        if (a)
            CursorWalkExpr(*a, visit);
    for (auto* orders : {&e.overOrder, &e.withinOrder})
        for (const auto& o : *orders)
            if (o.expr)
                CursorWalkExpr(*o.expr, visit);
    if (e.query)
        CursorWalkQuery(*e.query, visit);
}

void CursorWalkFrom(Tree::From& f, const std::function<void(Expr&)>& visit)
{
    if (f.query)
        CursorWalkQuery(*f.query, visit);
    for (Tree::From* side : {f.left.get(), f.right.get()})
        if (side)
            CursorWalkFrom(*side, visit);
    for (Expr* e : {f.on.get(), f.collection.get()})
        if (e)
            CursorWalkExpr(*e, visit);
}

void CursorWalkQuery(Tree::Query& q, const std::function<void(Expr&)>& visit)
{
    for (auto& c : q.with)
        if (c.query)
            CursorWalkQuery(*c.query, visit);
    for (Tree::Query* side : {q.left.get(), q.right.get()})
        if (side)
            CursorWalkQuery(*side, visit);
    for (auto& it : q.items)
        if (it.expr)
            CursorWalkExpr(*it.expr, visit);
    for (auto& f : q.from)
        CursorWalkFrom(*f, visit);
    for (Expr* e : {q.where.get(), q.having.get(), q.startWith.get(), q.connectBy.get(), q.offset.get(), q.fetch.get()})
        if (e)
            CursorWalkExpr(*e, visit);
    for (auto& g : q.groupBy)
        CursorWalkExpr(*g, visit);
    for (auto& o : q.orderBy)
        CursorWalkExpr(*o.expr, visit);
}

Tree::ExprPtr CursorLiteral(const QString& s, const Expr& at)
{
    auto e = std::make_shared<Expr>();
    e->kind = K::String;
    e->text = SqlQuote::Literal(s);
    e->type = Tree::Type::Text;
    e->pos = at.pos;
    e->end = at.end;
    return e;
}

QString CursorFamily(Tree::Type t)
{
    switch (t) {
    case Tree::Type::Text:
        return QStringLiteral("VARCHAR2");
    case Tree::Type::Null:
    case Tree::Type::Unknown:
        return QString();
    default:
        return Tree::TypeName(t);
    }
}

QJsonObject CursorDocument(sqlite3_value* v)
{
    if (!EmbeddedCursorExpression::Holds(v))
        return {};
    const QByteArray text(reinterpret_cast<const char*>(sqlite3_value_text(v)) + 1, sqlite3_value_bytes(v) - 1);
    const QByteArray payload = text.mid(kSealLength);
    if (text.left(kSealLength) != Seal(payload))
        return {};
    return QJsonDocument::fromJson(payload).object();
}

// tvk_cursor_open(sql, the query as written, declared types, name, value, ...)
void CursorOpenFunction(sqlite3_context* c, int n, sqlite3_value** a)
{
    QJsonObject o;
    o.insert(QStringLiteral("sql"), QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(a[0]))));
    o.insert(QStringLiteral("text"), QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(a[1]))));
    o.insert(QStringLiteral("types"), QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(sqlite3_value_text(a[2])))).array());
    QJsonArray binds;
    for (int i = 3; i + 1 < n; i += 2) {
        QJsonArray b{QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(a[i])))};
        sqlite3_value* v = a[i + 1];
        switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            b << QStringLiteral("i") << QString::number(sqlite3_value_int64(v));
            break;
        case SQLITE_FLOAT:
            b << QStringLiteral("r") << sqlite3_value_double(v);
            break;
        case SQLITE_BLOB:
            b << QStringLiteral("b")
              << QString::fromLatin1(QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)).toHex());
            break;
        case SQLITE_TEXT:
            b << QStringLiteral("t") << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
            break;
        default:
            b << QStringLiteral("n");
            break;
        }
        binds << b;
    }
    o.insert(QStringLiteral("binds"), binds);
    const QByteArray payload = QJsonDocument(o).toJson(QJsonDocument::Compact);
    const QByteArray text = kMark + Seal(payload) + payload;
    sqlite3_result_text(c, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}
} // namespace cursor_expression

bool EmbeddedCursorExpression::Holds(sqlite3_value* v)
{
    using namespace cursor_expression;
    return sqlite3_value_type(v) == SQLITE_TEXT && sqlite3_value_bytes(v) > 1
           && reinterpret_cast<const char*>(sqlite3_value_text(v))[0] == kMark;
}

bool EmbeddedCursorExpression::Decode(sqlite3_value* v, QString* sql, QString* written, QStringList* declared)
{
    using namespace cursor_expression;
    const QJsonObject o = CursorDocument(v);
    if (o.isEmpty())
        return false;
    *sql = o.value(QStringLiteral("sql")).toString();
    *written = o.value(QStringLiteral("text")).toString();
    declared->clear();
    for (const QJsonValue& t : o.value(QStringLiteral("types")).toArray())
        *declared << t.toString();
    return true;
}

void EmbeddedCursorExpression::BindParameters(sqlite3_stmt* st, sqlite3_value* v)
{
    using namespace cursor_expression;
    for (const QJsonValue& item : CursorDocument(v).value(QStringLiteral("binds")).toArray()) {
        const QJsonArray b = item.toArray();
        const int at = sqlite3_bind_parameter_index(st, (u':' + b.at(0).toString()).toUtf8().constData());
        if (at <= 0)
            continue;
        const QString kind = b.at(1).toString();
        if (kind == QLatin1String("i")) {
            sqlite3_bind_int64(st, at, b.at(2).toString().toLongLong());
        } else if (kind == QLatin1String("r")) {
            sqlite3_bind_double(st, at, b.at(2).toDouble());
        } else if (kind == QLatin1String("b")) {
            const QByteArray bytes = QByteArray::fromHex(b.at(2).toString().toLatin1());
            sqlite3_bind_blob(st, at, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        } else if (kind == QLatin1String("t")) {
            const QByteArray text = b.at(2).toString().toUtf8();
            sqlite3_bind_text(st, at, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_null(st, at);
        }
    }
}

QString EmbeddedCursorExpression::RowsText(sqlite3* db, sqlite3_value* v)
{
    QString sql, written;
    QStringList declared;
    if (!Decode(v, &sql, &written, &declared))
        return QString();
    const auto fail = [db](int) {
        const QString m = QString::fromUtf8(sqlite3_errmsg(db));
        static const QRegularExpression ora(QStringLiteral("^ORA-(\\d{5}): (.*)$"), QRegularExpression::DotMatchesEverythingOption);
        const auto match = ora.match(m);
        if (match.hasMatch())
            throw OraError::Server(match.captured(1).toInt(), match.captured(2));
        throw OraError::Server(604, QStringLiteral("error occurred at recursive SQL level 1"));
    };
    sqlite3_stmt* st = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        fail(0);
    }
    BindParameters(st, v);
    EmbeddedCursor rows(st, fail, -1, QString());
    rows.Declare(declared);
    QVector<QVector<OraValue>> fetched;
    while (rows.Fetch(100, fetched)) {
    }
    QStringList lines;
    for (const QVector<OraValue>& row : std::as_const(fetched)) {
        QStringList cells;
        for (const OraValue& cell : row)
            cells << cell.ToString();
        lines << cells.join(u'\t');
    }
    return lines.join(QStringLiteral("\r\n"));
}

void EmbeddedCursorExpression::Register(sqlite3* db)
{
    using namespace cursor_expression;
    sqlite3_create_function_v2(db, "tvk_cursor_open", -1, SQLITE_UTF8, nullptr, CursorOpenFunction, nullptr, nullptr, nullptr);
}

void EmbeddedCursorExpression::Bind(EmbeddedSqlBinder& binder, EmbeddedSqlTree::Expr& e, EmbeddedSqlBinder::Scope& scope)
{
    using namespace cursor_expression;
    using C = EmbeddedSqlBinder::Scope::Clause;
    if (scope.clause == C::Where || scope.clause == C::GroupBy || scope.clause == C::On || scope.clause == C::OrderBy)
        throw OraError::Server(22902, QStringLiteral("CURSOR expression not allowed"), e.pos);
    // Bound before (the select list is bound again for its columns): its parameters stand.
    if (e.declared == Declared()) {
        for (const auto& a : std::as_const(e.args))
            binder.BindExpr(*a, scope);
        return;
    }
    QSet<const void*> outer;
    for (const EmbeddedSqlBinder::Scope* s = &scope; s; s = s->outer)
        outer.insert(s);
    binder.BindQuery(*e.query, &scope, true);
    // The outer rows' columns the query reads, and the statement's binds, become parameters of
    // the query's own statement, each passed on with its name.
    e.args.clear();
    QSet<QString> binds;
    int n = 0;
    CursorWalkQuery(*e.query, [&](Expr& x) {
        if (x.kind == K::Name && x.scope && outer.contains(x.scope)) {
            const QString name = QStringLiteral("TVK_OUTER%1").arg(++n);
            e.args << CursorLiteral(name, x) << std::make_shared<Expr>(x);
            x.kind = K::Bind;
            x.text = name;
            x.parts.clear();
            x.quoted.clear();
            x.scope = nullptr;
            x.source = -1;
        } else if (x.kind == K::Bind && !x.text.startsWith(QLatin1String("TVK_OUTER")) && !binds.contains(x.text)) {
            binds.insert(x.text);
            e.args << CursorLiteral(x.text, x) << std::make_shared<Expr>(x);
        }
    });
    e.argc = int(e.args.size());
    e.type = Tree::Type::Unknown;
    e.declared = Declared();
}

void EmbeddedCursorExpression::Emit(EmbeddedSqlEmitter& em, const EmbeddedSqlTree::Expr& e)
{
    using namespace cursor_expression;
    // The query is written where it stands, then taken out as the text of its own statement.
    const qsizetype at = em.m_size, marked = em.m_marked;
    const QPair<int, int> last = marked ? em.m_mark[marked - 1] : QPair<int, int>();
    em.QueryText(*e.query);
    const QString inner(reinterpret_cast<const QChar*>(em.m_out + at), em.m_size - at);
    em.m_size = at;
    em.m_marked = marked;
    if (marked)
        em.m_mark[marked - 1] = last;
    QJsonArray types;
    for (int i = 0; i < e.query->columnTypes.size(); ++i) {
        const QString d = e.query->columnDeclared.value(i);
        types << (d.isEmpty() ? CursorFamily(e.query->columnTypes[i]) : d);
    }
    const QString written = em.m_input.mid(e.query->pos, e.query->end - e.query->pos);
    em.Put(QStringLiteral("tvk_cursor_open(%1, %2, %3")
               .arg(SqlQuote::Literal(inner), SqlQuote::Literal(written), SqlQuote::Literal(QString::fromUtf8(QJsonDocument(types).toJson(QJsonDocument::Compact)))));
    for (const auto& a : e.args) {
        em.Put(QStringLiteral(", "));
        em.Expression(*a);
    }
    em.Put(QStringLiteral(")"));
}
