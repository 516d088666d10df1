#include "controls/sqltext/StatementSplitter.h"

#include "common/SqlTokenizer.h"
#include "controls/sqltext/StatementList.h"
#include "platform/WaitCursor.h"

#include <QVarLengthArray>

#include <algorithm>

namespace {

// Without the characters of code 32 or below at both ends.
QStringView TrimControl(QStringView v)
{
    qsizetype b = 0, e = v.size();
    while (b < e && v[b].unicode() <= 32)
        ++b;
    while (e > b && v[e - 1].unicode() <= 32)
        --e;
    return v.mid(b, e - b);
}

QString IconFor(const QString& firstWord)
{
    for (const char* k : {"INSERT", "UPDATE", "DELETE", "ALTER", "SELECT"}) {
        if (firstWord == QLatin1String(k))
            return firstWord;
    }
    return QStringLiteral("NONE");
}

} // namespace

QString GetStatementPreview(QStringView text)
{
    // Tokens that follow one another without a blank run between them stand together in the
    // text, so the preview is those stretches with one space for each blank run between
    // them: found first, then copied into a string of the right size.
    struct Stretch {
        qint32 from; // 0-based
        qint32 length;
    };
    QVarLengthArray<Stretch, 128> stretches;
    const qint32 n = qint32(text.size());
    qint32 pos = 1;
    qint32 stretch = 1; // 1-based start of the stretch not yet ended
    qint32 length = 0;  // of the preview so far
    while (pos <= n && length <= 300) {
        bool isComment = false;
        const qint32 end = SQLTokenEnd(text, pos, isComment);
        if (IsBlankChar(text[pos - 1])) {
            stretches.push_back(Stretch{stretch - 1, pos - stretch});
            stretch = end + 1;
            ++length;
        } else {
            length += end - pos + 1;
        }
        pos = end + 1;
    }
    QString preview(length, Qt::Uninitialized);
    QChar* out = preview.data();
    const QChar* in = text.data();
    for (const Stretch& s : stretches) {
        out = std::copy(in + s.from, in + s.from + s.length, out);
        *out++ = u' ';
    }
    std::copy(in + stretch - 1, in + pos - 1, out);
    return preview;
}

QString FlattenLineBreaks(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            out += u' ';
            ++i;
        } else if (c == u'\n') {
            out += u' ';
        } else {
            out += c;
        }
    }
    return out;
}

QVector<StatementEntry> SplitStatements(const QString& text, qint32 caret, qint32* selected)
{
    QVector<StatementEntry> entries;
    qint32 found = 0;
    const QStringView all(text);
    const qint32 n = qint32(text.size());

    // The statement so far is its leading blanks (which trimming drops) and then the text
    // from its first non-blank token to the last token taken.
    qint32 start = 0;     // 1-based; 0 = none yet
    qint32 bodyFrom = 0;  // 1-based start of the first non-blank token; 0 = statement blank
    qint32 bodyTo = 0;
    QString firstWord;
    QString comment;

    auto addEntry = [&](QStringView trimmed, qint32 end) {
        StatementEntry e;
        e.preview = GetStatementPreview(trimmed);
        e.comment = FlattenLineBreaks(comment);
        e.icon = IconFor(firstWord);
        e.start = start;
        e.end = end;
        entries.push_back(std::move(e));
        if (found == 0 && start <= caret && caret <= end)
            found = qint32(entries.size());
    };
    auto body = [&]() { return bodyFrom ? TrimControl(all.mid(bodyFrom - 1, bodyTo - bodyFrom + 1)) : QStringView(); };

    qint32 pos = 1;
    while (pos <= n) {
        bool isComment = false;
        const qint32 end = SQLTokenEnd(all, pos, isComment);
        const QStringView tok(text.constData() + pos - 1, end - pos + 1);
        // A word holds no line end and is not blank; most tokens are words.
        const bool word = IsIdentChar(tok[0]);
        if (bodyFrom == 0 && isComment) {
            if (start == 0)
                start = pos;
            comment += tok;
            comment += u"\r\n";
        } else if (!word && HasBlankLine(tok)) {
            const QStringView trimmed = body();
            if (!trimmed.isEmpty()) {
                addEntry(trimmed, end);
                comment.clear();
                start = 0;
            }
            bodyFrom = 0;
            firstWord.clear();
        } else {
            if (start == 0)
                start = pos;
            if (word || !IsBlankText(tok)) {
                if (bodyFrom == 0)
                    bodyFrom = pos;
                if (!isComment && firstWord.isEmpty())
                    firstWord = tok.toString().toUpper();
            }
            bodyTo = end;
        }
        pos = end + 1;
    }
    const QStringView trimmed = body();
    if (!trimmed.isEmpty())
        addEntry(trimmed, n);

    if (selected)
        *selected = found;
    return entries;
}

void LoadStatementList(const QString& text, StatementList& list, qint32 caret)
{
    WaitCursor wait;
    list.Clear();
    list.SetRedraw(false);
    qint32 selected = 0;
    const QVector<StatementEntry> entries = SplitStatements(text, caret, &selected);
    qint32 selectedIndex = 0;
    for (qint32 k = 0; k < entries.size(); ++k) {
        const StatementEntry& e = entries[k];
        const qint32 index = list.AddItem(e.preview, e.comment);
        if (k + 1 == selected)
            selectedIndex = index;
        list.SetItemTag(index, QString::number(e.start));
        list.SetItemIcon(index, e.icon);
    }
    list.SetRedraw(true);
    if (selectedIndex > 0) {
        list.HighlightRow(selectedIndex);
        list.SetSelectedItem(selectedIndex);
        list.SetEnsureVisible(selectedIndex);
    }
}
