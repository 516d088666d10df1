#include "sql/engine/ScriptSplitter.h"

#include "common/SqlPlusCmds.h"
#include "common/SqlScan.h"
#include "common/TextTrim.h"
#include "controls/sqltext/CodeUnitHead.h"
#include "sql/engine/SqlPlusCommands.h"
#include "sql/engine/StatementText.h"

namespace {
// 1-based access; positions outside the text read as NUL.
inline QChar At(const QString& t, int pos)
{
    return (pos >= 1 && pos <= t.size()) ? t.at(pos - 1) : QChar();
}

int SkipBlanks(const QString& t, int start)
{
    int p = qMax(start, 1);
    while (p <= t.size() && IsTrimBlank(t.at(p - 1)))
        ++p;
    return p;
}

QString UpperWord(const QString& t, int& pos)
{
    int end = 0;
    QString w = GetNextWord(t, pos, end).toUpper();
    pos = end;
    return w;
}
} // namespace

bool ScriptSplitter::IsSqlPlusCommandAt(const QString& text, int start, int& end)
{
    end = 0;
    const int len = int(text.size());
    const int p = SkipBlanks(text, start);
    if (p >= len)
        return false;
    SqlPlusCommands::EnsureLoaded();
    const bool found = StartsSqlPlusCommand(text, p - 1);
    if (found) {
        const int lf = int(text.indexOf(QLatin1Char('\n'), p - 1));
        end = lf < 0 ? 0 : lf + 1;
    }
    return found;
}

bool ScriptSplitter::IsBlockCommentAt(const QString& text, int start, int& end)
{
    end = 0;
    const int p = SkipBlanks(text, start);
    if (p >= text.size())
        return false;
    if (text.at(p - 1) != QLatin1Char('/') || text.at(p) != QLatin1Char('*'))
        return false;
    const int close = int(text.indexOf(QLatin1String("*/"), p + 1));
    end = close < 0 ? 0 : close + 1;
    return true;
}

bool ScriptSplitter::IsNextLineBlank(const QString& text, int pos)
{
    for (int i = pos; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\n'))
            return true;
        if (!IsTrimBlank(c))
            return false;
    }
    return true;
}

bool ScriptSplitter::IsSlashLine(int pos, const QString& text)
{
    if (pos < 1 || pos > text.size())
        return false;
    // The line from the line feed before pos through the one at or after it.
    int from = int(text.lastIndexOf(QLatin1Char('\n'), pos - 2)); // 0-based, -1 none
    int to = int(text.indexOf(QLatin1Char('\n'), pos - 1));
    if (to < 0)
        to = int(text.size());
    bool slash = false;
    for (int i = from + 1; i < to; ++i) {
        const QChar c = text.at(i);
        if (IsTrimBlank(c))
            continue;
        if (c != QLatin1Char('/') || slash)
            return false;
        slash = true;
    }
    return slash;
}

int ScriptSplitter::FindSlashLine(int start, const QString& text)
{
    int p = InStrOutsideComments(start, text, QStringLiteral("/"));
    while (p > 0) {
        if (IsSlashLine(p, text))
            return p;
        p = InStrOutsideComments(p + 1, text, QStringLiteral("/"));
    }
    return 0;
}

bool ScriptSplitter::IsCreateCodeUnit(const QString& text, int start)
{
    int pos = start;
    if (UpperWord(text, pos) != QLatin1String("CREATE"))
        return false;
    return CodeUnitHead::AfterCreate([&] { return UpperWord(text, pos); });
}

bool ScriptSplitter::IsBlankPiece(const QString& piece)
{
    for (QChar c : piece)
        if (!IsTrimBlank(c))
            return false;
    return true;
}

QString ScriptSplitter::NextScriptPiece(const QString& text, int start, int& end)
{
    const int len = int(text.size());
    if (start < 1)
        start = 1;
    if (start > len) {
        end = len;
        return QString();
    }
    int lineEnd = 0;
    if (IsSqlPlusCommandAt(text, start, lineEnd)) {
        end = lineEnd > 0 ? lineEnd : len;
        return TrimAll(QStringView(text).mid(start - 1, end - start + 1));
    }
    int close = 0;
    if (IsBlockCommentAt(text, start, close)) {
        end = close > 0 ? close + 1 : len;
        return TrimAll(QStringView(text).mid(start - 1, end - start + 1));
    }
    const QChar* d = text.constData();
    int pos = start;
    while (pos <= len) {
        const QChar c = d[pos - 1];
        bool terminator = false;
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // A literal runs to its closing quote or to the end of its line.
            int i = pos; // 0-based index of the character after the quote
            while (i < len && d[i] != c && d[i] != QLatin1Char('\n'))
                ++i;
            pos = i + 2; // past the quote or line feed reached (or past the end)
            continue;
        }
        // A comment inside a statement ends nothing: its ";" and quotes are text. A "--"
        // comment runs to its line feed, which is then looked at as any other.
        if (c == QLatin1Char('-') && pos < len && d[pos] == QLatin1Char('-')) {
            const int lf = int(text.indexOf(QLatin1Char('\n'), pos + 1));
            pos = lf < 0 ? len + 1 : lf + 1;
            continue;
        }
        if (c == QLatin1Char('/') && pos < len && d[pos] == QLatin1Char('*')) {
            const int close = int(text.indexOf(QLatin1String("*/"), pos + 1));
            pos = close < 0 ? len + 1 : close + 3;
            continue;
        }
        if (c == QLatin1Char(';'))
            terminator = true;
        else if (c == QLatin1Char('\n'))
            terminator = IsNextLineBlank(text, pos);
        else if (c == QLatin1Char('/'))
            terminator = IsSlashLine(pos, text);
        if (!terminator) {
            ++pos;
            continue;
        }
        end = pos;
        int wordPos = start;
        const QString first = UpperWord(text, wordPos);
        // A query that declares its own functions (WITH FUNCTION ...) holds their semicolons.
        int nextPos = wordPos;
        const bool codeUnit = first == QLatin1String("BEGIN") || first == QLatin1String("DECLARE") ||
                              (first == QLatin1String("CREATE") && IsCreateCodeUnit(text, start)) ||
                              (first == QLatin1String("WITH") && [&] {
                                  const QString w = UpperWord(text, nextPos);
                                  return w == QLatin1String("FUNCTION") || w == QLatin1String("PROCEDURE");
                              }());
        if (!codeUnit)
            return TrimAll(QStringView(text).mid(start - 1, pos - start));
        const int slash = FindSlashLine(start, text);
        end = slash > 0 ? qMin(slash + 1, len) : len;
        return TrimAll(StripTrailingChar(text.mid(start - 1, end - start + 1), QLatin1Char('/')));
    }
    end = len;
    return TrimAll(QStringView(text).mid(start - 1));
}

namespace {
// The first piece that is neither blank nor a comment: its start and its first word.
int FirstCommandPiece(const QString& text, QString& word)
{
    int pos = 1;
    while (pos <= text.size()) {
        int end = 0;
        const int start = pos;
        const QString piece = ScriptSplitter::NextScriptPiece(text, pos, end);
        if (end < pos)
            break;
        pos = end + 1;
        if (piece.isEmpty() || ScriptSplitter::IsBlankPiece(piece))
            continue;
        int wp = 1;
        const QString first = UpperWord(piece, wp);
        if (first == QLatin1String("REM") || first == QLatin1String("REMARK") || first.startsWith(QLatin1String("--")) ||
            first.startsWith(QLatin1String("/*")))
            continue;
        word = first;
        return start;
    }
    word.clear();
    return 0;
}
} // namespace

int ScriptSplitter::FirstCommand(const QString& text, QString& word) { return FirstCommandPiece(text, word); }

QString ScriptSplitter::FirstCommandWord(const QString& text)
{
    QString word;
    FirstCommandPiece(text, word);
    return word;
}

int ScriptSplitter::FirstCommandStart(const QString& text)
{
    QString word;
    return FirstCommandPiece(text, word);
}

bool ScriptSplitter::IsCodeUnitStatement(const QString& text)
{
    QString word;
    const int start = FirstCommandPiece(text, word);
    return start > 0 && word == QLatin1String("CREATE") && IsCreateCodeUnit(text, start);
}

int ScriptSplitter::SelectToWordEnd(const QString& text, int caret)
{
    if (caret < 0 || caret >= text.size())
        return 0;
    for (int i = caret; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n'))
            return i - caret;
    }
    return int(text.size()) - caret;
}
