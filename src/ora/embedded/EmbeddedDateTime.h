#pragma once

#include "ora/core/OraDateTimeValue.h"

#include <QDateTime>
#include <QString>
#include <QVector>

#include <optional>

struct sqlite3_value;

// TIMESTAMP [WITH [LOCAL] TIME ZONE] and INTERVAL values on the demo instance: their column
// types, the text they are stored as, and the format models of TO_CHAR and TO_TIMESTAMP.
// The session's formats are "YYYY-MM-DD HH24:MI:SS.FF" and "YYYY-MM-DD HH24:MI:SS.FF TZH:TZM".
class EmbeddedDateTime {
public:
    struct Type {
        int code = 0; // 187, 188, 232, 189 or 190
        int leading = 2;
        int fraction = 6;
        // As the dictionary names it: "TIMESTAMP(6) WITH TIME ZONE", "INTERVAL DAY(2) TO SECOND(6)".
        QString Name() const;
        int Length() const;
    };
    // A column's declared type, when it is one of these.
    static std::optional<Type> TypeOf(const QString& declaredType);

    // The text a value is kept as: nine fraction digits, the zone of 188.
    static QString Stored(const OraDateTimeValue& value);
    // The declared type of a function's kept timestamp, "TIMESTAMP(9) WITH TIME ZONE".
    static QString TypeNameOf(sqlite3_value* stored, int fraction);
    // A kept text read as a value of the type; nothing when it holds no such value.
    static std::optional<OraDateTimeValue> Read(int code, const QString& stored);
    // A kept text whose type is not known (a function's argument): a timestamp with or without
    // zone, or either interval.
    static std::optional<OraDateTimeValue> Guess(const QString& stored);

    // TO_CHAR of a timestamp with a format model; ORA-01821 for an element it does not know
    // or that the value has not (a zone of a TIMESTAMP without one).
    static QString Format(const OraDateTimeValue& value, const QString& model);
    // The same of a DATE, which has neither a fraction nor a zone.
    static QString FormatDate(const QDateTime& value, const QString& model);
    // TO_TIMESTAMP (187) and TO_TIMESTAMP_TZ (188), TO_DATE (kDate: no fraction nor zone in
    // the model, a TIMESTAMP of the date returned); an empty model is the session's format.
    static OraDateTimeValue Parse(int code, const QString& text, const QString& model);
    // TO_TIMESTAMP_TZ of a text without a zone: the zone named (the session's) applies.
    static OraDateTimeValue Parse(int code, const QString& text, const QString& model, const QString& zoneWhenNone);
    // TO_DATE's date itself, as a UTC wall clock (a converted row needs no local time).
    static QDateTime ParseDate(const QString& text, const QString& model);
    static constexpr int kDate = 12;
    // INTERVAL 'text' unit [TO unit]; ORA-01867 when the text does not fit the fields.
    static OraDateTimeValue IntervalLiteral(const QString& text, const QString& from, const QString& to);
    // Whether an interval literal's leading field ('123' of a quoted '123 10:00:00') has no
    // more digits than its leading precision.
    static bool LeadingFits(const QString& quoted, int precision);
    // The NLS_DATE_FORMAT a session starts with (EmbeddedSessionState keeps the one it has).
    static QString DateFormat() { return QStringLiteral("DD-MON-RR"); }
    // A DATE is kept as "YYYY-MM-DD HH24:MI:SS" (a TIMESTAMP's text reads as one too, its
    // fraction dropped); the date-times here are UTC, so day arithmetic never meets a DST gap.
    static std::optional<QDateTime> ReadDate(const QString& stored);
    static std::optional<QDateTime> ReadDate(const char* utf8, int size);
    // The same as milliseconds of the wall-clock time counted as UTC, for the fetch.
    static std::optional<qint64> ReadDateMs(const char* utf8, int size);
    static QString StoredDate(const QDateTime& value);
    static constexpr int kStoredSize = 32;
    // A TO_DATE model of the common shape (each of MM, DD, YYYY, HH24, MI and SS at its full
    // width between punctuation, "MM/DD/YYYY"), read once for the many rows a statement
    // converts; plain is false for any other model.
    struct PlainModel {
        bool plain = false;
        struct Step {
            int field;        // -1: the punctuation character
            char16_t literal;
        };
        QVector<Step> steps;
    };
    static PlainModel PlainModelOf(const QString& model);
    // TO_DATE's kept form of a UTF-8 text in such a model, straight into out; false where the
    // text is of another shape or out of range, which ParseDate reads with the server's error.
    static bool StorePlain(const PlainModel& model, const char* text, int size, char (&out)[kStoredSize], int& length);
    // TRUNC (round false) and ROUND of a date to the unit of a format ("YYYY", "Q", "MM",
    // "IW", "DAY", "HH" ...); ORA-01899 for a format that names none.
    static QDateTime CutDate(const QDateTime& value, const QString& format, bool round);
    // NUMTODSINTERVAL and NUMTOYMINTERVAL.
    static OraDateTimeValue NumToInterval(double amount, const QString& unit, bool yearToMonth);

private:
    // Parse's wall clock (UTC but for a TIMESTAMP WITH TIME ZONE that takes the local offset),
    // fraction and zone.
    static QDateTime ParseWall(int code, const QString& text, const QString& model, qint64& nanos, int& zone, QString* region = nullptr,
                               bool* zoneGiven = nullptr);
    // kind: the value's type code, or kDate.
    static QString Formatted(const OraDateTimeValue& value, const QString& model, int kind);
};
