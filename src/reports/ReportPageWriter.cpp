#include "reports/ReportPageWriter.h"

#include "companion/RptCommon.h"
#include "ora/OraCallMutex.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraSession.h"
#include "ora/core/OraError.h"
#include "ora/core/OraTypes.h"
#include "platform/LocaleInfo.h"
#include "platform/ProgramFolder.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSet>

#include <mutex>

namespace {

constexpr qsizetype kFlushBytes = 1 << 16;

// Page numbers of the pages being written, so two open pages never share a title.
std::mutex g_numbersMutex;
QSet<int> g_numbers;

int TakeLowestNumber()
{
    std::lock_guard<std::mutex> lock(g_numbersMutex);
    int n = 1;
    while (g_numbers.contains(n))
        ++n;
    g_numbers.insert(n);
    return n;
}

template <class Bytes>
void AppendEscaped(Bytes& out, const char* p, qsizetype n)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char* ref = nullptr;
        switch (p[i]) {
        case '&': ref = "&amp;"; break;
        case '<': ref = "&lt;"; break;
        case '>': ref = "&gt;"; break;
        case '"': ref = "&quot;"; break;
        default: continue;
        }
        out.append(p + start, i - start);
        out.append(ref);
        start = i + 1;
    }
    out.append(p + start, n - start);
}

template <class Bytes>
void AppendEscaped(Bytes& out, const QByteArray& text)
{
    AppendEscaped(out, text.constData(), text.size());
}

QByteArray EscapedUtf8(const QString& text)
{
    QByteArray out;
    AppendEscaped(out, text.toUtf8());
    return out;
}

QByteArray Count(const char* label, qint64 n)
{
    return QByteArray(label) + QByteArray::number(n) + " </b><hr><p>";
}

const char* kWideTable =
    "<table border=\"1\" cellspacing=\"2\" cellpadding=\"2\" style=\"border-collapse: collapse\" width=\"100%\">";
const char* kMasterBox = "<table border=\"0\" cellspacing=\"2\" cellpadding=\"2\" style=\"border-collapse: collapse\""
                         " bgcolor=\"#CCCCCC\" width=\"100%\">";
const char* kSourceBox = "<table border=\"0\" cellspacing=\"2\" cellpadding=\"2\" style=\"border-collapse: collapse\""
                         " bgcolor=\"#F5F5F5\" width=\"100%\">";
const char* kTopLink = "<div align=right> <a href=\"#topline\">[TOP]</a></div>";
const char* kTableEnd = "</table><p>";

const char* Shade(qint64 counter) { return counter % 2 ? "#CCCCCC" : "#F5F5F5"; }

QByteArray HeaderCell(const QByteArray& heading, bool last)
{
    return QByteArray("<td bgcolor=\"#000066\" align=\"center\"") + (last ? " width=*" : "")
           + "><font color=\"#ffffff\"><b>" + heading + "</b></font></td>";
}

} // namespace

// The fields of the current row as page text, read as fast as the result allows: plain
// values straight as UTF-8, the kinds the companions show specially through GetFieldString.
struct ReportPageWriter::Cells {
    OraDynaset& dyn;
    const QLocale& locale;
    int count;
    QVector<bool> special;

    Cells(OraDynaset& d, const QLocale& l) : dyn(d), locale(l), count(d.Fields().Count())
    {
        special.resize(count);
        for (int i = 0; i < count; ++i) {
            special[i] = IsMarkedFieldType(d.Fields()[i].OraIDataType());
        }
    }
    // The unescaped text of field i; empty for a field the result does not have.
    void Text(int i, QByteArray& out) const
    {
        out.clear();
        if (i < 0 || i >= count)
            return;
        if (special[i]) {
            out = GetFieldString(dyn, i).toUtf8();
            return;
        }
        try {
            const OraValue v = dyn.CurrentValue(i);
            // A date keeps its seconds in every locale: the short date with the long time.
            if (v.GetKind() == OraValue::Kind::Date)
                out = DateTimeText(v.ToDateTime(), locale).toUtf8();
            else
                v.AppendUtf8(out, locale);
        } catch (const std::exception& e) {
            out = OraError::TextOf(e).toUtf8();
        }
    }
    QByteArray Heading(int i) const { return EscapedUtf8(dyn.Fields()[i].Name()); }
};

ReportPageWriter::ReportPageWriter(OraDatabasePtr database, Options options)
    : m_db(std::move(database)), m_options(std::move(options))
{
    m_decimal = m_options.locale.decimalPoint().toUtf8();
    m_group = m_options.locale.groupSeparator().toUtf8();
}

ReportPageWriter::~ReportPageWriter()
{
    if (m_file)
        m_file->cancelWriting();
    ReleaseNumber();
}

void ReportPageWriter::ReleaseNumber()
{
    if (!m_fileNumber)
        return;
    std::lock_guard<std::mutex> lock(g_numbersMutex);
    g_numbers.remove(m_fileNumber);
    m_fileNumber = 0;
}

QString ReportPageWriter::Escaped(const QString& text) { return text.toHtmlEscaped(); }

bool ReportPageWriter::IsNumeric(const QString& text, const QLocale& locale)
{
    ReportPageWriter probe(nullptr, Options{QString(), locale, {}, {}, {}});
    return probe.Numeric(text.toUtf8());
}

void ReportPageWriter::CellLine(const QByteArray& text, const char* tagEnd)
{
    if (!m_file)
        throw OraError::Program(QStringLiteral("Bad file name or number"));
    m_buffer += Numeric(text) ? "<td  align=right " : "<td ";
    m_buffer += tagEnd;
    AppendEscaped(m_buffer, text);
    m_buffer += "</td>\r\n";
    if (qsizetype(m_buffer.size()) >= kFlushBytes)
        Flush();
}

bool ReportPageWriter::Numeric(const QByteArray& utf8) const
{
    const char* p = utf8.constData();
    qsizetype n = utf8.size();
    while (n > 0 && (*p == ' ' || *p == '\t')) {
        ++p;
        --n;
    }
    while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\t'))
        --n;
    if (n == 0)
        return false;
    auto startsWith = [](const char* s, qsizetype len, const QByteArray& sep) {
        return !sep.isEmpty() && len >= sep.size() && memcmp(s, sep.constData(), size_t(sep.size())) == 0;
    };
    qsizetype i = 0;
    if (p[i] == '+' || p[i] == '-')
        ++i;
    bool digits = false, decimal = false;
    while (i < n) {
        const char c = p[i];
        if (c >= '0' && c <= '9') {
            digits = true;
            ++i;
        } else if (!decimal && startsWith(p + i, n - i, m_decimal)) {
            decimal = true;
            i += m_decimal.size();
        } else if (!decimal && digits && startsWith(p + i, n - i, m_group)) {
            i += m_group.size();
        } else {
            break;
        }
    }
    if (!digits)
        return false;
    if (i < n && (p[i] == 'e' || p[i] == 'E')) {
        ++i;
        if (i < n && (p[i] == '+' || p[i] == '-'))
            ++i;
        bool expDigits = false;
        while (i < n && p[i] >= '0' && p[i] <= '9') {
            expDigits = true;
            ++i;
        }
        if (!expDigits)
            return false;
    }
    return i == n;
}

// --- the file -------------------------------------------------------------------------------

void ReportPageWriter::OpenFile()
{
    if (m_file)
        m_file->cancelWriting();
    m_file.reset();
    m_opened = false;
    ReleaseNumber();
    m_fileNumber = TakeLowestNumber();
    const int n = m_options.draw ? m_options.draw() : int(1000 * QRandomGenerator::global()->generateDouble()) + 1;
    m_path = ProgramFolder::JoinPath(m_options.folder, QStringLiteral("~tmp") + QString::number(n) + QStringLiteral(".htm"));
    m_file = std::make_unique<QSaveFile>(m_path);
    // The writer collects its own chunks: no second buffer below it.
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const QString why = m_file->errorString();
        m_file.reset();
        throw OraError::Program(QStringLiteral("Cannot create ") + m_path + QStringLiteral(": ") + why);
    }
    m_opened = true;
    m_buffer.clear();
    m_buffer.reserve(kFlushBytes + 4096);
    WriteLine(QStringLiteral("<html> <body><font face=\"arial\" >"));
    WriteLine(QStringLiteral("<head><title>") + QString::number(m_fileNumber) + QStringLiteral("</title>"));
    WriteLine(QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"></head>"));
}

void ReportPageWriter::CloseFile()
{
    WriteLine(QStringLiteral("</font></html> </body>"));
    Flush();
    const bool done = m_file->commit();
    const QString why = m_file->errorString();
    m_file.reset();
    ReleaseNumber();
    if (!done)
        throw OraError::Program(QStringLiteral("Cannot write ") + m_path + QStringLiteral(": ") + why);
}

void ReportPageWriter::Line(const QByteArray& bytes)
{
    if (!m_file)
        throw OraError::Program(QStringLiteral("Bad file name or number"));
    m_buffer.append(bytes.constData(), size_t(bytes.size()));
    m_buffer += "\r\n";
    if (qsizetype(m_buffer.size()) >= kFlushBytes)
        Flush();
}

void ReportPageWriter::Line(const char* text)
{
    if (!m_file)
        throw OraError::Program(QStringLiteral("Bad file name or number"));
    m_buffer += text;
    m_buffer += "\r\n";
    if (qsizetype(m_buffer.size()) >= kFlushBytes)
        Flush();
}

void ReportPageWriter::Flush()
{
    if (m_buffer.empty() || !m_file)
        return;
    if (m_file->write(m_buffer.data(), qint64(m_buffer.size())) != qint64(m_buffer.size()))
        throw OraError::Program(QStringLiteral("Cannot write ") + m_path + QStringLiteral(": ") + m_file->errorString());
    m_buffer.clear(); // keeps its room for the next chunk
}

void ReportPageWriter::WriteLine(const QString& line) { Line(line.toUtf8() + "<br>"); }

void ReportPageWriter::WriteTitle1(const QString& line)
{
    Line("<font size=\"+1\"><p><b>" + line.toUtf8() + "</b></p></font>");
}

void ReportPageWriter::WriteTitle2(const QString& line)
{
    Line("<font size=\"+2\"><p><b>" + line.toUtf8() + "</b></p></font>");
}

void ReportPageWriter::WriteDateTime()
{
    const QDateTime now = m_options.now ? m_options.now() : QDateTime::currentDateTime();
    const QLocale& loc = m_options.locale;
    Line("<div align=\"right\"><font size=\"-1\">Print Time: " + loc.toString(now.date(), QLocale::ShortFormat).toUtf8()
         + " : " + loc.toString(now.time(), LongTimeFormat(loc)).toUtf8() + "</font></div>");
}

// --- the forms ------------------------------------------------------------------------------

OraDynasetPtr ReportPageWriter::Open(const QString& sql, int options)
{
    if (!m_db)
        throw OraError::Program(QStringLiteral("Not connected to a database."));
    try {
        return m_db->CreateDynaset(sql, options);
    } catch (const std::exception& e) {
        // the failure carries the server's text; the database's last error may be another job's
        throw OraError::Program(OraError::TextOf(e));
    }
}

void ReportPageWriter::ResetLastError()
{
    // the report runs on a worker: under the session's lock, as another job's statement may
    // set the error meanwhile
    if (m_db) {
        const std::lock_guard<OraCallMutex> held(m_db->Session()->CallMutex());
        m_db->LastServerErrReset();
    }
}

void ReportPageWriter::WriteFailure(const std::exception& e)
{
    WriteLine(Escaped(OraError::TextOf(e)));
}

void ReportPageWriter::WriteTable(const QString& sql, const QString& title)
{
    try {
        ResetLastError();
        WriteTitle1(title);
        const OraDynasetPtr dyn = Open(sql);
        const Cells cells(*dyn, m_options.locale);
        Line("<table border=\"1\" cellspacing=\"2\" cellpadding=\"2\" style=\"border-collapse: collapse\">");
        for (int i = 0; i < cells.count; ++i)
            Line(HeaderCell(cells.Heading(i), false));
        const qint64 total = dyn->RecordCount();
        dyn->MoveFirst();
        qint64 rows = 0;
        QByteArray text, line;
        for (qint64 r = 0; r < total && !dyn->IsEOF(); ++r) {
            ++rows;
            Line(rows % 2 ? "<tr bgcolor=\"#CCCCCC\">" : "<tr bgcolor=\"#F5F5F5\">");
            for (int i = 0; i < cells.count; ++i) {
                cells.Text(i, text);
                CellLine(text);
            }
            Line("</tr>");
            if (m_options.progress)
                m_options.progress();
            dyn->MoveNext();
        }
        Line(kTableEnd);
        Line(Count("<hr><b>Number of record(s) : ", rows));
    } catch (const std::exception& e) {
        WriteFailure(e);
    }
}

void ReportPageWriter::WriteRecord(const QString& sql, const QString& title)
{
    try {
        ResetLastError();
        WriteTitle1(title);
        const OraDynasetPtr dyn = Open(sql);
        const Cells cells(*dyn, m_options.locale);
        Line("<table border=\"0\" cellspacing=\"2\" cellpadding=\"2\" style=\"border-collapse: collapse\" width=100%>");
        QVector<QByteArray> headings;
        for (int i = 0; i < cells.count; ++i)
            headings << cells.Heading(i);
        QByteArray text, line;
        for (dyn->MoveFirst(); !dyn->IsEOF(); dyn->MoveNext()) {
            for (int i = 0; i < cells.count; ++i) {
                Line("<tr>");
                Line("<td width=40% bgcolor = \"#CCCCCC\" ><b>" + headings[i] + "</b></td>");
                cells.Text(i, text);
                line = "<td  width=* bgcolor = \"#F5F5F5\" >";
                AppendEscaped(line, text);
                line += "</td>";
                Line(line);
                Line("</tr>");
            }
            if (m_options.progress)
                m_options.progress();
            Line("<p>");
        }
        Line("</table>");
    } catch (const std::exception& e) {
        WriteFailure(e);
    }
}

void ReportPageWriter::WriteMasterDetail(const QString& sql, const QString& title, int gid)
{
    Q_UNUSED(title);
    Grouped(sql, gid, false);
}

void ReportPageWriter::WriteSource(const QString& sql, const QString& title, int gid)
{
    Q_UNUSED(title);
    Grouped(sql, gid, true);
}

// The master-detail form and the source listing share their summary and their grouping:
// a record starts a master when one of its first gid texts differs from the last master's.
void ReportPageWriter::Grouped(const QString& sql, int gid, bool source)
{
    try {
        ResetLastError();
        Line("<a name=\"topline\"></a>");
        WriteTitle1(QStringLiteral("SUMMARY"));
        // The listing joins its pieces with nothing between: a piece ending in a blank (a
        // statement's text in 64-character pieces) must keep it, or words run together.
        const OraDynasetPtr dyn = Open(sql, source ? OraDyn::NoBlankStrip : 0);
        const Cells cells(*dyn, m_options.locale);
        const int masters = qBound(0, gid, cells.count);
        Line(kWideTable);
        auto header = [&](int i) { Line(HeaderCell(cells.Heading(i), i == cells.count - 1)); };
        for (int i = 0; i < masters; ++i)
            header(i);

        QVector<QByteArray> previous(masters), current(masters);
        auto readMaster = [&] {
            bool starts = false;
            for (int i = 0; i < masters; ++i) {
                cells.Text(i, current[i]);
                starts = starts || current[i] != previous[i];
            }
            return starts;
        };
        auto key = [&] {
            QByteArray k;
            AppendEscaped(k, current.value(0));
            k += '.';
            if (masters > 1) {
                AppendEscaped(k, current[1]);
            } else {
                QByteArray second;
                cells.Text(1, second);
                AppendEscaped(k, second);
            }
            return k;
        };
        QByteArray line;
        qint64 masterCount = 0;
        for (dyn->MoveFirst(); !dyn->IsEOF(); dyn->MoveNext()) {
            if (readMaster()) {
                ++masterCount;
                Line(QByteArray("<tr valign=\"TOP\" bgcolor=\"") + Shade(masterCount) + "\">");
                const QByteArray k = key();
                for (int i = 0; i < masters; ++i) {
                    previous[i] = current[i];
                    const bool numeric = Numeric(current[i]);
                    if (i < 2) {
                        line = numeric ? "<td  align=right ><a href=\"#" : "<td ><a href=\"#";
                        line += k + "\">";
                        AppendEscaped(line, current[i]);
                        line += "</a></td>";
                        Line(line);
                    } else {
                        CellLine(current[i], source ? " >" : ">");
                    }
                }
                Line("</tr>");
            }
            if (m_options.progress)
                m_options.progress();
        }
        Line(kTableEnd);
        Line(Count("<hr><b>Number of master record(s) : ", masterCount));
        WriteTitle1(QStringLiteral("DETAIL"));

        previous.fill(QByteArray());
        auto masterBox = [&] {
            Line("<a name=\"" + key() + "\"></a>");
            Line(kTopLink);
            Line(kMasterBox);
            for (int i = 0; i < masters; ++i) {
                previous[i] = current[i];
                Line("<tr valign=\"TOP\">");
                Line("<td width=30%><b>" + cells.Heading(i) + "</b></td>");
                line = "<td width=*>";
                AppendEscaped(line, current[i]);
                line += "</td>";
                Line(line);
                Line("</tr>");
            }
        };
        QByteArray text;
        if (!source) {
            bool open = false;
            qint64 band = 0, details = 0;
            QByteArray firstDetail;
            for (dyn->MoveFirst(); !dyn->IsEOF(); dyn->MoveNext()) {
                if (readMaster()) {
                    if (open) {
                        Line(kTableEnd);
                        Line(Count("<hr><b>Number of detail record(s) : ", details));
                        details = 0;
                    }
                    masterBox();
                    Line("</table>");
                    Line(kWideTable);
                    for (int i = masters; i < cells.count; ++i)
                        header(i);
                    band = 0;
                    open = true;
                }
                cells.Text(masters, text);
                if (text != firstDetail) {
                    ++band;
                    firstDetail = text;
                }
                Line(QByteArray("<tr valign=\"TOP\" bgcolor=\"") + Shade(band) + "\">");
                for (int i = masters; i < cells.count; ++i) {
                    if (i != masters)
                        cells.Text(i, text);
                    CellLine(text);
                }
                Line("</tr>");
                if (m_options.progress)
                    m_options.progress();
                ++details;
            }
            if (open) {
                Line(kTableEnd);
                Line(Count("<hr><b>Number of detail record(s) : ", details));
            }
        } else {
            bool open = false;
            QByteArray collected;
            const QByteArray boxEnd = "</pre></td></tr></table><p>";
            for (dyn->MoveFirst(); !dyn->IsEOF(); dyn->MoveNext()) {
                if (readMaster()) {
                    if (open) {
                        Line(collected + boxEnd);
                        collected.clear();
                    }
                    masterBox();
                    Line(kTableEnd);
                    Line(kSourceBox);
                    Line("<tr valign=\"top\" align=\"left\"><td>");
                    Line("<pre>");
                    open = true;
                }
                cells.Text(cells.count - 1, text);
                AppendEscaped(collected, text);
                if (m_options.progress)
                    m_options.progress();
            }
            if (open)
                Line(collected + boxEnd);
        }
    } catch (const std::exception& e) {
        WriteFailure(e);
    }
}
