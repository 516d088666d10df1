#include "common/PlsqlOutline.h"

#include "common/SqlTokenizer.h"

#include "platform/WaitCursor.h"

#include <QComboBox>
#include <QRegularExpression>

namespace {

// One token from start (1-based), blank runs read as one blank; end gets the position of
// its last character, and stays before start past the end of the text.
QString SqlToken(const QString& text, int start, int* end, bool* comment)
{
    qint32 last = start - 1;
    *comment = false;
    const QString token = GetSQLToken(text, start, last, *comment, true).toString();
    *end = last;
    return token;
}

struct Declaration {
    QString keyword, name, signature;
    qint32 offset;
};

QList<Declaration> FindDeclarations(const QString& text)
{
    QList<Declaration> out;
    // A line that starts, after blanks and tabs, with the whole word PROCEDURE or FUNCTION.
    static const QRegularExpression re(QStringLiteral("^[^\\S\\r\\n]*(PROCEDURE|FUNCTION)(?![A-Za-z0-9_$])"),
                                       QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::MultilineOption);
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        Declaration d;
        d.keyword = m.captured(1).toUpper();
        d.offset = qint32(m.capturedStart(0));
        int end = 0;
        bool comment = false;
        SqlToken(text, int(m.capturedEnd(0)) + 1, &end, &comment);
        const int nameStart = end + 1;
        d.name = SqlToken(text, nameStart, &end, &comment);
        d.signature = GetSignatureText(text, end + 1);
        if (!d.name.isEmpty())
            out.append(d);
    }
    return out;
}

} // namespace

QString GetSignatureText(const QString& text, int startPos)
{
    QString out;
    int pos = startPos;
    while (pos >= 1 && pos <= text.size()) {
        int end = 0;
        bool comment = false;
        const QString tok = SqlToken(text, pos, &end, &comment);
        if (tok.isEmpty())
            break;
        const QString up = tok.toUpper();
        if (tok == QLatin1String(";") || up == QLatin1String("IS") || up == QLatin1String("AS"))
            break;
        if (!comment) {
            out += tok;
            if (out.size() > 150)
                return out + QStringLiteral(" ...");
        }
        pos = end + 1;
    }
    return out;
}

void SortComboItems(QList<OutlineItem>& items)
{
    for (int i = 0; i < items.size(); ++i)
        for (int j = i + 1; j < items.size(); ++j)
            if (items.at(j).text < items.at(i).text)
                items.swapItemsAt(i, j);
}

QList<OutlineItem> FindAllFuncProcComb(const QString& plsql)
{
    QList<OutlineItem> items;
    for (const Declaration& d : FindDeclarations(plsql))
        items.append({d.keyword + QLatin1Char(' ') + d.name + QLatin1Char(' ') + d.signature, d.offset,
                      d.keyword == QLatin1String("PROCEDURE") ? 11 : 4});
    SortComboItems(items);
    return items;
}

QList<OutlineItem> FindAllFuncProc(const QString& plsql)
{
    QList<OutlineItem> items;
    for (const Declaration& d : FindDeclarations(plsql)) {
        const OutlineItem item{d.name + QLatin1Char(' ') + d.signature, d.offset,
                               d.keyword == QLatin1String("PROCEDURE") ? 11 : 4};
        int at = 0;
        while (at < items.size() && !(item.text < items.at(at).text))
            ++at;
        items.insert(at, item);
    }
    return items;
}

void FillOutlineCombo(QComboBox* combo, const QString& plsql)
{
    WaitCursor wait;
    combo->setUpdatesEnabled(false);
    combo->clear();
    combo->setToolTip(QString());
    for (const OutlineItem& item : FindAllFuncProcComb(plsql))
        combo->addItem(item.text, item.offset);
    combo->setUpdatesEnabled(true);
    combo->update();
}
