#include "ora/embedded/EmbeddedLexer.h"

namespace {
// A word upper-cased in one pass; only text beyond ASCII takes Qt's full case mapping.
QString Upper(const QString& s, int from, int length)
{
    QString out(length, Qt::Uninitialized);
    QChar* d = out.data();
    const QChar* p = s.constData() + from;
    for (int k = 0; k < length; ++k) {
        const char16_t u = p[k].unicode();
        if (u >= 0x80)
            return s.mid(from, length).toUpper();
        d[k] = QChar(u >= u'a' && u <= u'z' ? char16_t(u - 32) : u);
    }
    return out;
}

// A sign as text, shared for the ASCII ones instead of made anew for every token.
QString Sign(QChar c)
{
    static const QVector<QString> ascii = [] {
        QVector<QString> v(128);
        for (int k = 0; k < 128; ++k)
            v[k] = QString(QChar(k));
        return v;
    }();
    return c.unicode() < 128 ? ascii[c.unicode()] : QString(c);
}
} // namespace

QVector<EmbeddedLexer::Token> EmbeddedLexer::Tokens(const QString& s, Open* open)
{
    QVector<Token> out;
    out.reserve(s.size() / 4 + 8);
    int line = 1, lineStart = 0;
    const int n = int(s.size());
    auto newlines = [&](int from, int to) {
        for (int k = from; k < to; ++k)
            if (s[k] == QLatin1Char('\n')) {
                ++line;
                lineStart = k + 1;
            }
    };
    auto unclosed = [&](int atLine, int atCol, const QString& what) {
        if (open)
            *open = {atLine, atCol, what};
        return out;
    };
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        const int col = i - lineStart + 1;
        if (c == QLatin1Char('\n')) {
            ++line;
            lineStart = ++i;
            continue;
        }
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            while (i < n && s[i] != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            const int end = int(s.indexOf(QLatin1String("*/"), i + 2));
            if (end < 0)
                return unclosed(line, col, QStringLiteral("*/ (the comment is not closed)"));
            newlines(i, end);
            i = end + 2;
            continue;
        }
        // q'[...]' and its kin: the closing quote follows the partner of the opening one.
        if ((c == QLatin1Char('q') || c == QLatin1Char('Q')) && i + 2 < n && s[i + 1] == QLatin1Char('\'')) {
            const QChar first = s[i + 2];
            const QChar close = first == QLatin1Char('[') ? QLatin1Char(']')
                                : first == QLatin1Char('(') ? QLatin1Char(')')
                                : first == QLatin1Char('{') ? QLatin1Char('}')
                                : first == QLatin1Char('<') ? QLatin1Char('>')
                                                            : first;
            const int end = int(s.indexOf(QString(close) + QLatin1Char('\''), i + 3));
            if (end < 0)
                return unclosed(line, col, QStringLiteral("%1' (the quoted text is not closed)").arg(close));
            out.push_back({Kind::String, s.mid(i, end + 2 - i), i, line, col});
            newlines(i, end);
            i = end + 2;
            continue;
        }
        if (c == QLatin1Char('\'')) {
            int k = i + 1;
            for (;;) {
                if (k >= n)
                    return unclosed(line, col, QStringLiteral("' (the quoted text is not closed)"));
                if (s[k] == QLatin1Char('\'')) {
                    if (k + 1 < n && s[k + 1] == QLatin1Char('\'')) {
                        k += 2;
                        continue;
                    }
                    break;
                }
                ++k;
            }
            out.push_back({Kind::String, s.mid(i, k + 1 - i), i, line, col});
            newlines(i, k);
            i = k + 1;
            continue;
        }
        if (c == QLatin1Char('"')) {
            const int end = int(s.indexOf(QLatin1Char('"'), i + 1));
            if (end < 0)
                return unclosed(line, col, QStringLiteral("\" (the quoted name is not closed)"));
            out.push_back({Kind::Quoted, s.mid(i + 1, end - i - 1), i, line, col});
            newlines(i, end);
            i = end + 1;
            continue;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            int k = i;
            while (k < n && (s[k].isLetterOrNumber() || s[k] == QLatin1Char('_') || s[k] == QLatin1Char('$')
                             || s[k] == QLatin1Char('#')))
                ++k;
            out.push_back({Kind::Word, Upper(s, i, k - i), i, line, col});
            i = k;
            continue;
        }
        if (c.isDigit()) {
            int k = i;
            while (k < n && (s[k].isLetterOrNumber() || s[k] == QLatin1Char('.')))
                ++k;
            out.push_back({Kind::Number, s.mid(i, k - i), i, line, col});
            i = k;
            continue;
        }
        out.push_back({Kind::Punct, Sign(c), i, line, col});
        ++i;
    }
    return out;
}

bool EmbeddedLexer::Is(const Token& t, const char* word)
{
    return t.kind == Kind::Word && t.text == QLatin1String(word);
}

bool EmbeddedLexer::IsWordAt(const QVector<Token>& t, int i, const char* word)
{
    return i >= 0 && i < t.size() && Is(t[i], word);
}

bool EmbeddedLexer::IsPunctAt(const QVector<Token>& t, int i, const char* sign)
{
    return i >= 0 && i < t.size() && t[i].kind == Kind::Punct && t[i].text == QLatin1String(sign);
}

int EmbeddedLexer::Closing(const QVector<Token>& t, int open)
{
    int depth = 0;
    for (int i = open; i < t.size(); ++i) {
        depth += Nesting(t[i].text);
        if (depth == 0)
            return i;
    }
    return int(t.size());
}

bool EmbeddedLexer::IsName(const Token& t)
{
    return t.kind == Kind::Word || t.kind == Kind::Quoted;
}

int EmbeddedLexer::Nesting(const QString& text)
{
    if (text == QLatin1String("("))
        return 1;
    return text == QLatin1String(")") ? -1 : 0;
}
