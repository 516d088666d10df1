#include "controls/sqltext/SqlFormatter.h"

#include "controls/sqltext/CodeUnitHead.h"

#include "common/SqlTokenizer.h"
#include "platform/WaitCursor.h"

#include <algorithm>
#include <vector>

namespace {

enum class Kind : quint8 { Blank, Comment, Quoted, Other };

enum class Kw : quint8 {
    None, LParen, RParen, Comma, Semicolon,
    Select, Case, Between, End, Intersect, Minus, Union, All, From, Where, Having, Order, Group,
    Connect, By, Insert, Update, Into, Dimension, Partition, When, Else, Unique, Ignore,
    Measures, Rules, Values, Returning, Set, And, Or, Model
};

// A token runs to the start of the next one; a last entry marks the end of the text.
struct Token {
    // Built in place: a Token put together on the stack and copied in is read back before its
    // byte-wide fields are stored, which stalls the lexer's loop.
    Token(qint32 s, Kind k, Kw w) : start(s), kind(k), kw(w) {}
    qint32 start; // 0-based
    Kind kind;
    Kw kw;
};

// "(": the index of its ")"; CASE: the index of the next END; -1 when none. Kept apart from
// the tokens, in token order, since few tokens have one and a big text has millions of tokens.
struct Link {
    qint32 token;
    qint32 to;
};

struct Lexed {
    std::vector<Token> toks;
    std::vector<Link> links;

    qint32 LinkOf(qint32 token) const
    {
        const auto it = std::lower_bound(links.begin(), links.end(), token,
                                         [](const Link& l, qint32 t) { return l.token < t; });
        return it != links.end() && it->token == token ? it->to : -1;
    }
};

struct KeywordName {
    const char* name;
    Kw kw;
};

const KeywordName kKeywords[] = {
    {"SELECT", Kw::Select}, {"CASE", Kw::Case}, {"BETWEEN", Kw::Between}, {"END", Kw::End},
    {"INTERSECT", Kw::Intersect}, {"MINUS", Kw::Minus}, {"UNION", Kw::Union}, {"ALL", Kw::All},
    {"FROM", Kw::From}, {"WHERE", Kw::Where}, {"HAVING", Kw::Having}, {"ORDER", Kw::Order},
    {"GROUP", Kw::Group}, {"CONNECT", Kw::Connect}, {"BY", Kw::By}, {"INSERT", Kw::Insert},
    {"UPDATE", Kw::Update}, {"INTO", Kw::Into}, {"DIMENSION", Kw::Dimension},
    {"PARTITION", Kw::Partition}, {"WHEN", Kw::When}, {"ELSE", Kw::Else}, {"UNIQUE", Kw::Unique},
    {"IGNORE", Kw::Ignore}, {"MEASURES", Kw::Measures}, {"RULES", Kw::Rules}, {"VALUES", Kw::Values},
    {"RETURNING", Kw::Returning}, {"SET", Kw::Set}, {"AND", Kw::And}, {"OR", Kw::Or},
    {"MODEL", Kw::Model},
};

// Keywords are plain ASCII words of 2 to 9 letters; one list per length and first letter
// keeps the lookup short (most words of a text are no keyword and meet an empty list).
struct KeywordTable {
    std::vector<KeywordName> byLengthAndLetter[10][26];
    KeywordTable()
    {
        for (const KeywordName& k : kKeywords)
            byLengthAndLetter[qstrlen(k.name)][k.name[0] - 'A'].push_back(k);
    }
};

Kw Classify(const QChar* s, qint32 len)
{
    static const KeywordTable table;
    if (len < 2 || len > 9)
        return Kw::None;
    char16_t first = s[0].unicode();
    if (first >= u'a' && first <= u'z')
        first = char16_t(first - 32);
    if (first < u'A' || first > u'Z')
        return Kw::None;
    for (const KeywordName& k : table.byLengthAndLetter[len][first - u'A']) {
        qint32 i = 1;
        while (i < len) {
            char16_t u = s[i].unicode();
            if (u >= u'a' && u <= u'z')
                u = char16_t(u - 32);
            if (u != char16_t(k.name[i]))
                break;
            ++i;
        }
        if (i == len)
            return k.kw;
    }
    return Kw::None;
}

QChar QQuoteCloser(QChar open)
{
    switch (open.unicode()) {
    case u'[': return u']';
    case u'{': return u'}';
    case u'(': return u')';
    case u'<': return u'>';
    default: return open;
    }
}

// A q-quoted literal (q'[...]', nq'{...}' and the like) at the 1-based pos: the 1-based
// index of its closing quote, the end of the text when it is not closed; 0 when none starts.
qint32 QQuoteEnd(QStringView text, qint32 pos)
{
    const QChar* s = text.data();
    const qint32 n = qint32(text.size());
    qint32 i = pos - 1;
    if (i > 0 && IsIdentChar(s[i - 1]))
        return 0;
    if (i < n && (s[i] == u'n' || s[i] == u'N'))
        ++i;
    if (i + 2 >= n || (s[i] != u'q' && s[i] != u'Q') || s[i + 1] != u'\'' || IsBlankChar(s[i + 2]))
        return 0;
    const QChar closer = QQuoteCloser(s[i + 2]);
    for (qint32 j = i + 3; j + 1 < n; ++j) {
        if (s[j] == closer && s[j + 1] == u'\'')
            return j + 2;
    }
    return n;
}

// The formatter's own cut of the text: the lexer's, except that a literal or quoted name
// runs to its closing quote across line ends, and a q-quoted literal to its delimiter and
// quote, so each is copied whole.
Lexed Lex(QStringView text, qint32 from)
{
    Lexed lexed;
    std::vector<Token>& toks = lexed.toks;
    std::vector<Link>& links = lexed.links;
    // Reserved, not touched: an over-estimate costs no memory, a short one costs copies.
    toks.reserve(size_t(text.size() / 2 + 16));
    // Matching parentheses, and for each CASE the first END after it (END does not nest),
    // found as the tokens are cut: the open "(" and the CASEs still waiting for an END.
    std::vector<size_t> open, cases;
    const QChar* s = text.data();
    const qint32 n = qint32(text.size());
    qint32 pos = from; // 1-based
    while (pos <= n) {
        bool isComment = false;
        const QChar c = s[pos - 1];
        qint32 end;
        Kind kind;
        Kw kw = Kw::None;
        if (c == u'\'' || c == u'"') {
            end = n;
            for (qint32 j = pos; j < n; ++j) {
                if (s[j] == c) {
                    end = j + 1;
                    break;
                }
            }
            kind = Kind::Quoted;
        } else if ((c == u'q' || c == u'Q' || c == u'n' || c == u'N') && (end = QQuoteEnd(text, pos)) > 0) {
            kind = Kind::Quoted;
        } else {
            end = SQLTokenEnd(text, pos, isComment);
            if (isComment)
                kind = Kind::Comment;
            else if (IsBlankChar(c))
                kind = Kind::Blank;
            else {
                kind = Kind::Other;
                if (end == pos)
                    kw = c == u'(' ? Kw::LParen
                         : c == u')' ? Kw::RParen
                         : c == u',' ? Kw::Comma
                         : c == u';' ? Kw::Semicolon
                                     : Kw::None;
                else if (IsIdentChar(c))
                    kw = Classify(s + pos - 1, end - pos + 1);
            }
        }
        if (kw != Kw::None) {
            const qint32 index = qint32(toks.size());
            switch (kw) {
            case Kw::LParen:
                open.push_back(links.size());
                links.push_back(Link{index, -1});
                break;
            case Kw::RParen:
                if (!open.empty()) {
                    links[open.back()].to = index;
                    open.pop_back();
                }
                break;
            case Kw::Case:
                cases.push_back(links.size());
                links.push_back(Link{index, -1});
                break;
            case Kw::End:
                for (size_t k : cases)
                    links[k].to = index;
                cases.clear();
                break;
            default:
                break;
            }
        }
        toks.emplace_back(pos - 1, kind, kw);
        pos = end + 1;
    }
    toks.emplace_back(n, Kind::Blank, Kw::None);
    return lexed;
}

qint32 LastLineEnd(QStringView text)
{
    return qint32(text.lastIndexOf(u'\n'));
}

// Length that TrimTrailingNewLine keeps.
qint32 TrimmedLength(QStringView text)
{
    if (!EndsWithNewLine(text))
        return qint32(text.size());
    const qint32 lf = LastLineEnd(text);
    if (lf < 0)
        return qint32(text.size());
    return lf > 0 && text[lf - 1] == u'\r' ? lf - 1 : lf;
}

// The formatter's output, written straight into a string of spare capacity: the appends are
// the formatter's inner loop, and QString's own go out of line with a detach test each.
class OutBuffer {
public:
    explicit OutBuffer(qsizetype capacity) { Grow(capacity); }

    qsizetype size() const { return m_n; }
    bool isEmpty() const { return m_n == 0; }
    QChar back() const { return m_p[m_n - 1]; }
    void truncate(qsizetype n) { m_n = std::min(m_n, std::max<qsizetype>(n, 0)); }
    operator QStringView() const { return QStringView(m_p, m_n); }

    OutBuffer& operator+=(QChar c)
    {
        if (m_n == m_cap)
            Grow(m_n + 1);
        m_p[m_n++] = c;
        return *this;
    }
    OutBuffer& operator+=(QStringView v)
    {
        const qsizetype k = v.size();
        if (m_cap - m_n < k)
            Grow(m_n + k);
        // Tokens are short: a plain loop beats a call to memmove.
        if (k <= 16) {
            const QChar* from = v.data();
            for (qsizetype j = 0; j < k; ++j)
                m_p[m_n + j] = from[j];
        } else {
            std::copy(v.data(), v.data() + k, m_p + m_n);
        }
        m_n += k;
        return *this;
    }
    OutBuffer& operator+=(const char16_t* s) { return *this += QStringView(s); }

    QString Take()
    {
        m_s.truncate(m_n);
        m_s.squeeze();
        return std::move(m_s);
    }

private:
    QString m_s;
    QChar* m_p = nullptr;
    qsizetype m_n = 0;
    qsizetype m_cap = 0;

    void Grow(qsizetype need)
    {
        m_cap = std::max(need, m_cap * 2);
        m_s.resize(m_cap);
        m_p = m_s.data();
    }
};

// One level of the layout: the whole text, or a sub-query or CASE expression laid out
// under the column where it starts. The levels share one output buffer; a level's own
// output is the part from its base on.
struct Level {
    qint32 base;
    QString indent;
    qint32 last;    // index of the last token whose start lies in range
    qint32 i;       // current token
    qint32 prev = -1;
    bool between = false;
    Kw opened = Kw::None; // what the parent resumes after: Select (sub-query) or Case
};

class Formatter {
public:
    Formatter(QStringView text, const Lexed& lexed)
        : m_s(text.data()), m_lexed(lexed), m_toks(lexed.toks), m_out(text.size() * 2 + 16)
    {
    }

    QString Run(qint32 first, qint32 last, const QString& indent)
    {
        m_levels.push_back(Level{0, indent, last, first});
        while (!m_levels.empty()) {
            Level& lv = m_levels.back();
            if (lv.i > lv.last) {
                Finish();
                continue;
            }
            Step();
        }
        return m_out.Take();
    }

private:
    const QChar* m_s;
    const Lexed& m_lexed;
    const std::vector<Token>& m_toks;
    OutBuffer m_out;
    std::vector<Level> m_levels;
    qint32 m_consumed = -1; // the last token any level has taken
    // Statements one after another: the one that a ";" ends, and whether the next starts a
    // line. A PL/SQL unit holds its own ";" and runs to the end of the text.
    enum class Statement : quint8 { First, Open, Ended };
    Statement m_statement = Statement::First;
    bool m_codeUnit = false;

    qint32 Count() const { return qint32(m_toks.size()) - 1; }
    QStringView Text(qint32 i) const { return QStringView(m_s + m_toks[i].start, m_toks[i + 1].start - m_toks[i].start); }
    bool IsBlank(qint32 i) const { return i >= 0 && i < Count() && m_toks[i].kind == Kind::Blank; }
    Kw KwAt(qint32 i) const { return i >= 0 && i < Count() ? m_toks[i].kw : Kw::None; }

    QStringView Own(const Level& lv) const { return QStringView(m_out).mid(lv.base); }
    bool OwnEmpty(const Level& lv) const { return m_out.size() == lv.base; }

    void LineBreak(const Level& lv)
    {
        m_out += u"\r\n";
        m_out += lv.indent;
    }
    void StepIndent() { m_out += u"  "; }
    void Trim(const Level& lv) { m_out.truncate(lv.base + TrimmedLength(Own(lv))); }
    void Append(qint32 i)
    {
        if (m_toks[i].kind == Kind::Blank) {
            m_out += u' ';
            return;
        }
        const QStringView t = Text(i);
        // A rule that dropped the blank before this token must not fuse it with the one
        // before: two words into one, or "-" "-" and "/" "*" into a comment.
        if (!m_out.isEmpty()) {
            const QChar a = m_out.back(), b = t.front();
            if ((IsIdentChar(a) && IsIdentChar(b)) || (a == u'-' && b == u'-') || (a == u'/' && b == u'*'))
                m_out += u' ';
        }
        m_out += t;
    }
    // Where a rule says "skip blank": onto the blank run that follows, if there is one.
    qint32 SkipBlank(qint32 i) const { return IsBlank(i + 1) ? i + 1 : i; }
    // The token a rule reads ahead: the next one after an optional blank run, within the
    // level's range. Count() when there is none, or when it is a comment: a line comment
    // put on the keyword's line would take the tokens after it into itself.
    qint32 Next(qint32 i) const
    {
        const qint32 n = SkipBlank(i) + 1;
        if (n > m_levels.back().last || n >= Count() || m_toks[n].kind == Kind::Comment)
            return Count();
        return n;
    }

    void Step()
    {
        Level& lv = m_levels.back();
        const qint32 cur = lv.i;
        const Token& t = m_toks[cur];
        qint32 i = cur;
        const Kw kw = t.kind == Kind::Other ? t.kw : Kw::None;
        if (m_statement != Statement::Open && (t.kind == Kind::Other || t.kind == Kind::Quoted) && kw != Kw::Semicolon
            && m_levels.size() == 1)
            StartStatement(lv, cur);

        switch (kw) {
        case Kw::Select:
            if (KwAt(lv.prev) == Kw::LParen) {
                OpenSubQuery(lv, cur);
                return;
            }
            if (!OwnEmpty(lv))
                LineBreak(lv);
            Append(i);
            LineBreak(lv);
            StepIndent();
            i = SkipBlank(i);
            break;
        case Kw::Case:
            if (!OwnEmpty(lv)) {
                OpenCase(lv, cur);
                return;
            }
            Append(i);
            break;
        case Kw::Between:
            Append(i);
            lv.between = true;
            break;
        case Kw::End:
            Trim(lv);
            LineBreak(lv);
            Append(i);
            break;
        case Kw::Intersect:
        case Kw::Minus:
            Trim(lv);
            LineBreak(lv);
            Append(i);
            i = SkipBlank(i);
            break;
        case Kw::Union: {
            const qint32 next = Next(i);
            Trim(lv);
            LineBreak(lv);
            Append(cur);
            if (next < Count()) {
                i = next;
                if (KwAt(next) == Kw::All) {
                    m_out += u' ';
                    Append(next);
                    i = SkipBlank(i);
                } else {
                    LineBreak(lv);
                    Append(next);
                }
            } else {
                i = SkipBlank(i);
                LineBreak(lv);
            }
            break;
        }
        case Kw::From:
        case Kw::Where:
        case Kw::Having:
            ClauseLine(lv, i);
            i = SkipBlank(i);
            break;
        case Kw::Order:
        case Kw::Group:
        case Kw::Connect: {
            const qint32 next = Next(i);
            if (KwAt(next) == Kw::By) {
                Trim(lv);
                LineBreak(lv);
                Append(cur);
                m_out += u' ';
                Append(next);
                LineBreak(lv);
                StepIndent();
                i = SkipBlank(next);
            } else {
                Append(i);
            }
            break;
        }
        case Kw::Insert:
        case Kw::Update: {
            const qint32 next = Next(i);
            if (next >= Count()) {
                // Nothing follows: the keyword and the blank run it read over.
                i = SkipBlank(i);
                Append(cur);
                m_out += u' ';
                break;
            }
            i = next;
            if (KwAt(next) == Kw::Into) {
                if (!OwnEmpty(lv))
                    LineBreak(lv);
                Append(cur);
                m_out += u' ';
                Append(next);
                LineBreak(lv);
                StepIndent();
                i = SkipBlank(i);
            } else {
                Append(cur);
                m_out += u' ';
                Append(next);
            }
            break;
        }
        case Kw::Dimension:
        case Kw::Partition: {
            const qint32 next = Next(i);
            if (KwAt(next) == Kw::By) {
                Trim(lv);
                LineBreak(lv);
                StepIndent();
                Append(cur);
                m_out += u' ';
                Append(next);
                i = next;
            } else {
                Append(i);
            }
            break;
        }
        case Kw::When:
        case Kw::Else:
        case Kw::Unique:
        case Kw::Ignore:
        case Kw::Measures:
        case Kw::Rules:
        case Kw::Or:
            Trim(lv);
            LineBreak(lv);
            StepIndent();
            Append(i);
            break;
        case Kw::Values:
        case Kw::Returning:
        case Kw::Set:
        case Kw::Into:
            ClauseLine(lv, i);
            i = SkipBlank(i);
            break;
        case Kw::And:
            if (lv.between) {
                Append(i);
            } else {
                Trim(lv);
                LineBreak(lv);
                StepIndent();
                Append(i);
            }
            lv.between = false;
            break;
        case Kw::Model:
            Trim(lv);
            LineBreak(lv);
            Append(i);
            break;
        case Kw::Semicolon:
            Append(i);
            if (m_levels.size() == 1 && !m_codeUnit && m_statement == Statement::Open)
                m_statement = Statement::Ended;
            break;
        default:
            if (t.kind == Kind::Comment) {
                if (!EndsWithNewLine(Own(lv))) {
                    LineBreak(lv);
                    StepIndent();
                }
                Append(i);
                // An unclosed block comment runs to the end: a line break would become part of it.
                const QStringView c = Text(i);
                if (!(c.startsWith(u"/*") && (c.size() < 4 || !c.endsWith(u"*/")))) {
                    LineBreak(lv);
                    StepIndent();
                }
            } else if (!(t.kind == Kind::Blank && OwnEmpty(lv))) {
                Append(i);
            }
            break;
        }
        if (t.kind != Kind::Blank)
            lv.prev = cur;
        lv.i = i + 1;
        m_consumed = std::max(m_consumed, i);
    }

    // The upper-cased word at token i; empty for any other token.
    QString Word(qint32 i) const
    {
        if (i >= Count() || m_toks[i].kind != Kind::Other || !IsIdentChar(Text(i).front()))
            return QString();
        return Text(i).toString().toUpper();
    }

    // The next token that is neither blank nor a comment.
    qint32 NextReal(qint32 i) const
    {
        ++i;
        while (i < Count() && (m_toks[i].kind == Kind::Blank || m_toks[i].kind == Kind::Comment))
            ++i;
        return i;
    }

    // A PL/SQL unit: a block, a stored unit's CREATE, or a query that declares functions.
    bool IsCodeUnit(qint32 first) const
    {
        const QString w = Word(first);
        if (w == QLatin1String("BEGIN") || w == QLatin1String("DECLARE"))
            return true;
        qint32 i = NextReal(first);
        if (w == QLatin1String("WITH")) {
            const QString n = Word(i);
            return n == QLatin1String("FUNCTION") || n == QLatin1String("PROCEDURE");
        }
        if (w != QLatin1String("CREATE"))
            return false;
        bool started = false;
        return CodeUnitHead::AfterCreate([&] {
            if (started)
                i = NextReal(i);
            started = true;
            return Word(i);
        });
    }

    // Whether the rule for token i begins a line of its own before the token.
    bool BreaksBefore(const Level& lv, qint32 i) const
    {
        switch (KwAt(i)) {
        case Kw::Select: case Kw::Case: case Kw::End: case Kw::Intersect: case Kw::Minus:
        case Kw::Union: case Kw::From: case Kw::Where: case Kw::Having: case Kw::When:
        case Kw::Else: case Kw::Unique: case Kw::Ignore: case Kw::Measures: case Kw::Rules:
        case Kw::Or: case Kw::Values: case Kw::Returning: case Kw::Set: case Kw::Into:
        case Kw::Model:
            return true;
        case Kw::And:
            return !lv.between;
        case Kw::Insert:
        case Kw::Update:
            return KwAt(Next(i)) == Kw::Into;
        case Kw::Order: case Kw::Group: case Kw::Connect: case Kw::Dimension: case Kw::Partition:
            return KwAt(Next(i)) == Kw::By;
        default:
            return false;
        }
    }

    // The first token of a statement; one that follows a ";" goes to a line of its own at
    // the indent, as the first one stands.
    void StartStatement(const Level& lv, qint32 cur)
    {
        if (m_statement == Statement::Ended && !BreaksBefore(lv, cur)) {
            Trim(lv);
            LineBreak(lv);
        }
        m_statement = Statement::Open;
        m_codeUnit = IsCodeUnit(cur);
    }

    void ClauseLine(const Level& lv, qint32 i)
    {
        Trim(lv);
        LineBreak(lv);
        Append(i);
        LineBreak(lv);
        StepIndent();
    }

    // A sub-query: laid out by a level of its own whose indent is the column where the
    // output now stands, up to and including its ")".
    void OpenSubQuery(Level& lv, qint32 cur)
    {
        const qint32 close = m_lexed.LinkOf(lv.prev);
        QString find = QStringLiteral("\r\n") + lv.indent;
        QString sub = lv.indent + GetIndentAfter(Own(lv), find);
        lv.prev = cur;
        lv.i = close < 0 ? Count() : close; // where the parent resumes
        m_levels.push_back(Level{qint32(m_out.size()), sub, close < 0 ? Count() - 1 : close, cur});
        m_levels.back().opened = Kw::Select;
    }

    void OpenCase(Level& lv, qint32 cur)
    {
        const qint32 end = m_lexed.LinkOf(cur);
        Trim(lv);
        LineBreak(lv);
        StepIndent();
        lv.prev = cur;
        lv.i = end < 0 ? Count() : end + 1;
        QString sub = lv.indent + QStringLiteral("  ");
        m_levels.push_back(Level{qint32(m_out.size()), sub, end < 0 ? Count() - 1 : end, cur});
        m_levels.back().opened = Kw::Case;
    }

    // A level ran out of tokens: the parent takes over after it.
    void Finish()
    {
        const Kw opened = m_levels.back().opened;
        m_levels.pop_back();
        if (m_levels.empty())
            return;
        Level& lv = m_levels.back();
        // A CASE whose END lies inside a sub-query, or a sub-query whose ")" lies past the
        // END, makes the inner level run past the place where this one resumes; those
        // tokens are out already and must not come out twice.
        if (opened != Kw::Select || lv.i < m_consumed) {
            lv.i = std::max(lv.i, m_consumed + 1);
            return;
        }
        const qint32 close = lv.i;
        if (close >= Count()) {
            lv.i = Count();
            return;
        }
        // A comma after the sub-query, or after its alias, ends the line there.
        const qint32 next = Next(close);
        // The tokens taken here count as consumed, so that an enclosing level that resumes
        // at the same place does not write them again.
        if (KwAt(next) == Kw::Comma) {
            m_out += u" ,";
            LineBreak(lv);
            StepIndent();
            lv.i = SkipBlank(next) + 1;
            m_consumed = std::max(m_consumed, lv.i - 1);
            return;
        }
        if (next < Count()) {
            const qint32 after = Next(next);
            if (KwAt(after) == Kw::Comma) {
                m_out += u' ';
                Append(next);
                m_out += u',';
                LineBreak(lv);
                StepIndent();
                lv.i = SkipBlank(after) + 1;
                m_consumed = std::max(m_consumed, lv.i - 1);
                return;
            }
        }
        lv.i = close + 1;
    }
};

} // namespace

bool EndsWithNewLine(QStringView text)
{
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (text[i] != u' ')
            return text[i] == u'\n';
    }
    return true;
}

QString TrimTrailingNewLine(const QString& text)
{
    return text.left(TrimmedLength(text));
}

QString GetIndentAfter(QStringView text, QStringView find)
{
    if (find.isEmpty())
        return QString();
    const qsizetype at = text.lastIndexOf(find);
    if (at < 0)
        return QString();
    return QString(text.size() - at - find.size(), u' ');
}

QString FormatSQLText(const QString& text, qint32 from, qint32 to, const QString& indent)
{
    from = std::max<qint32>(from, 1);
    to = std::min<qint32>(to, qint32(text.size()));
    if (from > to)
        return QString();
    const Lexed lexed = Lex(text, from);
    const std::vector<Token>& toks = lexed.toks;
    // The last token that starts before to (the sentinel at the end excluded).
    const auto past = std::partition_point(toks.begin() + 1, toks.end() - 1,
                                           [to](const Token& t) { return t.start < to; });
    const qint32 last = qint32(past - toks.begin()) - 1;
    Formatter f(text, lexed);
    return f.Run(0, last, indent);
}

QString FormatSQL(const QString& text)
{
    WaitCursor wait;
    qint32 pos = 1;
    const qint32 n = qint32(text.size());
    while (pos <= n) {
        bool isComment = false;
        const qint32 end = SQLTokenEnd(text, pos, isComment);
        if (!isComment && !IsBlankChar(text.at(pos - 1))) {
            const QStringView word = QStringView(text).mid(pos - 1, end - pos + 1);
            for (const char* k : {"INSERT", "UPDATE", "DELETE", "SELECT"}) {
                if (word.compare(QLatin1String(k), Qt::CaseInsensitive) == 0)
                    return FormatSQLText(text, 1, n, QString());
            }
            return text;
        }
        pos = end + 1;
    }
    return text;
}
