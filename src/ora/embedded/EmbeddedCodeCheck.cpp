#include "ora/embedded/EmbeddedCodeCheck.h"

#include "ora/embedded/EmbeddedLexer.h"

#include <QStringList>

namespace {

using Kind = EmbeddedLexer::Kind;
using Token = EmbeddedLexer::Token;

QString Encountered(const QString& symbol, const QString& expecting)
{
    return QStringLiteral("PLS-00103: Encountered the symbol \"%1\" when expecting one of the following:\n\n   %2")
        .arg(symbol, expecting);
}

enum class Open { Unit, Sub, Declare, Begin, If, Loop, Case };

struct Frame {
    Open kind;
    QString name; // the unit's or subprogram's name its END may repeat
    bool unitInit = false; // the BEGIN of a package body's own initialisation
    bool timingPoint = false; // a compound trigger's section: its END repeats the words in name
};

QString Expecting(Open k)
{
    switch (k) {
    case Open::If:
        return QStringLiteral("if");
    case Open::Loop:
        return QStringLiteral("loop");
    case Open::Case:
        return QStringLiteral("case");
    case Open::Sub:
    case Open::Declare:
        return QStringLiteral("begin function pragma procedure subtype type <an identifier> current cursor");
    default:
        return QStringLiteral("end exception pragma <an identifier>");
    }
}

constexpr auto IsWord = &EmbeddedLexer::Is;

class Checker {
public:
    Checker(const QVector<Token>& t, const QString& type, const QString& name) : m_t(t), m_type(type), m_name(name) {}

    QVector<EmbeddedCodeCheck::Error> Run()
    {
        int i = 0;
        if (!Header(i))
            return m_errors;
        if (m_type == QLatin1String("TYPE")) {
            Parens(i);
            return m_errors;
        }
        Body(i);
        return m_errors;
    }

private:
    void Fail(const Token& at, const QString& text)
    {
        if (m_errors.isEmpty())
            m_errors.push_back({at.line, at.col, text});
    }
    void FailAtEnd(const QString& expecting)
    {
        const Token last = m_t.isEmpty() ? Token{Kind::Punct, QString(), 0, 1, 1} : m_t.last();
        m_errors.push_back({last.line, last.col + int(last.text.size()), Encountered(QStringLiteral("end-of-file"), expecting)});
    }

    // The unit's header, up to the IS or AS that opens its body.
    bool Header(int& i)
    {
        const int n = m_t.size();
        // The type word(s) and the name, perhaps with its owner.
        i = m_type.contains(QLatin1Char(' ')) ? 2 : 1;
        if (i >= n) {
            FailAtEnd(QStringLiteral("<an identifier>"));
            return false;
        }
        if (i + 2 < n && m_t[i + 1].text == QLatin1String("."))
            i += 2;
        if (m_t[i].kind != Kind::Word && m_t[i].kind != Kind::Quoted) {
            Fail(m_t[i], Encountered(m_t[i].text, QStringLiteral("<an identifier> <a double-quoted delimited-identifier>")));
            return false;
        }
        ++i;
        if (m_type == QLatin1String("TRIGGER"))
            return TriggerHeader(i);
        if (m_type == QLatin1String("TYPE")) {
            for (; i < n; ++i)
                if (IsWord(m_t[i], "AS") || IsWord(m_t[i], "IS") || IsWord(m_t[i], "UNDER"))
                    return true;
            FailAtEnd(QStringLiteral("as is under authid force oid"));
            return false;
        }
        const bool function = m_type == QLatin1String("FUNCTION");
        bool sawReturn = false;
        int depth = 0;
        for (; i < n; ++i) {
            const Token& t = m_t[i];
            depth += EmbeddedLexer::Nesting(t.text);
            if (depth > 0)
                continue;
            if (IsWord(t, "RETURN"))
                sawReturn = true;
            if (IsWord(t, "IS") || IsWord(t, "AS")) {
                if (function && !sawReturn) {
                    Fail(t, Encountered(t.text, QStringLiteral("( return")));
                    return false;
                }
                ++i;
                return true;
            }
            if (t.text == QLatin1String(";") || IsWord(t, "BEGIN") || IsWord(t, "DECLARE")) {
                Fail(t, Encountered(t.text, function && !sawReturn ? QStringLiteral("( return")
                                                                    : QStringLiteral("( ; is with authid as accessible")));
                return false;
            }
        }
        FailAtEnd(function && !sawReturn ? QStringLiteral("( return") : QStringLiteral("( ; is with authid as accessible"));
        return false;
    }

    bool TriggerHeader(int& i)
    {
        const int n = m_t.size();
        bool timing = false, on = false;
        for (; i < n; ++i) {
            const Token& t = m_t[i];
            if (IsWord(t, "BEFORE") || IsWord(t, "AFTER") || IsWord(t, "INSTEAD") || IsWord(t, "FOR"))
                timing = true;
            if (IsWord(t, "ON"))
                on = true;
            if (IsWord(t, "COMPOUND")) {
                if (i + 1 >= n || !IsWord(m_t[i + 1], "TRIGGER")) {
                    if (i + 1 < n)
                        Fail(m_t[i + 1], Encountered(m_t[i + 1].text, QStringLiteral("trigger")));
                    else
                        FailAtEnd(QStringLiteral("trigger"));
                    return false;
                }
                if (!timing || !on) {
                    Fail(t, Encountered(t.text, timing ? QStringLiteral("on or ,") : QStringLiteral("before after instead for")));
                    return false;
                }
                m_compound = true;
                i += 2;
                return true;
            }
            if (IsWord(t, "BEGIN") || IsWord(t, "DECLARE")) {
                if (!timing || !on) {
                    Fail(t, Encountered(t.text, timing ? QStringLiteral("on or ,") : QStringLiteral("before after instead for")));
                    return false;
                }
                return true;
            }
        }
        FailAtEnd(QStringLiteral("begin declare"));
        return false;
    }

    void Parens(int i)
    {
        int depth = 0;
        for (; i < m_t.size(); ++i) {
            if (m_t[i].text == QLatin1String("("))
                ++depth;
            else if (m_t[i].text == QLatin1String(")") && --depth < 0) {
                Fail(m_t[i], Encountered(QStringLiteral(")"), QStringLiteral("; not final instantiable")));
                return;
            }
        }
        if (depth > 0)
            FailAtEnd(QStringLiteral(") ,"));
    }

    void Body(int i)
    {
        const int n = m_t.size();
        QVector<Frame> stack;
        if (m_type == QLatin1String("PROCEDURE") || m_type == QLatin1String("FUNCTION"))
            stack.push_back({Open::Sub, m_name});
        else if (m_type != QLatin1String("TRIGGER") || m_compound)
            stack.push_back({Open::Unit, m_name});
        bool started = !stack.isEmpty();
        int parens = 0;
        for (; i < n; ++i) {
            const Token& t = m_t[i];
            if (started && stack.isEmpty()) {
                if (t.text == QLatin1String(";"))
                    continue;
                Fail(t, Encountered(t.text, QStringLiteral("end-of-file")));
                return;
            }
            if (t.kind == Kind::Punct) {
                if (t.text == QLatin1String("(")) {
                    ++parens;
                } else if (t.text == QLatin1String(")") && --parens < 0) {
                    Fail(t, Encountered(t.text, QStringLiteral(";")));
                    return;
                } else if (t.text == QLatin1String(";") && parens > 0) {
                    Fail(t, Encountered(t.text, QStringLiteral(") , * & - + / at mod remainder rem <an exponent (**)> "
                                                               "and or || multiset")));
                    return;
                }
            }
            if (t.kind != Kind::Word)
                continue;
            const bool afterEnd = i > 0 && IsWord(m_t[i - 1], "END");
            if (m_compound && !stack.isEmpty() && stack.last().kind == Open::Unit
                && (t.text == QLatin1String("BEFORE") || t.text == QLatin1String("AFTER") || t.text == QLatin1String("INSTEAD")
                    || t.text == QLatin1String("BEGIN"))) {
                // A timing point of a compound trigger: its section ends with END and its own words.
                QStringList words;
                int k = i;
                for (; k < n && m_t[k].kind == Kind::Word && !IsWord(m_t[k], "IS"); ++k)
                    words << m_t[k].text;
                const QString point = words.join(QLatin1Char(' '));
                static const QStringList points{QStringLiteral("BEFORE STATEMENT"), QStringLiteral("BEFORE EACH ROW"),
                                                QStringLiteral("AFTER STATEMENT"), QStringLiteral("AFTER EACH ROW"),
                                                QStringLiteral("INSTEAD OF EACH ROW")};
                if (k >= n) {
                    FailAtEnd(QStringLiteral("is"));
                    return;
                }
                if (!points.contains(point)) {
                    const Token& at = t.text == QLatin1String("BEGIN") || i + 1 >= k ? t : m_t[i + 1];
                    Fail(at, Encountered(at.text, t.text == QLatin1String("BEGIN") ? QStringLiteral("before after instead end")
                                                                                 : QStringLiteral("statement each of")));
                    return;
                }
                stack.push_back({Open::Sub, point, false, true});
                i = k;
                continue;
            }
            if (t.text == QLatin1String("BEGIN")) {
                started = true;
                if (!stack.isEmpty() && (stack.last().kind == Open::Sub || stack.last().kind == Open::Declare))
                    stack.last().kind = Open::Begin;
                else if (!stack.isEmpty() && stack.last().kind == Open::Unit)
                    stack.push_back({Open::Begin, stack.last().name, true});
                else
                    stack.push_back({Open::Begin, stack.isEmpty() ? m_name : QString()});
            } else if (t.text == QLatin1String("DECLARE")) {
                started = true;
                stack.push_back({Open::Declare, stack.isEmpty() ? m_name : QString()});
            } else if ((t.text == QLatin1String("PROCEDURE") || t.text == QLatin1String("FUNCTION")) && !afterEnd) {
                // A subprogram with a body: not a forward declaration, nor one bound to LANGUAGE or EXTERNAL.
                // The parameter list is left to the main scan when it does not close.
                int depth = 0;
                for (int k = i + 1; k < n; ++k) {
                    const QString& x = m_t[k].text;
                    if (x == QLatin1String("("))
                        ++depth;
                    else if (x == QLatin1String(")"))
                        --depth;
                    if (depth < 0 || (depth > 0 && x == QLatin1String(";")))
                        break;
                    if (depth > 0)
                        continue;
                    if (x == QLatin1String(";"))
                        break;
                    if (IsWord(m_t[k], "IS") || IsWord(m_t[k], "AS")) {
                        const bool callSpec = k + 1 < n && (IsWord(m_t[k + 1], "LANGUAGE") || IsWord(m_t[k + 1], "EXTERNAL"));
                        if (!callSpec)
                            stack.push_back({Open::Sub, i + 1 < n ? m_t[i + 1].text : QString()});
                        i = k;
                        break;
                    }
                }
            } else if ((t.text == QLatin1String("IF") || t.text == QLatin1String("LOOP") || t.text == QLatin1String("CASE"))
                       && !afterEnd) {
                stack.push_back({t.text == QLatin1String("IF") ? Open::If : t.text == QLatin1String("LOOP") ? Open::Loop : Open::Case, QString()});
            } else if (t.text == QLatin1String("END")) {
                if (!End(stack, i))
                    return;
            }
        }
        if (!stack.isEmpty())
            FailAtEnd(Expecting(stack.last().kind));
        else if (!started)
            FailAtEnd(QStringLiteral("begin declare"));
    }

    // At an END: closes what it names, checks the name that follows; i moves past both.
    bool End(QVector<Frame>& stack, int& i)
    {
        const int n = m_t.size();
        const Token& end = m_t[i];
        if (stack.isEmpty()) {
            Fail(end, Encountered(QStringLiteral("END"), QStringLiteral("end-of-file")));
            return false;
        }
        const Token* next = i + 1 < n ? &m_t[i + 1] : nullptr;
        const Open top = stack.last().kind;
        // Every statement ends with its semicolon: an END right after anything else is where
        // the server stops. A CASE expression's END and an empty package are the exceptions.
        const Token* prev = i > 0 ? &m_t[i - 1] : nullptr;
        const bool caseExpression = top == Open::Case && !(next && IsWord(*next, "CASE"));
        const bool emptyUnit = top == Open::Unit && prev && (IsWord(*prev, "IS") || IsWord(*prev, "AS"));
        if (prev && prev->text != QLatin1String(";") && !caseExpression && !emptyUnit) {
            Fail(end, Encountered(QStringLiteral("END"), IsWord(*prev, "BEGIN") || IsWord(*prev, "THEN") || IsWord(*prev, "ELSE")
                                                             || IsWord(*prev, "LOOP")
                                                         ? QStringLiteral("( begin case declare exit for goto if loop mod null "
                                                                          "pragma raise return select update while with "
                                                                          "<an identifier>")
                                                         : QStringLiteral(";")));
            return false;
        }
        if (next && (IsWord(*next, "IF") || IsWord(*next, "LOOP") || IsWord(*next, "CASE"))) {
            const Open named = IsWord(*next, "IF") ? Open::If : IsWord(*next, "LOOP") ? Open::Loop : Open::Case;
            if (named != top) {
                Fail(*next, Encountered(next->text, Expecting(top)));
                return false;
            }
            stack.pop_back();
            ++i;
            // END LOOP may repeat the loop's label.
            if (i + 1 < n && m_t[i + 1].kind == Kind::Word)
                ++i;
            return true;
        }
        if (top == Open::Case) { // the END of a CASE expression
            stack.pop_back();
            return true;
        }
        if (top == Open::If || top == Open::Loop) {
            const Token& at = next ? *next : end;
            Fail(at, Encountered(next ? next->text : QStringLiteral("end-of-file"), Expecting(top)));
            return false;
        }
        if (top == Open::Sub || top == Open::Declare) {
            Fail(end, Encountered(QStringLiteral("END"), Expecting(top)));
            return false;
        }
        const Frame closed = stack.takeLast();
        if (closed.timingPoint) {
            const QStringList words = closed.name.split(QLatin1Char(' '));
            for (int w = 0; w < words.size(); ++w) {
                const Token* at = i + 1 + w < n ? &m_t[i + 1 + w] : nullptr;
                if (!at || !IsWord(*at, words[w].toLatin1().constData())) {
                    if (at)
                        Fail(*at, Encountered(at->text, words[w].toLower()));
                    else
                        FailAtEnd(words[w].toLower());
                    return false;
                }
            }
            i += int(words.size());
            return true;
        }
        if (closed.unitInit)
            stack.pop_back(); // the package body ends with its initialisation
        if (next && (next->kind == Kind::Word || next->kind == Kind::Quoted)) {
            const QString expected = closed.unitInit ? m_name : closed.name;
            if (!expected.isEmpty() && next->text.compare(expected, Qt::CaseInsensitive) != 0) {
                Fail(*next, QStringLiteral("PLS-00113: END identifier '%1' must match '%2' at line %3, column %4")
                                .arg(next->text, expected).arg(m_t.first().line).arg(m_t.first().col));
                return false;
            }
            ++i;
        }
        return true;
    }

    const QVector<Token>& m_t;
    QString m_type;
    QString m_name;
    bool m_compound = false;
    QVector<EmbeddedCodeCheck::Error> m_errors;
};
} // namespace

QVector<EmbeddedCodeCheck::Error> EmbeddedCodeCheck::Check(const QString& type, const QString& name, const QString& text)
{
    EmbeddedLexer::Open open;
    const QVector<Token> tokens = EmbeddedLexer::Tokens(text, &open);
    if (!open.expecting.isEmpty())
        return {{open.line, open.col, Encountered(QStringLiteral("end-of-file"), open.expecting)}};
    return Checker(tokens, type.simplified().toUpper(), name).Run();
}
