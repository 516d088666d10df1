// The recent-queries list: its file, its order and limits, and the builder's drop-down.
#include "controls/shared/ucDropdown.h"
#include "data/querybuilder/RecentQueries.h"
#include "data/querybuilder/ucSQL.h"
#include "platform/TextCodec.h"
#include "support/RecordingDialogs.h"
#include "support/TempProgramFolder.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

QByteArray Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(RecentQueriesList, NewestOnTopWithoutDuplicatesAndAtMost31)
{
    TempProgramFolder home;
    const RecentQueries list("lastquery.idx ");
    EXPECT_EQ(QFileInfo(list.Path()).fileName(), "lastquery.idx");
    EXPECT_TRUE(list.Entries().isEmpty());
    EXPECT_EQ(list.GetRecentQueryFile(0), "");

    ASSERT_TRUE(list.AddRecentQuery("/q/a.qbr", 30));
    EXPECT_EQ(Read(list.Path()), "/q/a.qbr\r\n\r\n");
    ASSERT_TRUE(list.AddRecentQuery("/q/b.qbr", 30));
    ASSERT_TRUE(list.AddRecentQuery("/q/A.qbr", 30)); // letter case makes another entry
    ASSERT_TRUE(list.AddRecentQuery("/q/a.qbr", 30));
    EXPECT_EQ(list.Entries(), QStringList({"/q/a.qbr", "/q/A.qbr", "/q/b.qbr"}));

    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(list.AddRecentQuery(QStringLiteral("/q/%1.qbr").arg(i), 30));
    const QStringList e = list.Entries();
    ASSERT_EQ(e.size(), 31);
    EXPECT_EQ(e.first(), "/q/39.qbr");
    EXPECT_EQ(e.last(), "/q/9.qbr");
    // An entry already listed moves up; the count stays.
    ASSERT_TRUE(list.AddRecentQuery("/q/20.qbr", 30));
    EXPECT_EQ(list.Entries().size(), 31);
    EXPECT_EQ(list.GetRecentQueryFile(0), "/q/20.qbr");
    EXPECT_EQ(list.GetRecentQueryFile(1), "/q/39.qbr");
}

TEST(RecentQueriesList, BlankLinesAndLookupByIndex)
{
    TempProgramFolder home;
    const RecentQueries list("lastmaster.idx ");
    ASSERT_TRUE(TextCodec::WriteFileAtomic(list.Path(), "\r\nC:\\a\\q.qbr\r\n\r\n\r\nC:\\b\\q.qbr\r\n\r\n"));
    EXPECT_EQ(list.Entries().size(), 2);
    EXPECT_EQ(list.GetRecentQueryFile(1), "C:\\b\\q.qbr");
    EXPECT_EQ(list.GetRecentQueryFile(2), "");
    EXPECT_EQ(list.GetRecentQueryFile(-1), "");
}

TEST(RecentQueriesList, DisplayNames)
{
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"C:\\queries\\orders.qbr", "orders"}, {"orders.qbr", "orders"},
        {"C:\\my.queries\\orders", "C:\\my.queries\\orders"}, {"/home/u/my.q/orders.mbr", "orders"},
        {"/home/u/my.q/orders", "/home/u/my.q/orders"}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecentQueries::GetQueryDisplayName(c.path), c.name) << c.path;
}

TEST(RecentQueriesBuilder, TheTwoKindsKeepTheirOwnListsAndTheDropDownOpensAnEntry)
{
    TempProgramFolder home;
    RecordingDialogs dialogs;
    ucSQL plain, master;
    master.InitMasterDetails();
    plain.Model().AddBox("SCOTT", "EMP", 1, {"ENAME"});
    master.Model().AddBox("SCOTT", "DEPT", 1, {"DEPTNO"});
    const QString q = home.Path() + "/emp.qbr", m = home.Path() + "/dept.mbr";
    ASSERT_TRUE(plain.SaveQuery(q));
    ASSERT_TRUE(master.SaveQuery(m));
    EXPECT_EQ(RecentQueries(plain.gRecentFile).Entries(), QStringList{q});
    EXPECT_EQ(RecentQueries(master.gRecentFile).Entries(), QStringList{m});
    EXPECT_EQ(plain.ucDropdown1->Text(), "emp");

    // New clears the drop-down's text; opening the list refills it, No keeps the builder.
    plain.NewQuery(true);
    EXPECT_EQ(plain.ucDropdown1->Text(), "");
    emit plain.ucDropdown1->BeforeShowList();
    ASSERT_EQ(plain.ucDropdown1->ListCount(), 1);
    bool cancel = false;
    dialogs.Answer(int(Mb::No));
    emit plain.ucDropdown1->BeforeSelect(cancel, 0);
    EXPECT_TRUE(cancel);
    EXPECT_EQ(dialogs.Last().text, "Open query emp?");
    // Taking the entry opens its file.
    plain.ucDropdown1->setListIndex(0);
    emit plain.ucDropdown1->Click();
    EXPECT_EQ(plain.gFileName, q);
    EXPECT_FALSE(plain.GetSQL().isEmpty());
}

} // namespace
