// The packed rows of a dynaset give back exactly the values that went in.
#include "ora/core/OraRowCache.h"
#include "ora/core/OraLob.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <limits>

namespace {
QVector<OraValue> Values()
{
    QString lone;
    lone.append(QChar(0xD800)); // a lone surrogate: UTF-8 would not give it back
    return {OraValue(),
            OraValue(qint64(0)),
            OraValue(std::numeric_limits<qint64>::min()),
            OraValue(std::numeric_limits<qint64>::max()),
            OraValue(-0.5),
            OraValue(1e300),
            OraValue(QString()),
            OraValue(QStringLiteral("plain text")),
            OraValue(QStringLiteral("Gr\u00FC\u00DFe \u00E9")),
            OraValue(QStringLiteral("\u65E5\u672C \U0001F600")),
            OraValue(lone),
            OraValue(QDateTime(QDate(2024, 3, 31), QTime(2, 30))),
            OraValue::FromDecimal(QStringLiteral("12345678901234567890.5")),
            OraValue::FromRaw(QByteArray::fromHex("00ff10"))};
}

void ExpectSame(const QVector<OraValue>& got, const QVector<OraValue>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (int c = 0; c < want.size(); ++c) {
        EXPECT_EQ(got[c].GetKind(), want[c].GetKind()) << c;
        EXPECT_TRUE(got[c] == want[c]) << c << ": " << got[c].ToInvariantString().toStdString();
        EXPECT_EQ(got[c].ToInvariantString(), want[c].ToInvariantString()) << c;
    }
}
} // namespace

TEST(OraRowCache, ValuesComeBackAsTheyWent)
{
    const QVector<OraValue> row = Values();
    OraRowCache cache;
    cache.Append(row);
    cache.Append({OraValue(QStringLiteral("second"))});
    ASSERT_EQ(cache.Size(), 2);
    ExpectSame(cache.Row(0), row);
    EXPECT_EQ(cache.Columns(0), row.size());
    EXPECT_EQ(cache.Columns(1), 1);
    int columns = 0;
    for (int c = 0; c < row.size(); ++c)
        EXPECT_TRUE(cache.Value(0, c, &columns) == row[c]) << c;
    EXPECT_EQ(columns, row.size());
    EXPECT_TRUE(cache.Value(1, 5, &columns).IsNull());
    EXPECT_EQ(columns, 1);
}

TEST(OraRowCache, ReplaceRemoveAndDropTheFirstRows)
{
    OraRowCache cache;
    for (int i = 0; i < 1000; ++i)
        cache.Append({OraValue(qint64(i)), OraValue(QStringLiteral("row %1").arg(i))});
    cache.Replace(3, {OraValue(qint64(-3)), OraValue()});
    cache.Remove(4);
    ASSERT_EQ(cache.Size(), 999);
    EXPECT_EQ(cache.Value(3, 0).ToInt64(), -3);
    EXPECT_TRUE(cache.Value(3, 1).IsNull());
    EXPECT_EQ(cache.Value(4, 1).ToInvariantString(), QStringLiteral("row 5"));
    cache.RemoveFirst(10);
    EXPECT_EQ(cache.Value(0, 0).ToInt64(), 11);
    // When most rows go, the rest is written anew and the old pages go with them.
    cache.Append({OraValue::FromRaw(QByteArray(100, 'x'))});
    const size_t before = cache.MemoryBytes();
    cache.RemoveFirst(cache.Size() - 2);
    ASSERT_EQ(cache.Size(), 2);
    EXPECT_EQ(cache.Value(0, 1).ToInvariantString(), QStringLiteral("row 999"));
    EXPECT_EQ(cache.Value(1, 0).ToBytes(), QByteArray(100, 'x'));
    EXPECT_LE(cache.MemoryBytes(), before);
}

TEST(OraRowCache, CellsComeBackAsValuesThatOutliveTheCache)
{
    OraRowCache cache;
    const QByteArray utf8 = QStringLiteral("Gr\u00FC\u00DFe  ").toUtf8();
    std::vector<OraRowCache::Cell> cells(5);
    cells[0].kind = OraRowCache::Cell::Integer;
    cells[0].integer = -7;
    cells[1].kind = OraRowCache::Cell::Double;
    cells[1].real = 2.5;
    cells[2].kind = OraRowCache::Cell::Utf8;
    cells[2].text = utf8.constData();
    cells[2].bytes = utf8.size();
    cells[3].kind = OraRowCache::Cell::Utf8;
    cells[3].text = "plain  ";
    cells[3].bytes = 7;
    cells[4].kind = OraRowCache::Cell::Value;
    cells[4].value = OraValue::FromRaw(QByteArray::fromHex("00ff"));
    cache.AppendCells(cells);
    ExpectSame(cache.Row(0), {OraValue(qint64(-7)), OraValue(2.5), OraValue(QStringLiteral("Gr\u00FC\u00DFe  ")),
                              OraValue(QStringLiteral("plain  ")), OraValue::FromRaw(QByteArray::fromHex("00ff"))});
    // In order, out of order, and without trailing blanks.
    EXPECT_EQ(cache.Value(0, 2, nullptr, true).ToInvariantString(), QStringLiteral("Gr\u00FC\u00DFe"));
    EXPECT_EQ(cache.Value(0, 3, nullptr, true).ToInvariantString(), QStringLiteral("plain"));
    EXPECT_EQ(cache.Value(0, 1).ToDouble(), 2.5);

    // A value read from the cache keeps its text when the cache is emptied and filled again.
    const OraValue kept = cache.Value(0, 3);
    cache.Clear();
    for (int i = 0; i < 20000; ++i)
        cache.Append({OraValue(QStringLiteral("row %1 of many").arg(i))});
    EXPECT_EQ(kept.ToInvariantString(), QStringLiteral("plain  "));
    EXPECT_EQ(cache.Value(19999, 0).ToInvariantString(), QStringLiteral("row 19999 of many"));
}

TEST(OraRowCache, ADateCellIsKeptAsItsTimeAndSkippedPast)
{
    OraRowCache cache;
    const QDateTime when(QDate(2024, 2, 29), QTime(23, 59, 58));
    std::vector<OraRowCache::Cell> cells(2);
    cells[0].kind = OraRowCache::Cell::Date;
    cells[0].integer = OraValue(when).WallClockMs();
    cells[1].kind = OraRowCache::Cell::Utf8;
    cells[1].text = "after";
    cells[1].bytes = 5;
    cache.AppendCells(cells);
    EXPECT_EQ(cache.Value(0, 1).ToInvariantString(), QStringLiteral("after"));
    EXPECT_EQ(cache.Value(0, 0).ToDateTime(), when);
    EXPECT_TRUE(cache.Row(0)[0] == OraValue(when));
}

TEST(OraRowCache, PlainTextsReadWithoutAValueAndOtherKindsLeftToValue)
{
    const QVector<OraValue> row = Values();
    OraRowCache cache;
    cache.Append(row);
    // Every column in order, each read as plain text where it is one and by value where not:
    // a column refused must still be found by Value without losing the place.
    for (int pass = 0; pass < 2; ++pass) {
        for (int c = 0; c < row.size(); ++c) {
            const OraValue::Kind kind = row[c].GetKind();
            const bool plain = kind == OraValue::Kind::Null || kind == OraValue::Kind::Integer
                || (kind == OraValue::Kind::Text && row[c].ToInvariantString().isValidUtf16());
            QString text = QStringLiteral("unchanged");
            int columns = 0;
            EXPECT_EQ(cache.PlainText(0, c, text, &columns), plain) << c;
            EXPECT_EQ(columns, row.size());
            if (plain)
                EXPECT_EQ(text, row[c].ToInvariantString()) << c;
            else
                EXPECT_TRUE(cache.Value(0, c) == row[c]) << c;
            // The second pass reads each column twice over, out of order.
            if (pass == 1)
                EXPECT_TRUE(cache.Value(0, c) == row[c]) << c;
        }
    }
    QString text = QStringLiteral("x");
    EXPECT_TRUE(cache.PlainText(0, 3, text));
    EXPECT_EQ(text, QString::number(std::numeric_limits<qint64>::max()));

    std::vector<OraRowCache::Cell> cells(2);
    const QByteArray utf8 = QStringLiteral("Gr\u00FC\u00DFe  ").toUtf8();
    cells[0].kind = OraRowCache::Cell::Utf8;
    cells[0].text = utf8.constData();
    cells[0].bytes = utf8.size();
    cells[1].kind = OraRowCache::Cell::Utf8;
    cells[1].text = "   ";
    cells[1].bytes = 3;
    cache.AppendCells(cells);
    EXPECT_TRUE(cache.PlainText(1, 0, text, nullptr, true));
    EXPECT_EQ(text, QStringLiteral("Gr\u00FC\u00DFe"));
    EXPECT_TRUE(cache.PlainText(1, 1, text, nullptr, true));
    EXPECT_EQ(text, QString());
    EXPECT_TRUE(cache.PlainText(1, 0, text));
    EXPECT_EQ(text, QStringLiteral("Gr\u00FC\u00DFe  "));
}
