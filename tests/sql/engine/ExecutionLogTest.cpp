// The execution log file: entry layout, roll-over and the two encodings.
#include "sql/engine/ExecutionLog.h"

#include "common/TextFiles.h"
#include "support/QtPrint.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

ExecutionLog::Entry Sample()
{
    ExecutionLog::Entry e;
    e.workspace = "/tmp/a.sql";
    e.start = QDateTime(QDate(2026, 12, 14), QTime(19, 57, 26));
    e.end = e.start.addSecs(2);
    e.username = "DEMO";
    e.servername = "DEMO";
    e.statement = "select 1\r\nfrom dual";
    e.result = "Command Success";
    return e;
}

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

TEST(ExecutionLog, EntryLinesAndTheHeaderKeysReadBack)
{
    ExecutionLog::Entry e = Sample();
    e.hasVariables = true;
    e.variables = {{"ID", "7"}, {"NAME", "x"}};
    const QString text = ExecutionLog::EntryText(e);
    const QStringList lines = text.split("\r\n");
    ASSERT_GE(lines.size(), 16);
    EXPECT_EQ(lines[0], "SQLWorkspace       : /tmp/a.sql");
    EXPECT_EQ(lines[5], "-- Statement");
    EXPECT_EQ(lines[6], "select 1");
    EXPECT_EQ(lines[7], "from dual");
    EXPECT_EQ(lines[8], "");
    EXPECT_EQ(lines[9], "-- Variables");
    EXPECT_EQ(lines[10], "ID = 7");
    EXPECT_EQ(lines[11], "NAME = x");
    EXPECT_EQ(lines[12], "");
    EXPECT_EQ(lines[13], "-- Result");
    EXPECT_EQ(lines[14], "Command Success");
    EXPECT_TRUE(text.endsWith("Command Success\r\n\r\n"));
    // The key is everything before the first ":"; a time keeps its own colons.
    const QStringList keys{"SQLWorkspace", "StartTime", "EndTime", "Username", "Servername"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(lines[i].left(lines[i].indexOf(':')).trimmed(), keys[i]);
        EXPECT_EQ(lines[i].indexOf(':'), 19);
    }
    EXPECT_TRUE(lines[1].mid(21).contains("57")) << qPrintable(lines[1]);

    // Without the variables flag no section, whatever the panel holds.
    e.hasVariables = false;
    EXPECT_FALSE(ExecutionLog::EntryText(e).contains("-- Variables"));
    e.hasVariables = true;
    e.variables.clear();
    EXPECT_FALSE(ExecutionLog::EntryText(e).contains("-- Variables"));
}

TEST(ExecutionLog, RollsOverAtExactlyOneMebibyte)
{
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).filePath("logs");
    QDir().mkpath(folder);
    const QString current = ExecutionLog::CurrentFile(folder);
    for (const qint64 size : {ExecutionLog::RollOverBytes - 1, ExecutionLog::RollOverBytes}) {
        for (const QString& f : QDir(folder).entryList(QDir::Files))
            QFile::remove(QDir(folder).filePath(f));
        {
            QFile f(current);
            f.open(QIODevice::WriteOnly);
            f.write(QByteArray(size, 'x'));
        }
        ExecutionLog::Write(folder, Sample(), false);
        const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
        if (size < ExecutionLog::RollOverBytes) {
            EXPECT_EQ(files, QStringList{"current_log.txt"});
            EXPECT_GT(QFileInfo(current).size(), size);
        } else {
            ASSERT_EQ(files.size(), 2);
            EXPECT_TRUE(files[1].startsWith("log")) << qPrintable(files.join(','));
            EXPECT_EQ(files[1].size(), int(QString("log261214195726.txt").size()));
            EXPECT_EQ(QFileInfo(QDir(folder).filePath(files[1])).size(), size);
            EXPECT_TRUE(Bytes(current).startsWith("SQLWorkspace       : "));
        }
    }
    EXPECT_EQ(ExecutionLog::ClosedFileName(QDateTime(QDate(2026, 12, 14), QTime(19, 57, 26))), "log261214195726.txt");
}

TEST(ExecutionLog, AnsiEntriesEndInTwoEmptyLinesUnicodeInOne)
{
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).filePath("logs"); // created by the first entry
    ExecutionLog::Write(folder, Sample(), false);
    ExecutionLog::Write(folder, Sample(), false);
    const QByteArray ansi = Bytes(ExecutionLog::CurrentFile(folder));
    EXPECT_TRUE(ansi.endsWith("Command Success\r\n\r\n\r\n"));
    EXPECT_EQ(ansi.count("SQLWorkspace"), 2);

    QTemporaryDir dir2;
    const QString folder2 = QDir(dir2.path()).filePath("logs");
    ExecutionLog::Write(folder2, Sample(), true);
    ExecutionLog::Write(folder2, Sample(), true);
    const QByteArray uni = Bytes(ExecutionLog::CurrentFile(folder2));
    EXPECT_TRUE(uni.startsWith("\xFF\xFE")); // UTF-16 LE, read back by every text reader here
    const QString text = ReadTextFile(ExecutionLog::CurrentFile(folder2));
    EXPECT_EQ(text.count("SQLWorkspace"), 2);
    EXPECT_TRUE(text.endsWith("Command Success\r\n\r\n"));
    EXPECT_FALSE(text.endsWith("\r\n\r\n\r\n"));

    // A change of encoding starts a new file.
    ExecutionLog::CloseCurrentFile(folder2);
    EXPECT_FALSE(QFileInfo::exists(ExecutionLog::CurrentFile(folder2)));
    EXPECT_EQ(QDir(folder2).entryList(QDir::Files).size(), 1);
}

} // namespace
