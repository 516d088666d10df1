// The KPI engine over small hand-built counter tables and a function file written here.
#include "monitor/counters/CounterRows.h"
#include "monitor/counters/clsTable.h"
#include "monitor/kpi/KpiEngine.h"
#include "monitor/kpi/KpiFunctionFile.h"
#include "support/RecordingDialogs.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

#include <gtest/gtest.h>

namespace {

QDateTime At(int minute) { return QDateTime(QDate(2026, 3, 2), QTime(14, minute, 0)); }

void Write(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

void Sample(clsTable& t, const std::vector<std::pair<QString, double>>& rows, int minute)
{
    CounterRows r;
    r.SetValueCount(1);
    for (const auto& [name, v] : rows)
        r.Add(name, {v});
    ASSERT_EQ(t.LoadRec(r, At(minute)), QString());
}

// Statistics a1, a2, b1, b2 and the event e1 over a ring of columns 0 to 3.
struct Tables {
    clsTable stat, event;
    Tables()
    {
        stat.InitTable2(4, {QString(), "a1", "a2", "b1", "b2"}, 3);
        event.InitTable2(1, {QString(), "e1"}, 3);
    }
    void Take(double a1, double a2, double b1, double b2, double e1, int minute)
    {
        Sample(stat, {{"a1", a1}, {"a2", a2}, {"b1", b1}, {"b2", b2}}, minute);
        Sample(event, {{"e1", e1}}, minute);
    }
};

// A FUNCTION element: terms as "PAR TYPE OPER NAME" with the name last.
QByteArray Function(const char* name, const char* type, std::initializer_list<const char*> terms)
{
    QByteArray out = QByteArray("<FUNCTION NAME=\"") + name + "\" TYPE=\"" + type + "\" UOM=\"%\"><DESC>d</DESC>";
    for (const char* t : terms) {
        const QList<QByteArray> f = QByteArray(t).split(' ');
        out += "<VALUE PAR=\"" + f[0] + "\" TYPE=\"" + f[1] + "\" OPER=\"" + f[2] + "\" NAME=\"" + f.mid(3).join(' ') + "\"/>";
    }
    return out + "</FUNCTION>";
}

QByteArray FunctionFile()
{
    return "<?xml version=\"1.0\"?><FUNCTIONS>" + Function("t0", "0", {"A STATISTIC + a1", "B STATISTIC + b1"}) +
           Function("t1", "1", {"A STATISTIC + a1", "A STATISTIC + a2", "B STATISTIC + b1", "B STATISTIC + b2"}) +
           Function("t2", "2", {"A STATISTIC + a1", "B STATISTIC + b2"}) +
           Function("minus", "1", {"A STATISTIC + a1", "A STATISTIC - a2", "B STATISTIC + b1"}) +
           Function("noB0", "0", {"A STATISTIC + a1"}) + Function("noB1", "1", {"A STATISTIC + a1"}) +
           Function("noB2", "2", {"A STATISTIC + a1"}) +
           Function("lostB2", "2", {"A STATISTIC + a1", "B STATISTIC + missing"}) +
           Function("lostB0", "0", {"A STATISTIC + a1", "B STATISTIC + missing"}) +
           Function("otherFirst", "2", {"A LATCH + a1"}) +
           Function("otherAfterEvent", "1", {"A EVENT + e1", "A LATCH + e1", "B STATISTIC + b1"}) +
           Function("listC", "2", {"C STATISTIC + a1", "A STATISTIC + b1"}) +
           Function("blank", " 1", {"A STATISTIC + a1", "B STATISTIC + b1"}) +
           Function("zero", "01", {"A STATISTIC + a1", "B STATISTIC + b1"}) +
           Function("none", "3", {"A STATISTIC + a1", "B STATISTIC + b1"}) +
           Function("flatB", "1", {"A STATISTIC + a1", "B STATISTIC + a2"}) + "</FUNCTIONS>";
}

struct KpiEngineFixture : ::testing::Test {
    QTemporaryDir dir;
    QString path = dir.filePath("function.xml");
    RecordingDialogs dialogs;
    Tables t;
    void SetUp() override { Write(path, FunctionFile()); }
};

} // namespace

TEST_F(KpiEngineFixture, SumsBothListsAndCombinesByTheStoredTypeText)
{
    // Totals a1 20, a2 5, b1 150, b2 50, e1 7; over the last interval a1 10, a2 0, b1 50, b2 50.
    t.Take(10, 5, 100, 0, 3, 0);
    t.Take(20, 5, 150, 50, 7, 1);
    KpiFunctionFile file(path);
    const KpiEngine engine(file, &t.stat, &t.event);
    const double bad = KpiEngine::kInvalid;
    struct Case {
        const char* name;
        double total, last;
    };
    const Case cases[] = {
        {"t0", (1 - 20.0 / 150) * 100, (1 - 10.0 / 50) * 100},
        {"t1", 25.0 / 200 * 100, 10.0 / 100 * 100},
        {"t2", 20.0 / 50, 10.0 / 50},
        {"minus", 15.0 / 150 * 100, 10.0 / 50 * 100},
        {"noB0", bad, bad},
        {"noB1", bad, bad},
        {"noB2", 20, 10},
        // A counter the table lacks is no list-B term.
        {"lostB2", 20, 10},
        {"lostB0", bad, bad},
        {"otherFirst", bad, bad},
        // A term of another kind reads the table of the term before it.
        {"otherAfterEvent", 14.0 / 150 * 100, 8.0 / 50 * 100},
        // Any list letter but "A" is list B.
        {"listC", 150.0 / 20, 50.0 / 10},
        {"blank", 0, 0},
        {"zero", 0, 0},
        {"none", 0, 0},
        // A ratio above 100 is kept; a list B that did not move is no value.
        {"flatB", 400, bad},
        {"T0", bad, bad},
        {"absent", bad, bad},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(engine.GetKPIValue(c.name, false), c.total) << c.name;
        EXPECT_DOUBLE_EQ(engine.GetKPIValue(c.name, true), c.last) << c.name;
    }
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(KpiEngineFixture, EachTableIsReadAtItsOwnNewestColumnAndAFailedSampleIsNoValue)
{
    t.Take(10, 5, 100, 0, 3, 0);
    t.Take(20, 5, 150, 50, 7, 1);
    // The event table took one more sample than the statistics.
    Sample(t.event, {{"e1", 27}}, 2);
    KpiFunctionFile file(path);
    const KpiEngine engine(file, &t.stat, &t.event);
    EXPECT_DOUBLE_EQ(engine.GetKPIValue("otherAfterEvent", true), 40.0 / 50 * 100);
    t.stat.SkipSample(At(2));
    EXPECT_DOUBLE_EQ(engine.GetKPIValue("t1", false), KpiEngine::kInvalid);
    EXPECT_DOUBLE_EQ(engine.GetKPIValue("noB2", false), KpiEngine::kInvalid);
}

TEST_F(KpiEngineFixture, HistoryRunsOverEveryColumnBeforeTheFirstSampleAndOverTheRingAfterItWraps)
{
    KpiFunctionFile file(path);
    const KpiEngine engine(file, &t.stat, &t.event);
    std::vector<double> values;
    QVariantList times;
    int count = -7;
    QString desc;
    ASSERT_TRUE(engine.GetKPIHistory("t1", values, times, count, false, desc));
    EXPECT_EQ(count, 4); // pMaxCol + 1
    EXPECT_EQ(values, std::vector<double>(4, 0.0));
    for (const QVariant& v : times)
        EXPECT_TRUE(v.isNull());
    EXPECT_EQ(desc, "d");

    // Five samples in a ring of four columns: the three after the oldest, oldest first.
    for (int i = 1; i <= 5; ++i)
        t.Take(i, 0, 10.0 * i, 0, 0, i);
    ASSERT_TRUE(engine.GetKPIHistory("t1", values, times, count, true, desc));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(std::vector<double>(values.begin(), values.begin() + 3), (std::vector<double>{10, 10, 10}));
    EXPECT_EQ(times.mid(0, 3), (QVariantList{At(3), At(4), At(5)}));
    ASSERT_TRUE(engine.GetKPIHistory("t0", values, times, count, false, desc));
    EXPECT_EQ(std::vector<double>(values.begin(), values.begin() + 3), (std::vector<double>{90, 90, 90}));

    // An unknown function leaves the out-arguments as they were.
    std::vector<double> untouched{1, 2};
    QVariantList untouchedTimes{At(9)};
    int n = -3;
    QString d = "kept";
    EXPECT_FALSE(engine.GetKPIHistory("absent", untouched, untouchedTimes, n, false, d));
    EXPECT_EQ(untouched, (std::vector<double>{1, 2}));
    EXPECT_EQ(untouchedTimes.size(), 1);
    EXPECT_EQ(n, -3);
    EXPECT_EQ(d, "kept");
}

TEST(KpiFormulaText, NamesTheThreeTypesAndNothingElse)
{
    EXPECT_EQ(KpiEngine::GetKPIFormulaText(0), "(1 - (A1+A2...) / (B1+B2...)) * 100");
    EXPECT_EQ(KpiEngine::GetKPIFormulaText(1), "(A1+A2...) / (B1+B2...) * 100");
    EXPECT_EQ(KpiEngine::GetKPIFormulaText(2), "(A1+A2...) / (B1+B2...)");
    EXPECT_EQ(KpiEngine::GetKPIFormulaText(3), QString());
    EXPECT_EQ(KpiEngine::GetKPIFormulaText(-1), QString());
}

TEST_F(KpiEngineFixture, ABrokenFileIsToldOnceUntilItChanges)
{
    t.Take(10, 5, 100, 0, 3, 0);
    Write(path, "<FUNCTIONS><FUNCTION NAME=\"t0\"");
    KpiFunctionFile file(path);
    const KpiEngine engine(file, &t.stat, &t.event);
    for (int refresh = 0; refresh < 5; ++refresh)
        EXPECT_DOUBLE_EQ(engine.GetKPIValue("t0", false), KpiEngine::kInvalid);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.Last().title, "XML Parse Error");

    // Another broken text is a new problem; a missing file too; the mended file is read.
    Write(path, "<FUNCTIONS><FUNCTION NAME=\"t0\" TYPE=\"0\"");
    EXPECT_DOUBLE_EQ(engine.GetKPIValue("t0", true), KpiEngine::kInvalid);
    EXPECT_DOUBLE_EQ(engine.GetKPIValue("t0", true), KpiEngine::kInvalid);
    EXPECT_EQ(dialogs.shown.size(), 2);
    QFile::remove(path);
    EXPECT_DOUBLE_EQ(engine.GetKPIValue("t0", true), KpiEngine::kInvalid);
    EXPECT_DOUBLE_EQ(engine.GetKPIValue("t0", true), KpiEngine::kInvalid);
    EXPECT_EQ(dialogs.shown.size(), 3);
    Write(path, FunctionFile());
    EXPECT_NEAR(engine.GetKPIValue("t0", false), 90, 1e-9);
    EXPECT_EQ(dialogs.shown.size(), 3);
    // A file put in place by a rename, as an atomic save does, is read at the next evaluation.
    const QString next = dir.filePath("function.xml.new");
    Write(next, "<FUNCTIONS>" + Function("t0", "1", {"A STATISTIC + a1", "B STATISTIC + b1"}) + "</FUNCTIONS>");
    ASSERT_EQ(std::rename(next.toLocal8Bit().constData(), path.toLocal8Bit().constData()), 0);
    EXPECT_NEAR(engine.GetKPIValue("t0", false), 10, 1e-9);
    EXPECT_EQ(dialogs.shown.size(), 3);
}

TEST_F(KpiEngineFixture, ALookReadsTheFileOnceWhileItsOwnSavesCountAtOnce)
{
    t.Take(10, 5, 100, 0, 3, 0);
    KpiFunctionFile file(path);
    const KpiEngine engine(file, &t.stat, &t.event);
    {
        const KpiFunctionFile::Look look(file);
        EXPECT_NEAR(engine.GetKPIValue("t0", false), 90, 1e-9);
        // Another writer's change during the refresh is read at the next refresh; an inner
        // look ending does not end the outer one.
        Write(path, "<FUNCTIONS>" + Function("t0", "1", {"A STATISTIC + a1", "B STATISTIC + b1"}) + "</FUNCTIONS>");
        EXPECT_NEAR(engine.GetKPIValue("t0", false), 90, 1e-9);
        {
            const KpiFunctionFile::Look inner(file);
            EXPECT_NEAR(engine.GetKPIValue("t0", false), 90, 1e-9);
        }
        EXPECT_NEAR(engine.GetKPIValue("t0", false), 90, 1e-9);
    }
    EXPECT_NEAR(engine.GetKPIValue("t0", false), 10, 1e-9);

    const KpiFunctionFile::Look look(file);
    EXPECT_NEAR(engine.GetKPIValue("t0", false), 10, 1e-9);
    KpiFunction f;
    ASSERT_TRUE(file.GetKPIFunction("t0", f));
    f.type = "0";
    ASSERT_TRUE(file.SaveKPIFunction(f, false));
    EXPECT_NEAR(engine.GetKPIValue("t0", false), 90, 1e-9);
    EXPECT_TRUE(dialogs.shown.empty());
}
