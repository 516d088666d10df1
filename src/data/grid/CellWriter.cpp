#include "data/grid/CellWriter.h"

#include "common/FieldText.h"
#include "common/ValueTypes.h"
#include "data/grid/CellTypes.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraSession.h"
#include "ora/core/OraDateTimeValue.h"
#include "ora/core/OraError.h"
#include "ora/core/OraTypes.h"
#include "platform/LocaleInfo.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

namespace {
// The locale's short date with its year in four digits.
QString FourDigitYear(QString format)
{
    static const QRegularExpression twoDigits(QStringLiteral("(?<!y)yy(?!y)"));
    return format.replace(twoDigits, QStringLiteral("yyyy"));
}

QDateTime DateOf(const QString& text)
{
    const QLocale loc;
    const QString t = text.trimmed();
    // The grid's own form of a date first, so a shown value reads back as it was, then the
    // editor's with the year in four digits (which would read two digits as a year of the
    // first century).
    const QString shortDate = loc.dateFormat(QLocale::ShortFormat);
    const QStringList withTime = {shortDate + QLatin1Char(' ') + LongTimeFormat(loc),
                                  FourDigitYear(shortDate) + QLatin1Char(' ') + LongTimeFormat(loc),
                                  loc.dateTimeFormat(QLocale::ShortFormat), QStringLiteral("yyyy-MM-dd HH:mm:ss"),
                                  QStringLiteral("yyyy-MM-dd HH:mm")};
    // Two-digit years as the server's RR rule reads them: 00-49 this century.
    for (const QString& f : withTime) {
        QDateTime dt = loc.toDateTime(t, f);
        if (!dt.isValid() && f.startsWith(QLatin1String("yyyy")))
            dt = QDateTime::fromString(t, f);
        if (dt.isValid()) {
            if (!f.contains(QLatin1String("yyyy")) && dt.date().year() < 1950)
                dt = dt.addYears(100);
            return dt;
        }
    }
    const QStringList dateOnly = {shortDate, FourDigitYear(shortDate), QStringLiteral("yyyy-MM-dd")};
    for (const QString& f : dateOnly) {
        QDate d = loc.toDate(t, f);
        if (!d.isValid())
            d = QDate::fromString(t, f);
        if (d.isValid()) {
            if (!f.contains(QLatin1String("yyyy")) && d.year() < 1950)
                d = d.addYears(100);
            return QDateTime(d, QTime(0, 0));
        }
    }
    return QDateTime();
}
} // namespace

QString CellWriter::EditText(const QDateTime& at)
{
    const QLocale loc;
    const QString date = loc.toString(at.date(), FourDigitYear(loc.dateFormat(QLocale::ShortFormat)));
    if (at.time() == QTime(0, 0))
        return date;
    return date + QLatin1Char(' ') + loc.toString(at.time(), LongTimeFormat(loc));
}

OraValue CellWriter::TypedValue(int type, const QString& text)
{
    // The server reads an empty text as NULL; every connection gets it so.
    if (text.isEmpty())
        return OraValue::Null();
    // A date as the grid shows it, in the user's locale; any other text is the server's to
    // read in its own default form. Numbers always go as text, so the server's rule decides.
    if (type == OraType::Date) {
        const QDateTime dt = DateOf(text);
        if (dt.isValid())
            return OraValue(dt);
    }
    // The server's own text forms; a text that is none is refused with its error.
    if (CellTypes::IsDateTime(type))
        return OraValue::FromDateTime(std::make_shared<OraDateTimeValue>(OraDateTimeValue::Parse(type, text)));
    return OraValue(text);
}

CellWriter::Outcome CellWriter::Write(const OraDynasetPtr& dynaset, const OraDatabasePtr& database,
                                      const OraSessionPtr& session, qint64 position, int field, const QString& text,
                                      bool setNull)
{
    Outcome out;
    if (database)
        database->LastServerErrReset();
    try {
        OraDynaset& dyn = *dynaset;
        dyn.MoveTo(position);
        dyn.Edit();
        OraField& f = dyn.Fields()[field];
        const int type = f.OraIDataType();
        const bool typed = CellTypes::IsDateTime(type) && gOO4OMajorVersion >= 10;
        if (setNull) {
            f.SetValue(OraValue::Null());
        } else if (!typed) {
            f.SetValue(TypedValue(type, text));
        } else {
            // The value object takes the text; a text that does not fit fails here already.
            std::shared_ptr<OraDateTimeValue> value =
                session ? ValueTypes::CreateOraDateTimeValue(*session, type, text)
                        : std::make_shared<OraDateTimeValue>(OraDateTimeValue::Parse(type, text));
            f.SetValue(OraValue::FromDateTime(value));
        }
        dyn.Update();
        out.ok = true;
        out.shown = GetFieldText(dyn, field);
        if (typed && !setNull) {
            const OraValue stored = f.Value();
            // Compared in the form the grid shows, not the full nanosecond form.
            const auto value = stored.DateTimeValue();
            out.stored = value ? value->Value() : stored.ToInvariantString();
            if (out.stored != text) {
                out.ok = false;
                out.differs = true;
            }
        }
        dyn.MoveTo(position);
    } catch (const std::exception& e) {
        // A refused change is not left pending for the next write.
        try {
            dynaset->CancelUpdate();
        } catch (...) {
        }
        const QString server = database ? database->LastServerErrText() : QString();
        out.ok = false;
        out.error = server.isEmpty() ? OraError::TextOf(e) : server;
    }
    return out;
}
