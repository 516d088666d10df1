#include "ora/embedded/plsql/PlsqlErrors.h"

#include "ora/embedded/EmbeddedNames.h"

#include <QRegularExpression>

#include <algorithm>

void PlsqlDiagnostics::Add(int line, int col, const QString& text)
{
    // The same error at the same place comes once (a name used twice in one expression).
    for (const PlsqlDiagnostic& d : m_list)
        if (d.line == line && d.col == col && d.text == text)
            return;
    m_list.push_back({line, col, text});
}

QVector<PlsqlDiagnostic> PlsqlDiagnostics::Sorted() const
{
    QVector<PlsqlDiagnostic> out = m_list;
    const auto ignored = [](const PlsqlDiagnostic& d) { return d.text.endsWith(QLatin1String(" ignored")); };
    std::stable_sort(out.begin(), out.end(), [&](const PlsqlDiagnostic& a, const PlsqlDiagnostic& b) {
        if (a.line != b.line)
            return a.line < b.line;
        if (a.col != b.col)
            return a.col < b.col;
        return ignored(a) && !ignored(b);
    });
    return out;
}

OraError PlsqlDiagnostics::AsBlockError() const
{
    QStringList lines;
    for (const PlsqlDiagnostic& d : m_list)
        lines << QStringLiteral("ORA-06550: line %1, column %2:\n%3").arg(d.line).arg(d.col).arg(d.text);
    return OraError(6550, lines.join(u'\n'));
}

PlsqlException::PlsqlException(int code, QString message, int userId)
    : m_code(code)
    , m_userId(userId)
    , m_message(std::move(message))
{
}

PlsqlException PlsqlException::FromOra(const OraError& e)
{
    const QString& d = e.Description();
    static const QRegularExpression head(QStringLiteral("^ORA-(\\d{5}): ([^\\n]*)"));
    const auto m = head.match(d);
    if (!m.hasMatch())
        return PlsqlException(6502, QStringLiteral("PL/SQL: numeric or value error: ") + d.section(u'\n', 0, 0));
    PlsqlException x(m.captured(1).toInt(), m.captured(2));
    // What a called unit already put under it travels with it.
    const QStringList rest = d.mid(m.capturedEnd()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : rest)
        x.m_stack << line;
    return x;
}

int PlsqlException::SqlCode() const
{
    if (m_code == 0)
        return 1;
    return m_code == 1403 ? 100 : -m_code;
}

QString PlsqlException::SqlErrm() const
{
    if (m_code == 0)
        return QStringLiteral("User-Defined Exception");
    return EmbeddedNames::Decoded(PlsqlErrors::ServerText(m_code, m_message));
}

QString PlsqlException::ClientText() const
{
    QStringList lines;
    if (m_code == 0)
        lines << PlsqlErrors::ServerText(6510, QStringLiteral("PL/SQL: unhandled user-defined exception"));
    else
        lines << PlsqlErrors::ServerText(m_code, m_message);
    lines += m_stack;
    // Quoted names as Oracle writes them (a unit's, a constraint's).
    return EmbeddedNames::Decoded(lines.join(u'\n'));
}

OraError PlsqlException::ToOra() const
{
    const int code = m_code == 0 ? 6510 : m_code;
    return OraError(code, ClientText());
}

namespace PlsqlErrors {
QString ServerText(int code, const QString& message)
{
    return QStringLiteral("ORA-%1: %2").arg(code, 5, 10, QLatin1Char('0')).arg(message);
}

QString AtLine(const QString& unit, int line)
{
    if (unit.isEmpty())
        return QStringLiteral("ORA-06512: at line %1").arg(line);
    return QStringLiteral("ORA-06512: at \"%1\", line %2").arg(unit).arg(line);
}

QString StandardMessage(int code)
{
    switch (code) {
    case 1:
        return QStringLiteral("unique constraint (.) violated");
    case 51:
        return QStringLiteral("timeout occurred while waiting for a resource");
    case 1001:
        return QStringLiteral("invalid cursor");
    case 1012:
        return QStringLiteral("not logged on");
    case 1017:
        return QStringLiteral("invalid username/password; logon denied");
    case 1403:
        return QStringLiteral("no data found");
    case 1410:
        return QStringLiteral("invalid ROWID");
    case 1422:
        return QStringLiteral("exact fetch returns more than requested number of rows");
    case 1476:
        return QStringLiteral("divisor is equal to zero");
    case 1722:
        return QStringLiteral("invalid number");
    case 6500:
        return QStringLiteral("PL/SQL: storage error");
    case 6501:
        return QStringLiteral("PL/SQL: program error");
    case 6502:
        return QStringLiteral("PL/SQL: numeric or value error");
    case 6504:
        return QStringLiteral("PL/SQL: Return types of Result Set variables or query do not match");
    case 6511:
        return QStringLiteral("PL/SQL: cursor already open");
    case 6530:
        return QStringLiteral("Reference to uninitialized composite");
    case 6531:
        return QStringLiteral("Reference to uninitialized collection");
    case 6532:
        return QStringLiteral("Subscript outside of limit");
    case 6533:
        return QStringLiteral("Subscript beyond count");
    case 6548:
        return QStringLiteral("no more rows needed");
    case 6592:
        return QStringLiteral("CASE not found while executing CASE statement");
    case 30625:
        return QStringLiteral("method dispatch on NULL SELF argument is disallowed");
    default:
        return QString();
    }
}

PlsqlException NoDataFound()
{
    return PlsqlException(1403, QStringLiteral("no data found"));
}
PlsqlException TooManyRows()
{
    return PlsqlException(1422, QStringLiteral("exact fetch returns more than requested number of rows"));
}
PlsqlException ValueError(const QString& detail)
{
    return PlsqlException(6502, detail.isEmpty() ? QStringLiteral("PL/SQL: numeric or value error")
                                                 : QStringLiteral("PL/SQL: numeric or value error: ") + detail);
}
PlsqlException InvalidLob()
{
    return PlsqlException(22275, QStringLiteral("invalid LOB locator specified"));
}
PlsqlException NullLob()
{
    return ValueError(QStringLiteral("invalid LOB locator specified: ORA-22275"));
}
PlsqlException NumericOverflow()
{
    return PlsqlException(1426, QStringLiteral("numeric overflow"));
}
PlsqlException CursorAlreadyOpen()
{
    return PlsqlException(6511, QStringLiteral("PL/SQL: cursor already open"));
}
PlsqlException InvalidCursor()
{
    return PlsqlException(1001, QStringLiteral("invalid cursor"));
}
PlsqlException CaseNotFound()
{
    return PlsqlException(6592, QStringLiteral("CASE not found while executing CASE statement"));
}
PlsqlException NoReturn()
{
    return PlsqlException(6503, QStringLiteral("PL/SQL: Function returned without value"));
}
PlsqlException Cancelled()
{
    return PlsqlException(1013, QStringLiteral("user requested cancel of current operation"));
}
} // namespace PlsqlErrors
