#include "ora/embedded/plsql/PlsqlLexer.h"

namespace {
using Token = PlsqlLexer::Token;
using Kind = PlsqlLexer::Kind;

bool Joins(QChar a, QChar b)
{
    switch (a.unicode()) {
    case ':':
        return b == u'=';
    case '=':
        return b == u'>';
    case '.':
        return b == u'.';
    case '|':
        return b == u'|';
    case '*':
        return b == u'*';
    case '<':
        return b == u'<' || b == u'>' || b == u'=';
    case '>':
        return b == u'>' || b == u'=';
    case '!':
    case '~':
    case '^':
        return b == u'=';
    default:
        return false;
    }
}

// A number the SQL lexer read together with what follows it ("1..10", "10then"): the number,
// and the rest as the tokens it is.
void SplitNumber(const EmbeddedLexer::Token& t, QVector<Token>& out)
{
    const QString& s = t.text;
    int i = 0;
    const auto push = [&](Kind kind, int from, int to, const QString& text) {
        out.push_back({kind, text, t.pos + from, t.line, t.col + from, t.pos + to});
    };
    while (i < s.size()) {
        const int start = i;
        if (s[i].isDigit() || (s[i] == u'.' && i + 1 < s.size() && s[i + 1].isDigit())) {
            while (i < s.size() && s[i].isDigit())
                ++i;
            if (i + 1 < s.size() && s[i] == u'.' && s[i + 1] != u'.') {
                ++i;
                while (i < s.size() && s[i].isDigit())
                    ++i;
            } else if (i + 1 == s.size() && s[i] == u'.') {
                ++i;
            }
            if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
                int k = i + 1;
                if (k < s.size() && (s[k] == u'+' || s[k] == u'-'))
                    ++k;
                if (k < s.size() && s[k].isDigit()) {
                    i = k;
                    while (i < s.size() && s[i].isDigit())
                        ++i;
                }
            }
            // BINARY_FLOAT and BINARY_DOUBLE literals: 1.5f, 2d
            if (i < s.size() && (s[i] == u'f' || s[i] == u'F' || s[i] == u'd' || s[i] == u'D')
                && (i + 1 == s.size() || !s[i + 1].isLetterOrNumber()))
                ++i;
            push(Kind::Number, start, i, s.mid(start, i - start));
        } else if (s[i] == u'.') {
            const int n = i + 1 < s.size() && s[i + 1] == u'.' ? 2 : 1;
            i += n;
            push(Kind::Punct, start, i, s.mid(start, n));
        } else {
            while (i < s.size() && (s[i].isLetterOrNumber() || s[i] == u'_' || s[i] == u'$' || s[i] == u'#'))
                ++i;
            if (i == start)
                ++i;
            push(Kind::Word, start, i, s.mid(start, i - start).toUpper());
        }
    }
}
} // namespace

QVector<Token> PlsqlLexer::Tokens(const QString& text)
{
    EmbeddedLexer::Open open;
    const QVector<EmbeddedLexer::Token> raw = EmbeddedLexer::Tokens(text, &open);
    QVector<Token> out;
    out.reserve(raw.size() + 1);
    for (int i = 0; i < raw.size(); ++i) {
        const EmbeddedLexer::Token& t = raw[i];
        switch (t.kind) {
        case EmbeddedLexer::Kind::Word:
            out.push_back({Kind::Word, t.text, t.pos, t.line, t.col, t.pos + int(t.text.size())});
            break;
        case EmbeddedLexer::Kind::Quoted:
            out.push_back({Kind::Quoted, t.text, t.pos, t.line, t.col, t.pos + int(t.text.size()) + 2});
            break;
        case EmbeddedLexer::Kind::String:
            out.push_back({Kind::String, t.text, t.pos, t.line, t.col, t.pos + int(t.text.size())});
            break;
        case EmbeddedLexer::Kind::Number:
            SplitNumber(t, out);
            break;
        case EmbeddedLexer::Kind::Punct: {
            const QChar c = t.text.at(0);
            if (i + 1 < raw.size() && raw[i + 1].pos == t.pos + 1 && raw[i + 1].kind == EmbeddedLexer::Kind::Punct
                && Joins(c, raw[i + 1].text.at(0))) {
                out.push_back({Kind::Punct, t.text + raw[i + 1].text, t.pos, t.line, t.col, t.pos + 2});
                ++i;
                break;
            }
            // :name, :"Name" and :1 are one host variable
            if (c == u':' && i + 1 < raw.size() && raw[i + 1].pos == t.pos + 1
                && (raw[i + 1].kind == EmbeddedLexer::Kind::Word || raw[i + 1].kind == EmbeddedLexer::Kind::Quoted
                    || raw[i + 1].kind == EmbeddedLexer::Kind::Number)) {
                const EmbeddedLexer::Token& n = raw[i + 1];
                const int end = n.pos + int(n.text.size()) + (n.kind == EmbeddedLexer::Kind::Quoted ? 2 : 0);
                out.push_back({Kind::Bind, n.kind == EmbeddedLexer::Kind::Quoted ? QLatin1Char('"') + n.text : n.text, t.pos,
                               t.line, t.col, end});
                ++i;
                break;
            }
            out.push_back({Kind::Punct, t.text, t.pos, t.line, t.col, t.pos + 1});
            break;
        }
        }
    }
    Token end;
    end.kind = Kind::End;
    if (!open.expecting.isEmpty()) {
        // What is left open ends the text where it starts.
        end.line = open.line;
        end.col = open.col;
        int line = 1, at = 0;
        while (line < open.line && at < text.size())
            if (text[at++] == u'\n')
                ++line;
        end.pos = at + open.col - 1;
    } else if (!out.isEmpty()) {
        const Token& last = out.back();
        end.pos = last.end;
        end.line = last.line;
        end.col = last.col + (last.end - last.pos);
        // a literal or name that runs over lines ends on its last one
        const int nl = int(text.lastIndexOf(u'\n', last.end - 1));
        if (nl >= last.pos) {
            end.line = last.line + int(text.mid(last.pos, nl - last.pos + 1).count(u'\n'));
            end.col = last.end - nl;
        }
    }
    end.end = end.pos;
    out.push_back(end);
    return out;
}

QString PlsqlLexer::StringValue(const QString& literal)
{
    QString s = literal;
    if (s.startsWith(u'N') || s.startsWith(u'n'))
        s = s.mid(1);
    if ((s.startsWith(u'q') || s.startsWith(u'Q')) && s.size() >= 5)
        return s.mid(3, s.size() - 5);
    return s.mid(1, s.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
}
