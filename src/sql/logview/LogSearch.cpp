#include "sql/logview/LogSearch.h"

#include "common/TextTrim.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {
// Positions of the lines that begin with the label and blanks before its colon.
QVector<int> LabelLines(const QString& text, const QString& label)
{
    QVector<int> out;
    int from = 0;
    while (from <= text.size()) {
        const int at = int(text.indexOf(label, from, Qt::CaseSensitive));
        if (at < 0)
            break;
        from = at + 1;
        if (at > 0 && text.at(at - 1) != QLatin1Char('\n') && text.at(at - 1) != QLatin1Char('\r'))
            continue;
        int i = at + int(label.size());
        while (i < text.size() && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
            ++i;
        if (i < text.size() && text.at(i) == QLatin1Char(':'))
            out.append(at);
    }
    return out;
}

int LineEnd(const QString& text, int from)
{
    const int lf = int(text.indexOf(QLatin1Char('\n'), from));
    return lf < 0 ? int(text.size()) : lf + 1;
}
} // namespace

bool LogSearch::Filters::AllEmpty() const
{
    return std::all_of(std::begin(text), std::end(text), [](const QString& t) { return t.trimmed().isEmpty(); });
}

QVector<int> LogSearch::RecordStarts(const QString& text) { return LabelLines(text, QStringLiteral("SQLWorkspace")); }

bool LogSearch::ParseLogRecord(const QString& text, int position, const Filters& filters, Record& out)
{
    return ParseLogRecord(text, RecordStarts(text), position, filters, out);
}

bool LogSearch::ParseLogRecord(const QString& text, const QVector<int>& starts, int position, const Filters& filters,
                               Record& out)
{
    out = Record();
    try {
        const auto next = std::upper_bound(starts.begin(), starts.end(), position);
        const int end = next == starts.end() ? int(text.size()) : *next;
        const QString record = text.mid(position, end - position);
        Record r;
        const QVector<int> server = LabelLines(record, QStringLiteral("Servername"));
        if (!server.isEmpty())
            r.block = record.mid(LineEnd(record, server.first()));
        for (QString line : record.split(QLatin1Char('\n'))) {
            line.remove(QLatin1Char('\r'));
            const int colon = int(line.indexOf(QLatin1Char(':')));
            if (line.isEmpty() || colon < 0)
                continue;
            const QString key = TrimAll(line.left(colon));
            const QString value = TrimAll(line.mid(colon + 1));
            if (key == QLatin1String("SQLWorkspace")) {
                r.workspace = value;
            } else if (key == QLatin1String("StartTime")) {
                r.startTime = value;
            } else if (key == QLatin1String("Username")) {
                r.username = value;
            } else if (key == QLatin1String("Servername")) {
                r.servername = value;
                break;
            }
        }
        const QString* fields[5] = {&r.workspace, &r.startTime, &r.username, &r.servername, &r.block};
        for (int i = 0; i < 5; ++i) {
            const QString f = filters.text[i].trimmed();
            if (!f.isEmpty() && !fields[i]->toUpper().contains(f.toUpper()))
                return false;
        }
        out = r;
        return true;
    } catch (...) {
        out = Record();
        return false;
    }
}

QString LogSearch::ShownStatement(const QString& block)
{
    QString s = block;
    s.remove(QStringLiteral("-- Statement"));
    if (s.size() > kStatementShown)
        s = s.left(kStatementShown) + QStringLiteral("...");
    return s;
}

int LogSearch::CountMatches(const QString& pattern, const QString& text)
{
    const QRegularExpression re(pattern, QRegularExpression::CaseInsensitiveOption);
    if (!re.isValid())
        return 0;
    int n = 0;
    for (auto it = re.globalMatch(text); it.hasNext(); it.next())
        ++n;
    return n;
}

int LogSearch::DrivingFilter(const Filters& filters, const QString& previewText)
{
    int candidate = -1, candidateCount = 0;
    for (int i = 0; i < 5; ++i) {
        const QString f = filters.text[i].trimmed();
        if (f.isEmpty())
            continue;
        const int count = CountMatches(f, previewText);
        if (candidate < 0 || candidateCount == 0 || (count > 0 && count < candidateCount)) {
            candidate = i;
            candidateCount = count;
        }
    }
    return candidate;
}

void LogSearch::SearchText(const QString& text, const Filters& filters, const QString& drivingText,
                           const QString& displayName, const QString& path, int limit, QVector<Row>& rows,
                           const std::function<bool(int, int)>& progress)
{
    if (text.isEmpty() || drivingText.isEmpty())
        return;
    const QVector<int> starts = RecordStarts(text);
    const int lines = int(text.count(QLatin1Char('\n'))) + 1;
    QSet<int> listed;
    int line = 1, counted = 0;
    for (int at = int(text.indexOf(drivingText, 0, Qt::CaseInsensitive)); at >= 0;
         at = int(text.indexOf(drivingText, at + 1, Qt::CaseInsensitive))) {
        line += int(QStringView(text).mid(counted, at - counted).count(QLatin1Char('\n')));
        counted = at;
        const auto after = std::upper_bound(starts.begin(), starts.end(), at);
        const int start = after == starts.begin() ? at : *(after - 1);
        if (!listed.contains(start)) {
            listed.insert(start);
            Record r;
            if (ParseLogRecord(text, starts, start, filters, r)) {
                Row row;
                row.file = displayName;
                row.position = start + 1;
                row.record = r;
                row.statement = ShownStatement(r.block);
                row.path = path;
                rows.append(row);
            }
        }
        if (limit > 0 && rows.size() >= limit)
            break;
        if (progress && !progress(line, lines))
            break;
    }
}
