#include "common/ColorThemes.h"
#include "common/RegConnectionMove.h"
#include "common/TreeFile.h"
#include "common/TreeGridRows.h"
#include "platform/RegistryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

void Connection(const QString& name, const QList<QPair<QString, QString>>& values)
{
    const QString key = "Software\\tvk\\connections\\" + name;
    RegistryStore::Instance().CreateKey(key);
    for (const auto& v : values)
        RegistryStore::Instance().SetValue(key, v.first, v.second);
}

QString FileText()
{
    QFile f(ColorThemes::ConnectionFilePath());
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

} // namespace

TEST(RegConnectionMove, CompanionConnectionsBecomeTheConnectionFileTheTreeReaderLoads)
{
    // Nothing to move: no file and no folder.
    RegConnectionMove::MigrateRegConnections();
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(ColorThemes::ConnectionFilePath()).path()));

    Connection("A@ORCL", {{"username", "SCOTT"}, {"database", "ORCL"}, {"color_theme", "3"},
                          {"last_login", "2025/01/02 03:04:05"}, {"group", "g"}});
    Connection("B@X", {{"database", "X"}, {"color_theme", "1"}}); // no user name: skipped
    Connection("C", {{"username", "R&D<\u00e9>"}, {"password", "6C9B6BCA7C"}, {"Color_Theme", "5"}});
    RegConnectionMove::MigrateRegConnections();

    const QString text = FileText();
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><TREE>"
                                "<NODES SELECTED_NODE=\"1\" COLUMNS=\"4\">\r\n<NODE TYPE=\"FILE\" NODE_ID=\"1\" "
                                "NODE_LEVEL=\"1\" NODE_VISIBLE=\"True\"><COL_1>SCOTT@ORCL</COL_1>\r\n<COL_2>3</COL_2>\r\n"
                                "<COL_3></COL_3>\r\n<COL_4>2025/01/02 03:04:05</COL_4>\r\n</NODE>\r\n"))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith("</NODE>\r\n</NODES></TREE>"));
    EXPECT_TRUE(text.contains("NODE_ID=\"3\""));
    EXPECT_FALSE(text.contains("NODE_ID=\"2\""));

    TreeGridRows grid(4);
    const TreeFile::LoadResult loaded = TreeFile::Load(ColorThemes::ConnectionFilePath(), grid, true);
    ASSERT_EQ(loaded.status, TreeFile::LoadStatus::Loaded) << loaded.error.toStdString();
    ASSERT_EQ(grid.Rows(), 2);
    EXPECT_EQ(grid.TextMatrix(1, 1), "SCOTT@ORCL");
    EXPECT_EQ(grid.RowItemData(2), 3);
    EXPECT_EQ(grid.TextMatrix(2, 1), "R&D<\u00e9>"); // a user name alone when there is no database
    EXPECT_EQ(grid.TextMatrix(2, 2), "");            // value names match exactly
    EXPECT_EQ(grid.TextMatrix(2, 3), "6C9B6BCA7C");
    EXPECT_EQ(ColorThemes::GetSavedConnectionColor("scott@orcl"), 3);

    // Once the file exists the store is not read again.
    Connection("D", {{"username", "HR"}});
    RegConnectionMove::MigrateRegConnections();
    EXPECT_EQ(FileText(), text);
}
