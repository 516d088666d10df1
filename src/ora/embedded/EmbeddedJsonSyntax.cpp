#include "ora/embedded/EmbeddedJsonSyntax.h"

#include "ora/core/OraError.h"
#include "ora/embedded/EmbeddedJsonPath.h"
#include "ora/embedded/EmbeddedWordSet.h"

#include <QRegularExpression>

namespace {
namespace jsonsyntax {
QString Unquoted(const QString& literal)
{
    if (literal.size() >= 2 && literal.startsWith(QLatin1Char('\'')) && literal.endsWith(QLatin1Char('\'')))
        return literal.mid(1, literal.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
    return literal;
}
} // namespace jsonsyntax
} // namespace

bool EmbeddedJsonSyntax::Handles(const QString& name)
{
    static const EmbeddedWordSet names{"JSON_VALUE", "JSON_QUERY", "JSON_EXISTS", "JSON_OBJECT", "JSON_ARRAY", "JSON_ARRAYAGG", "JSON_OBJECTAGG"};
    return names.contains(name);
}

bool EmbeddedJsonSyntax::Unbuilt(const QString& name)
{
    static const EmbeddedWordSet names{"JSON_SERIALIZE", "JSON_MERGEPATCH", "JSON_TEXTCONTAINS"};
    return names.contains(name);
}

void EmbeddedJsonSyntax::Unimplemented(const QString& what)
{
    throw OraError::Server(3001, QStringLiteral("unimplemented feature (%1 in the demo instance)").arg(what), parser.Pos());
}

EmbeddedSqlTree::ExprPtr EmbeddedJsonSyntax::Text(const QString& value)
{
    auto e = parser.Make(Expr::Kind::String, parser.Pos());
    e->text = QLatin1Char('\'') + QString(value).replace(QLatin1String("'"), QLatin1String("''")) + QLatin1Char('\'');
    e->end = e->pos;
    return e;
}

bool EmbeddedJsonSyntax::FormatJson()
{
    if (!parser.IsWord("FORMAT"))
        return false;
    ++parser.m_at;
    if (!parser.TakeWord("JSON"))
        parser.Fail(2000, "missing JSON keyword");
    return true;
}

void EmbeddedJsonSyntax::DocumentAndPath(Expr& f)
{
    f.args = {parser.Expression()};
    FormatJson();
    parser.ExpectPunct(",", 907, "missing right parenthesis");
    if (parser.Peek().kind != EmbeddedLexer::Kind::String)
        throw OraError::Server(40454, QStringLiteral("path expression not a literal"), parser.Pos());
    const QString path = jsonsyntax::Unquoted(parser.Peek().text);
    (void)EmbeddedJsonPath{path}; // refused now, as the server refuses it before any row
    f.args << Text(path);
    ++parser.m_at;
}

QString EmbeddedJsonSyntax::Returning(const QString& fallback)
{
    if (!parser.TakeWord("RETURNING"))
        return fallback;
    if (parser.Peek().kind != EmbeddedLexer::Kind::Word)
        parser.Fail(902, "invalid datatype");
    QString type = parser.Peek().text;
    ++parser.m_at;
    if (parser.TakePunct("(")) {
        if (parser.Peek().kind != EmbeddedLexer::Kind::Number)
            parser.Fail(910, "specified length too long for its datatype");
        type += QLatin1Char('(') + parser.Peek().text + QLatin1Char(')');
        ++parser.m_at;
        if (!parser.TakeWord("BYTE"))
            parser.TakeWord("CHAR");
        parser.ExpectPunct(")", 907, "missing right parenthesis");
    }
    return type;
}

QString EmbeddedJsonSyntax::Behaviour(QString& mode, ExprPtr& value, bool emptyAllowed, bool truthAllowed)
{
    const int at = parser.m_at;
    QString word;
    if (parser.IsWord("ERROR") || parser.IsWord("NULL") || (truthAllowed && (parser.IsWord("TRUE") || parser.IsWord("FALSE")))) {
        word = parser.Peek().text;
        ++parser.m_at;
    } else if (emptyAllowed && parser.IsWord("EMPTY")) {
        ++parser.m_at;
        word = parser.TakeWord("OBJECT") ? QStringLiteral("EMPTYOBJECT") : (parser.TakeWord("ARRAY"), QStringLiteral("EMPTY"));
    } else if (!emptyAllowed && !truthAllowed && parser.IsWord("DEFAULT")) {
        ++parser.m_at;
        word = QStringLiteral("DEFAULT");
        value = parser.Expression();
    } else {
        return QString();
    }
    if (!parser.TakeWord("ON")) {
        parser.m_at = at;
        return QString();
    }
    if (!parser.IsWord("ERROR") && !parser.IsWord("EMPTY"))
        parser.Fail(2000, "missing ERROR keyword");
    const QString on = parser.Peek().text;
    ++parser.m_at;
    mode = word;
    return on;
}

// The ON ERROR and ON EMPTY clauses, each once, in either order.
void EmbeddedJsonSyntax::Behaviours(QString& onError, ExprPtr& errorValue, QString& onEmpty, ExprPtr& emptyValue, bool emptyAllowed)
{
    bool error = false, empty = false;
    while (true) {
        QString mode;
        ExprPtr value;
        const QString on = Behaviour(mode, value, emptyAllowed, false);
        if (on.isEmpty())
            return;
        bool& seen = on == QLatin1String("ERROR") ? error : empty;
        if (seen)
            parser.Fail(907, "missing right parenthesis");
        seen = true;
        (on == QLatin1String("ERROR") ? onError : onEmpty) = mode;
        (on == QLatin1String("ERROR") ? errorValue : emptyValue) = value;
    }
}

EmbeddedSqlTree::ExprPtr EmbeddedJsonSyntax::Call(ExprPtr f)
{
    const QString fn = f->text;
    if (fn == QLatin1String("JSON_VALUE"))
        Value(*f);
    else if (fn == QLatin1String("JSON_QUERY"))
        Query(*f);
    else if (fn == QLatin1String("JSON_EXISTS"))
        Exists(*f);
    else if (fn == QLatin1String("JSON_ARRAYAGG") || fn == QLatin1String("JSON_OBJECTAGG"))
        Aggregate(*f, fn == QLatin1String("JSON_OBJECTAGG"));
    else
        Generate(*f, fn == QLatin1String("JSON_OBJECT"));
    parser.ExpectPunct(")", 907, "missing right parenthesis");
    f->argc = f->args.size();
    f->end = parser.EndPos();
    return f;
}

// tvk_json_value(document, path, type, on error, its default, on empty, its default)
void EmbeddedJsonSyntax::Value(Expr& f)
{
    DocumentAndPath(f);
    const QString type = Returning(QStringLiteral("VARCHAR2(4000)"));
    static const QRegularExpression kinds(QStringLiteral("^(VARCHAR2(\\(\\d+\\))?|NUMBER)$"));
    if (!kinds.match(type).hasMatch())
        Unimplemented(QStringLiteral("JSON_VALUE RETURNING %1").arg(type));
    QString onError = QStringLiteral("NULL"), onEmpty;
    ExprPtr errorValue, emptyValue;
    Behaviours(onError, errorValue, onEmpty, emptyValue, false);
    f.text = QStringLiteral("TVK_JSON_VALUE");
    f.declared = type;
    f.args << Text(type) << Text(onError) << (errorValue ? errorValue : Text(QString())) << Text(onEmpty)
           << (emptyValue ? emptyValue : Text(QString()));
}

// tvk_json_query(document, path, type, wrapper, on error, on empty)
void EmbeddedJsonSyntax::Query(Expr& f)
{
    DocumentAndPath(f);
    const QString type = Returning(QStringLiteral("VARCHAR2(4000)"));
    static const QRegularExpression kinds(QStringLiteral("^VARCHAR2(\\(\\d+\\))?$"));
    if (!kinds.match(type).hasMatch())
        Unimplemented(QStringLiteral("JSON_QUERY RETURNING %1").arg(type));
    if (parser.IsWord("PRETTY") || parser.IsWord("ASCII"))
        Unimplemented(QStringLiteral("JSON_QUERY %1").arg(parser.Peek().text));
    QString wrapper;
    if (parser.TakeWord("WITHOUT")) {
        parser.TakeWord("ARRAY");
        if (!parser.TakeWord("WRAPPER"))
            parser.Fail(2000, "missing WRAPPER keyword");
    } else if (parser.IsWord("WITH") && !parser.IsWord("UNIQUE", 1)) {
        ++parser.m_at;
        wrapper = parser.TakeWord("CONDITIONAL") ? QStringLiteral("C") : (parser.TakeWord("UNCONDITIONAL"), QStringLiteral("U"));
        parser.TakeWord("ARRAY");
        if (!parser.TakeWord("WRAPPER"))
            parser.Fail(2000, "missing WRAPPER keyword");
    }
    QString onError = QStringLiteral("NULL"), onEmpty;
    ExprPtr unused, unusedToo;
    Behaviours(onError, unused, onEmpty, unusedToo, true);
    f.text = QStringLiteral("TVK_JSON_QUERY");
    f.declared = type;
    f.args << Text(type) << Text(wrapper) << Text(onError) << Text(onEmpty);
}

// tvk_json_exists(document, path, on error)
void EmbeddedJsonSyntax::Exists(Expr& f)
{
    DocumentAndPath(f);
    if (parser.IsWord("PASSING"))
        Unimplemented(QStringLiteral("JSON_EXISTS PASSING"));
    QString onError = QStringLiteral("FALSE");
    ExprPtr unused;
    QString mode;
    const int at = parser.m_at;
    if (Behaviour(mode, unused, false, true) == QLatin1String("ERROR"))
        onError = mode;
    else
        parser.m_at = at;
    f.text = QStringLiteral("TVK_JSON_EXISTS");
    f.args << Text(onError);
}

// tvk_json_object(absent on null, key, value, whether the value is JSON, ...) and
// tvk_json_array(absent on null, value, whether it is JSON, ...)
void EmbeddedJsonSyntax::Generate(Expr& f, bool object)
{
    QVector<ExprPtr> items;
    static const EmbeddedWordSet made{"TVK_JSON_OBJECT", "TVK_JSON_ARRAY", "TVK_JSON_QUERY", "TVK_JSON_WRAP"};
    const auto value = [&] {
        ExprPtr v = parser.Expression();
        const bool json = FormatJson() || (v->kind == Expr::Kind::Function && made.contains(v->text));
        items << v << Text(json ? QStringLiteral("J") : QString());
    };
    const auto ending = [&] {
        return parser.IsPunct(")") || ((parser.IsWord("NULL") || parser.IsWord("ABSENT")) && parser.IsWord("ON", 1))
               || parser.IsWord("RETURNING") || parser.IsWord("STRICT") || (parser.IsWord("WITH") && parser.IsWord("UNIQUE", 1));
    };
    if (!ending()) {
        do {
            if (object) {
                if (parser.IsPunct("*", 0) || (parser.Peek().kind == EmbeddedLexer::Kind::Word && parser.IsPunct(".", 1) && parser.IsPunct("*", 2)))
                    Unimplemented(QStringLiteral("JSON_OBJECT(*)"));
                const bool keyWord = parser.IsWord("KEY") && !parser.IsWord("VALUE", 1) && !parser.IsPunct(":", 1);
                if (keyWord)
                    ++parser.m_at;
                items << parser.Expression();
                if (!parser.TakeWord("VALUE") && !parser.TakePunct(":"))
                    parser.Fail(2000, "missing VALUE keyword");
            }
            value();
        } while (parser.TakePunct(","));
    }
    QString type;
    const bool absent = NullsAndReturning(f, object, type);
    f.text = object ? QStringLiteral("TVK_JSON_OBJECT") : QStringLiteral("TVK_JSON_ARRAY");
    f.declared = type;
    f.args = QVector<ExprPtr>{Text(absent ? QStringLiteral("A") : QString())} + items;
}

bool EmbeddedJsonSyntax::NullsAndReturning(const Expr& f, bool object, QString& type)
{
    bool absent = !object;
    if ((parser.IsWord("NULL") || parser.IsWord("ABSENT")) && parser.IsWord("ON", 1)) {
        absent = parser.IsWord("ABSENT");
        parser.m_at += 2;
        if (!parser.TakeWord("NULL"))
            parser.Fail(2000, "missing NULL keyword");
    }
    type = Returning(QStringLiteral("VARCHAR2(4000)"));
    static const QRegularExpression kinds(QStringLiteral("^VARCHAR2(\\(\\d+\\))?$"));
    if (!kinds.match(type).hasMatch())
        Unimplemented(QStringLiteral("%1 RETURNING %2").arg(f.text, type));
    if (parser.IsWord("STRICT") || parser.IsWord("WITH"))
        Unimplemented(QStringLiteral("%1 %2").arg(f.text, parser.Peek().text));
    return absent;
}

// The aggregates are LISTAGG's of each row's member, wrapped:
// tvk_json_wrap(LISTAGG(tvk_json_member(value, is JSON, absent on null), ',') WITHIN GROUP (ORDER BY ...), '[')
// and for objects tvk_json_pair(key, value, is JSON, absent on null) inside '{'.
void EmbeddedJsonSyntax::Aggregate(Expr& f, bool object)
{
    auto member = parser.Make(Expr::Kind::Function, parser.Pos());
    member->text = object ? QStringLiteral("TVK_JSON_PAIR") : QStringLiteral("TVK_JSON_MEMBER");
    if (object) {
        if (parser.IsWord("KEY") && !parser.IsWord("VALUE", 1))
            ++parser.m_at;
        member->args << parser.Expression();
        if (!parser.TakeWord("VALUE") && !parser.TakePunct(":"))
            parser.Fail(2000, "missing VALUE keyword");
    }
    member->args << parser.Expression();
    member->args << Text(FormatJson() ? QStringLiteral("J") : QString());
    auto agg = parser.Make(Expr::Kind::Function, f.pos);
    agg->text = QStringLiteral("LISTAGG");
    if (!object && parser.IsWord("ORDER"))
        parser.OrderBy(agg->withinOrder);
    // JSON_OBJECTAGG keeps NULLs unless told, JSON_ARRAYAGG leaves them out.
    QString type;
    const bool absent = NullsAndReturning(f, object, type);
    member->args << Text(absent ? QStringLiteral("A") : QString());
    member->argc = member->args.size();
    member->end = parser.EndPos();
    agg->args = {member, Text(QStringLiteral(","))};
    agg->argc = 2;
    agg->end = parser.EndPos();
    f.text = QStringLiteral("TVK_JSON_WRAP");
    f.declared = type;
    f.args = {agg, Text(object ? QStringLiteral("{") : QStringLiteral("["))};
}

EmbeddedSqlTree::ExprPtr EmbeddedJsonSyntax::IsJson(ExprPtr value, bool negated, int pos)
{
    ++parser.m_at; // JSON
    if (!parser.TakeWord("STRICT"))
        parser.TakeWord("LAX");
    bool unique = false;
    if (parser.IsWord("WITH") || parser.IsWord("WITHOUT")) {
        unique = parser.IsWord("WITH");
        ++parser.m_at;
        if (!parser.TakeWord("UNIQUE"))
            parser.Fail(2000, "missing UNIQUE keyword");
        if (!parser.TakeWord("KEYS"))
            parser.Fail(2000, "missing KEYS keyword");
    }
    auto e = parser.Make(Expr::Kind::Function, pos);
    e->text = QStringLiteral("TVK_IS_JSON");
    // NOT travels as an argument: NULL is neither JSON nor not JSON.
    e->args = {value, Text(QLatin1String(unique ? "U" : "") + QLatin1String(negated ? "N" : ""))};
    e->argc = 2;
    e->end = parser.EndPos();
    return e;
}

EmbeddedSqlTree::Type EmbeddedJsonSyntax::TypeOf(const Expr& call)
{
    using Type = EmbeddedSqlTree::Type;
    if (call.text == QLatin1String("TVK_IS_JSON") || call.text == QLatin1String("TVK_JSON_EXISTS"))
        return Type::Boolean;
    if (call.text == QLatin1String("TVK_JSON_VALUE"))
        return call.declared == QLatin1String("NUMBER") ? Type::Number : Type::Text;
    if (call.text == QLatin1String("TVK_JSON_QUERY") || call.text == QLatin1String("TVK_JSON_OBJECT") || call.text == QLatin1String("TVK_JSON_WRAP")
        || call.text == QLatin1String("TVK_JSON_MEMBER") || call.text == QLatin1String("TVK_JSON_PAIR")
        || call.text == QLatin1String("TVK_JSON_ARRAY") || call.text == QLatin1String("TVK_JSON_DOT"))
        return Type::Text;
    return Type::Unknown;
}

QString EmbeddedJsonSyntax::ValueConversion(const QString& fn, int i, const Expr& call)
{
    // Where the values stand: tvk_json_object(absent, key, value, is JSON, ...),
    // tvk_json_array(absent, value, is JSON, ...), tvk_json_member(value, ...) and
    // tvk_json_pair(key, value, ...).
    if (call.args[i]->type != EmbeddedSqlTree::Type::Date)
        return QString();
    const auto is = [&](const char* name) { return fn.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    const bool value = (is("TVK_JSON_OBJECT") && i >= 2 && (i - 2) % 3 == 0) || (is("TVK_JSON_ARRAY") && i >= 1 && (i - 1) % 2 == 0)
                       || (is("TVK_JSON_MEMBER") && i == 0) || (is("TVK_JSON_PAIR") && i == 1);
    return value ? QStringLiteral("tvk_json_date") : QString();
}

QString EmbeddedJsonSyntax::DotSteps(int from)
{
    // The members as written (the lexer keeps words in capitals), then any array steps and
    // the members after them.
    QString path = QStringLiteral("$");
    const auto member = [&](const EmbeddedLexer::Token& n) {
        const QString written = n.kind == EmbeddedLexer::Kind::Quoted ? n.text : parser.m_sql.mid(n.pos, n.text.size());
        path += QStringLiteral(".\"") + written + u'"';
    };
    for (int i = from; i < parser.m_at; i += 2)
        member(parser.m_tokens[i]);
    while (parser.IsPunct("[")) {
        ++parser.m_at;
        if (parser.TakePunct("*")) {
            path += QStringLiteral("[*]");
        } else if (parser.Peek().kind == EmbeddedLexer::Kind::Number) {
            path += u'[' + parser.Peek().text + u']';
            ++parser.m_at;
        } else {
            parser.Fail(936, "missing expression");
        }
        parser.ExpectPunct("]", 907, "missing right parenthesis");
        while (parser.IsPunct(".") && EmbeddedLexer::IsName(parser.Peek(1))) {
            member(parser.Peek(1));
            parser.m_at += 2;
        }
    }
    return path;
}
