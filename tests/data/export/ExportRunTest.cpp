// The export formats over the demo instance: separated text, INSERT statements, fixed-length
// text and workbooks, written to files and to the clipboard, split into parts.
#include "data/export/ExportRun.h"
#include "data/export/ExportText.h"

#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraSession.h"
#include "ora/core/OraTypes.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class Export : public ::testing::Test {
protected:
    void SetUp() override
    {
        session = OraSession::Create();
        db = session->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
        db->ExecuteSQL(QStringLiteral("create table x (id number(4), name varchar2(30), amount number(8,2), r raw(8), d date)"));
        // A RAW of 30 bytes: longer than any shortened display of it.
        db->Parameters().Add(QStringLiteral("r"), OraValue::FromRaw(QByteArray(30, '\x0a')), OraParamDir::Input, OraType::Raw);
        db->Parameters().Add(QStringLiteral("two"), OraValue(QStringLiteral("two\nlines")), OraParamDir::Input);
        db->ExecuteSQL(QStringLiteral("insert into x values (1, 'plain', 1.5, :r, to_date('2024-03-05 10:20:30', 'YYYY-MM-DD HH24:MI:SS'))"));
        db->ExecuteSQL(QStringLiteral("insert into x values (2, 'a,b', null, null, null)"));
        db->ExecuteSQL(QStringLiteral("insert into x values (3, 'say \"hi\"', -2, null, null)"));
        db->ExecuteSQL(QStringLiteral("insert into x values (4, 'O''Brien', 1000, null, null)"));
        db->ExecuteSQL(QStringLiteral("insert into x values (5, :two, 7, null, null)"));
        db->Parameters().Remove(QStringLiteral("r"));
        db->Parameters().Remove(QStringLiteral("two"));
    }

    OraDynasetPtr Open(const QString& sql = QStringLiteral("select id, name, amount from x order by id"))
    {
        return db->CreateDynaset(sql, OraDyn::ReadOnly);
    }

    QString Read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
    }

    // The run's clipboard text.
    QString ToClipboard(const OraDynasetPtr& dyn, const ExportRun::Options& o, ExportRun::Result* result = nullptr)
    {
        ExportRun run(dyn, o);
        QString text;
        run.toClipboard = [&](const QString& t) { text = t; };
        const ExportRun::Result r = run.Run();
        if (result)
            *result = r;
        return text;
    }

    OraSessionPtr session;
    OraDatabasePtr db;
    QTemporaryDir dir;
};

ExportRun::Options Csv(const QString& sep = QStringLiteral(","))
{
    ExportRun::Options o;
    o.tab = QStringLiteral("csv");
    o.separator = sep;
    o.columns = {QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("AMOUNT")};
    return o;
}

} // namespace

TEST_F(Export, EachTextFormatOverAwkwardValues)
{
    struct Keep {
        QLocale old;
        ~Keep() { QLocale::setDefault(old); }
    } keep;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    db->ExecuteSQL(QStringLiteral("update x set d = to_date('2024-03-06', 'YYYY-MM-DD') where id = 2"));
    db->ExecuteSQL(QString::fromUtf8("insert into x values (6, 'Zoë 日本', 0.25, null, null)"));
    const QString raw20 = QString(QStringLiteral("0A")).repeated(20) + QStringLiteral("...");
    const QString rawWhole = QString(QStringLiteral("0A")).repeated(30);

    ExportRun::Options csv = Csv();
    csv.columns << QStringLiteral("R") << QStringLiteral("D");
    ExportRun::Options tab = csv;
    tab.separator = QStringLiteral("TAB");
    tab.header = false;
    ExportRun::Options bars = csv;
    bars.separator = QStringLiteral("||");
    bars.header = false;
    ExportRun::Options fixed;
    fixed.tab = QStringLiteral("fixed");
    fixed.fixedColumns = {{true, QStringLiteral("ID"), QStringLiteral("3"), QStringLiteral("Right")},
                          {true, QStringLiteral("NAME"), QStringLiteral("8"), QStringLiteral("Left")},
                          {false, QStringLiteral("R"), QStringLiteral("4"), QStringLiteral("Left")},
                          {true, QStringLiteral("AMOUNT"), QStringLiteral("6"), QStringLiteral("Right")},
                          {true, QStringLiteral("D"), QStringLiteral("17"), QStringLiteral("Left")}};
    ExportRun::Options sql;
    sql.tab = QStringLiteral("sql");
    sql.outTable = QStringLiteral("T");
    sql.semicolon = true;
    sql.newline = false;
    for (const char* c : {"ID", "NAME", "AMOUNT", "R", "D"})
        sql.insertColumns.push_back({true, QLatin1String(c), QLatin1String(c)});

    // The tab and bar formats write the same fields, quoted alike; only the separator differs.
    const auto separated = [&](const QString& sep) {
        const QStringList rows[] = {
            {QStringLiteral("1"), QStringLiteral("plain"), QStringLiteral("1,5"), raw20, QStringLiteral("05.03.24 10:20:30")},
            {QStringLiteral("2"), QStringLiteral("a,b"), QString(), QString(), QStringLiteral("06.03.24")},
            {QStringLiteral("3"), QStringLiteral("\"say \"\"hi\"\"\""), QStringLiteral("-2"), QString(), QString()},
            {QStringLiteral("4"), QStringLiteral("O'Brien"), QStringLiteral("1000"), QString(), QString()},
            {QStringLiteral("5"), QStringLiteral("\"two\nlines\""), QStringLiteral("7"), QString(), QString()},
            {QStringLiteral("6"), QString::fromUtf8("Zoë 日本"), QStringLiteral("0,25"), QString(), QString()},
        };
        QString out;
        for (const QStringList& row : rows)
            out += row.join(sep) + QStringLiteral("\r\n");
        return out;
    };
    const struct {
        const char* name;
        ExportRun::Options options;
        QString expected;
    } cases[] = {
        {"csv", csv,
         QStringLiteral("ID,NAME,AMOUNT,R,D\r\n"
                        "1,plain,\"1,5\",") + raw20 + QStringLiteral(",05.03.24 10:20:30\r\n"
                        "2,\"a,b\",,,06.03.24\r\n"
                        "3,\"say \"\"hi\"\"\",-2,,\r\n"
                        "4,O'Brien,1000,,\r\n"
                        "5,\"two\nlines\",7,,\r\n") + QString::fromUtf8("6,Zoë 日本,\"0,25\",,\r\n")},
        {"tab", tab, separated(QStringLiteral("\t"))},
        {"||", bars, separated(QStringLiteral("||"))},
        // No header; a longer value shifts the columns after it; NULL is blanks.
        {"fixed", fixed,
         QStringLiteral("  1plain      1,505.03.24 10:20:30\r\n"
                        "  2a,b           06.03.24         \r\n"
                        "  3say \"hi\"    -2                 \r\n"
                        "  4O'Brien   1000                 \r\n"
                        "  5two\nlines     7                 \r\n") + QString::fromUtf8("  6Zoë 日本    0,25                 \r\n")},
        // Numbers keep the decimal point; RAW goes whole.
        {"sql", sql,
         QStringLiteral("INSERT INTO T ( ID, NAME, AMOUNT, R, D) VALUES  ( 1,'plain',1.5,'") + rawWhole +
             QStringLiteral("','05.03.24 10:20:30');\r\n"
                            "INSERT INTO T ( ID, NAME, AMOUNT, R, D) VALUES  ( 2,'a,b',NULL,NULL,'06.03.24');\r\n"
                            "INSERT INTO T ( ID, NAME, AMOUNT, R, D) VALUES  ( 3,'say \"hi\"',-2,NULL,NULL);\r\n"
                            "INSERT INTO T ( ID, NAME, AMOUNT, R, D) VALUES  ( 4,'O''Brien',1000,NULL,NULL);\r\n"
                            "INSERT INTO T ( ID, NAME, AMOUNT, R, D) VALUES  ( 5,'two\nlines',7,NULL,NULL);\r\n") +
             QString::fromUtf8("INSERT INTO T ( ID, NAME, AMOUNT, R, D) VALUES  ( 6,'Zoë 日本',0.25,NULL,NULL);\r\n")},
    };
    const QString select = QStringLiteral("select id, name, amount, r, d from x order by id");
    for (const auto& c : cases) {
        ExportRun::Result r;
        EXPECT_EQ(ToClipboard(Open(select), c.options, &r), c.expected) << c.name;
        EXPECT_EQ(r.rows, 6) << c.name;
        // A file holds the same, as UTF-8 without a byte-order mark, written in blocks or
        // (Unicode) in one piece.
        for (bool unicode : {false, true}) {
            ExportRun::Options o = c.options;
            o.toFile = true;
            o.unicode = unicode;
            o.file = dir.filePath(QStringLiteral("f%1.out").arg(unicode));
            ExportRun run(Open(select), o);
            ASSERT_TRUE(run.Run().completed) << c.name;
            QFile f(o.file);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), c.expected.toUtf8()) << c.name << " unicode " << unicode;
        }
    }
}

TEST_F(Export, ChosenColumnsInTheirOrder)
{
    ExportRun::Options o = Csv();
    o.columns = {QStringLiteral("NAME"), QStringLiteral("ID")};
    const QString text = ToClipboard(Open(QStringLiteral("select id, name, amount from x where id = 1")), o);
    EXPECT_EQ(text, QStringLiteral("NAME,ID\r\nplain,1\r\n"));
}

TEST_F(Export, InsertStatementsCarryEveryValueWhole)
{
    ExportRun::Options o;
    o.tab = QStringLiteral("sql");
    o.outTable = QStringLiteral("TARGET");
    o.semicolon = true;
    o.newline = true;
    o.insertColumns = {{true, QStringLiteral("ID"), QStringLiteral("ID")},
                       {true, QStringLiteral("NAME"), QStringLiteral("NAME")},
                       {true, QStringLiteral("AMOUNT"), QStringLiteral("AMOUNT")},
                       {true, QStringLiteral("R"), QStringLiteral("R")}};
    const QString text = ToClipboard(Open(QStringLiteral("select id, name, amount, r from x where id in (1, 4) order by id")), o);
    EXPECT_TRUE(text.contains(QStringLiteral("( 1,'plain',1.5,'") + QString(QStringLiteral("0A")).repeated(30) + QStringLiteral("');"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("'O''Brien',1000,NULL"))) << text.toStdString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("INSERT INTO TARGET ( ID, NAME, AMOUNT, R) VALUES "))) << text.toStdString();

    // The statements run back into a table of the same shape.
    db->ExecuteSQL(QStringLiteral("create table target (id number(4), name varchar2(30), amount number(8,2), r varchar2(60))"));
    for (QString stmt : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        stmt = stmt.trimmed();
        if (!stmt.isEmpty())
            db->ExecuteSQL(stmt);
    }
    auto back = db->CreateDynaset(QStringLiteral("select name || '/' || amount from target where id = 4"), OraDyn::ReadOnly);
    EXPECT_EQ(back->Fields()[0].Value().ToString(), QStringLiteral("O'Brien/1000"));
}

TEST_F(Export, PlaceholderExpressionsAreFilledWhereTheyStand)
{
    struct Case {
        const char* expression;
        const char* expected;
    } cases[] = {
        {":NAME", "'O''Brien'"},
        {"upper(:NAME) || ':ID'", "upper('O''Brien') || ':ID'"},
        {":ID + :ID -- :NAME", "4 + 4 -- :NAME"},
        {"nvl(:AMOUNT, 0)", "nvl(1000, 0)"},
        {"/* :ID */ :ID", "/* :ID */ 4"},
    };
    for (const Case& c : cases) {
        const QString out = ExportText::ReplacePlaceholders(QString::fromUtf8(c.expression), [](const QString& name) {
            if (name == QLatin1String("NAME"))
                return QStringLiteral("'O''Brien'");
            if (name == QLatin1String("ID"))
                return QStringLiteral("4");
            return QStringLiteral("1000");
        });
        EXPECT_EQ(out, QString::fromUtf8(c.expected)) << c.expression;
    }
}

TEST_F(Export, FilesAreSplitIntoNumberedParts)
{
    ExportRun::Options o = Csv();
    o.toFile = true;
    o.file = dir.filePath(QStringLiteral("out.csv"));
    o.split = true;
    o.splitSize = QStringLiteral("2");
    ExportRun run(Open(), o);
    const ExportRun::Result r = run.Run();
    EXPECT_TRUE(r.completed);
    const QString p1 = Read(ExportText::NumberedFileName(o.file, 1));
    const QString p3 = Read(ExportText::NumberedFileName(o.file, 3));
    EXPECT_EQ(QFileInfo(ExportText::NumberedFileName(o.file, 1)).fileName(), QStringLiteral("out00001.csv"));
    EXPECT_EQ(p1, QStringLiteral("ID,NAME,AMOUNT\r\n1,plain,1.5\r\n2,\"a,b\",\r\n"));
    EXPECT_TRUE(p3.startsWith(QStringLiteral("ID,NAME,AMOUNT\r\n5,"))) << p3.toStdString();
    EXPECT_FALSE(QFile::exists(ExportText::NumberedFileName(o.file, 4)));
}

TEST(NumberedFileName, TheNumberGoesBeforeTheFileExtensionOnly)
{
    const struct {
        const char* path;
        int part;
        const char* expected;
    } cases[] = {
        {"emp.csv", 1, "emp00001.csv"},
        {"/data/emp.csv", 2, "/data/emp00002.csv"},
        {"/data/emp", 3, "/data/emp00003"},
        {"/data.d/emp", 4, "/data.d/emp00004"},     // the full stop of a folder
        {"C:\\out.d\\emp", 5, "C:\\out.d\\emp00005"},
        {"/data/emp.tar.gz", 6, "/data/emp.tar00006.gz"}, // the last full stop
        {"emp.", 7, "emp00007."},
        {"emp.csv", 123456, "emp23456.csv"}, // the last five digits
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExportText::NumberedFileName(QString::fromUtf8(c.path), c.part), QString::fromUtf8(c.expected))
            << c.path << " " << c.part;
}

TEST_F(Export, AFileThatCannotBeWrittenEndsTheRunWithItsError)
{
    ExportRun::Options o = Csv();
    o.toFile = true;
    o.file = dir.filePath(QStringLiteral("missing/out.csv"));
    ExportRun run(Open(), o);
    const ExportRun::Result r = run.Run();
    EXPECT_FALSE(r.completed);
    EXPECT_FALSE(r.errorDescription.isEmpty());
    EXPECT_FALSE(QFile::exists(o.file));
}

TEST_F(Export, AWorkbookForTheClipboardIsRefusedBeforeAnyRow)
{
    ExportRun::Options o = Csv();
    o.tab = QStringLiteral("excel");
    o.toFile = false;
    bool handed = false;
    ExportRun run(Open(), o);
    run.toClipboard = [&](const QString&) { handed = true; };
    const ExportRun::Result r = run.Run();
    EXPECT_FALSE(r.completed);
    EXPECT_EQ(r.rows, 0);
    EXPECT_EQ(r.errorDescription, QStringLiteral("An Excel workbook can only be exported to a file"));
    EXPECT_FALSE(handed);
}

TEST_F(Export, AbortKeepsTheRowsWrittenUpToIt)
{
    ExportRun::Options o = Csv();
    o.toFile = true;
    o.file = dir.filePath(QStringLiteral("a.csv"));
    ExportRun run(Open(), o);
    int asked = 0;
    run.aborted = [&] { return ++asked >= 2; };
    const ExportRun::Result r = run.Run();
    EXPECT_TRUE(r.aborted);
    EXPECT_TRUE(r.completed);
    EXPECT_EQ(r.rows, 2);
    EXPECT_EQ(Read(o.file), QStringLiteral("ID,NAME,AMOUNT\r\n1,plain,1.5\r\n2,\"a,b\",\r\n"));
}

TEST_F(Export, LobColumnsAreRefusedForInsertStatementsByName)
{
    db->ExecuteSQL(QStringLiteral("create table l (id number, doc clob)"));
    ExportRun::Options o;
    o.tab = QStringLiteral("sql");
    o.insertColumns = {{true, QStringLiteral("ID"), QStringLiteral("ID")}, {true, QStringLiteral("DOC"), QStringLiteral("DOC")}};
    auto dyn = db->CreateDynaset(QStringLiteral("select id, doc from l"), OraDyn::ReadOnly);
    EXPECT_EQ(ExportRun::UnwritableInsertColumns(dyn, o), QStringList{QStringLiteral("DOC")});
    o.insertColumns[1].include = false;
    EXPECT_TRUE(ExportRun::UnwritableInsertColumns(dyn, o).isEmpty());
}

TEST_F(Export, WorkbookHoldsNumbersAsNumbersAndTextAsText)
{
    if (QProcess::execute(QStringLiteral("unzip"), {QStringLiteral("-v")}) != 0)
        GTEST_SKIP() << "unzip is not installed";
    ExportRun::Options o = Csv();
    o.tab = QStringLiteral("excel");
    o.toFile = true;
    o.file = dir.filePath(QStringLiteral("book.xlsx"));
    ExportRun run(Open(), o);
    ASSERT_TRUE(run.Run().completed);
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), o.file, QStringLiteral("xl/worksheets/sheet1.xml")});
    ASSERT_TRUE(unzip.waitForFinished());
    const QString sheet = QString::fromUtf8(unzip.readAllStandardOutput());
    // Amount 1.5 as a number cell; names as strings (shared or inline).
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>1.5</v>"))) << sheet.left(400).toStdString();
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>-2</v>")));
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), o.file, QStringLiteral("xl/sharedStrings.xml")});
    unzip.waitForFinished();
    const QString strings = QString::fromUtf8(unzip.readAllStandardOutput()) + sheet;
    EXPECT_TRUE(strings.contains(QStringLiteral("O&apos;Brien")) || strings.contains(QStringLiteral("O'Brien")));
    EXPECT_TRUE(strings.contains(QStringLiteral("AMOUNT")));
}

TEST_F(Export, WorkbooksHoldAtMost30000Records)
{
    if (QProcess::execute(QStringLiteral("unzip"), {QStringLiteral("-v")}) != 0)
        GTEST_SKIP() << "unzip is not installed";
    db->ExecuteSQL(QStringLiteral("create table ten (n number)"));
    for (int i = 0; i < 10; ++i)
        db->ExecuteSQL(QStringLiteral("insert into ten values (%1)").arg(i));
    const QString sql = QStringLiteral("select a.n + 10 * b.n + 100 * c.n + 1000 * d.n + 10000 * e.n as n"
                                       " from ten a, ten b, ten c, ten d, ten e where e.n < 7");
    auto rowsIn = [](const QString& file) {
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, QStringLiteral("xl/worksheets/sheet1.xml")});
        unzip.waitForFinished(60000);
        return int(QString::fromUtf8(unzip.readAllStandardOutput()).count(QStringLiteral("<row ")));
    };
    const struct {
        bool split;
        const char* size;
        QList<int> records; // per workbook, header row included
    } cases[] = {
        {false, "1000", {30001, 30001, 10001}},
        {true, "20000", {20001, 10001, 30001, 10001}}, // from record 30000 on, parts of 30000
    };
    for (const auto& c : cases) {
        ExportRun::Options o;
        o.tab = QStringLiteral("excel");
        o.columns = {QStringLiteral("N")};
        o.toFile = true;
        o.file = dir.filePath(QStringLiteral("big%1.xlsx").arg(c.split));
        o.split = c.split;
        o.splitSize = QString::fromLatin1(c.size);
        ExportRun run(Open(sql), o);
        const ExportRun::Result r = run.Run();
        ASSERT_TRUE(r.completed) << r.errorDescription.toStdString();
        EXPECT_EQ(r.rows, 70000);
        EXPECT_TRUE(r.splitForced) << c.size;
        for (int i = 0; i < c.records.size(); ++i)
            EXPECT_EQ(rowsIn(ExportText::NumberedFileName(o.file, i + 1)), c.records[i]) << c.size << " part " << i + 1;
        EXPECT_FALSE(QFile::exists(ExportText::NumberedFileName(o.file, int(c.records.size()) + 1)));
    }
}
