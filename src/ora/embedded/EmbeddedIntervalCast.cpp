#include "ora/embedded/EmbeddedIntervalCast.h"

#include "ora/core/OraError.h"
#include "ora/embedded/EmbeddedDateTime.h"
#include "ora/embedded/EmbeddedFunctionValues.h"

#include <QRegularExpression>

#include <sqlite3.h>

namespace {

const char* KindName(int code)
{
    return code == 189 ? "INTERVAL YEAR TO MONTH" : "INTERVAL DAY TO SECOND";
}

void CastInterval(sqlite3_context* c, int, sqlite3_value** a)
{
    if (EmbeddedFunctionValues::IsNull(a[0])) {
        sqlite3_result_null(c);
        return;
    }
    try {
        const QString type = EmbeddedFunctionValues::Text(a[1]).toUpper();
        const int code = type.contains(QLatin1String("YEAR")) ? 189 : 190;
        static const QRegularExpression leadingRe(QStringLiteral("^INTERVAL\\s+(?:DAY|YEAR)\\s*\\(\\s*(\\d)\\s*\\)"));
        const auto m = leadingRe.match(type);
        const int leading = m.hasMatch() ? m.captured(1).toInt() : 2;
        const QString text = EmbeddedFunctionValues::Text(a[0]).trimmed();
        // An interval keeps its text with a sign; a text written without one reads in the form.
        std::optional<OraDateTimeValue> value = EmbeddedDateTime::Guess(text);
        if (value && value->TypeCode() != 189 && value->TypeCode() != 190)
            value.reset();
        if (value && value->TypeCode() != code)
            throw OraError::Server(932, QStringLiteral("inconsistent datatypes: expected %1 got %2")
                                            .arg(QLatin1String(KindName(code)), QLatin1String(KindName(value->TypeCode()))));
        if (!value)
            value = OraDateTimeValue::Parse(code, text);
        qint64 most = 1;
        for (int i = 0; i < leading; ++i)
            most *= 10;
        const qint64 amount = qAbs(value->IntervalAmount());
        const qint64 lead = code == 189 ? amount / 12 : amount / (qint64(86400) * 1000000000);
        if (lead >= most)
            throw OraError::Server(1873, QStringLiteral("the leading precision of the interval is too small"));
        EmbeddedFunctionValues::ResultText(c, EmbeddedDateTime::Stored(*value));
    } catch (const OraError& e) {
        EmbeddedFunctionValues::ResultError(c, e);
    }
}

} // namespace

void EmbeddedIntervalCast::Register(sqlite3* db)
{
    EmbeddedFunctionValues::Add(db, "tvk_cast_interval", 2, CastInterval, true);
}
