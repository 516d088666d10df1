#include "common/FileInfo.h"
#include "platform/ProgramFolder.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {
QString MakeFile(const QString& name, qint64 size)
{
    const QString path = ProgramFolder::File(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || !f.resize(size))
        return {};
    return path;
}
} // namespace

TEST(FileInfo, SizesAreWholeAndMissingFilesGiveMinusOne)
{
    // Sparse files: the sizes past 32 bits take no space on disk.
    const struct {
        const char* name;
        qint64 size;
    } cases[] = {{"empty.txt", 0}, {"three.bin", 3000000000LL}, {"four.bin", 4294967296LL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = MakeFile(QString::fromLatin1(c.name), c.size);
        if (path.isEmpty())
            GTEST_SKIP() << "this file system takes no sparse file of that size";
        QString created, written, accessed;
        qint64 size = 0;
        GetFileInfo(path, created, written, accessed, size);
        EXPECT_EQ(size, c.size);
        QFile::remove(path);
    }
    QString created, written, accessed;
    qint64 size = 0;
    GetFileInfo(ProgramFolder::File("missing.txt"), created, written, accessed, size);
    EXPECT_EQ(size, -1);
}

TEST(FileInfo, TimesUseTheLocalTimeOfTheirDate)
{
    const QString path = MakeFile("dated.txt", 5);
    ASSERT_FALSE(path.isEmpty());
    // Summer and winter dates: each converts with the offset that held then.
    for (const QDateTime& when : {QDateTime(QDate(2011, 2, 1), QTime(9, 5, 3)), QDateTime(QDate(2011, 7, 1), QTime(23, 59, 59))}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2011, 3, 5), QTime(12, 0)), QFileDevice::FileAccessTime));
        f.close();
        QString created, written, accessed;
        qint64 size = 0;
        GetFileInfo(path, created, written, accessed, size);
        EXPECT_EQ(written, when.toString("yyyy/MM/dd HH:mm:ss"));
        EXPECT_EQ(accessed, "2011/03/05/");
        EXPECT_TRUE(QRegularExpression("^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d$").match(created).hasMatch()) << created.toStdString();
        // An unchanged file gives the same texts again.
        QString created2, written2, accessed2;
        GetFileInfo(path, created2, written2, accessed2, size);
        EXPECT_EQ(written2, written);
        EXPECT_EQ(created2, created);
    }
}
