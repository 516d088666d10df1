#include "common/ImageLists.h"
#include "common/ListViewSortIcon.h"
#include "common/ToolTipText.h"

#include "platform/IconRegistry.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

TEST(ImageLists, AnswerByKeyAndNumber)
{
    ImageLists::Register();
    IconRegistry& reg = IconRegistry::Instance();
    struct Case { const char* list; int count; const char* key; int position; };
    const Case cases[] = {
        {"ilStatus", 10, "COMMITON", 1},      {"ilStatus", 10, "TOOLTIP", 10},
        {"ilSQlToolbar", 79, "sqltext", 18},  {"ilSQlToolbar", 79, "RUNREPORT", 79},
        {"ilvbGrid", 73, "FOPEN", 39},        {"ilvbGrid", 73, "RAZUDARIV", 41},
        {"ilvbGrid", 73, "FLAGOK", 73},       {"ilucObjToolbar", 69, "FOLDER", 69},
        {"ImagePopUp", 64, "RAZUDARIV", 64},  {"imlTool20", 88, "EDITSQL", 88},
        {"ilucObjTab", 15, "MATERIALIZED VIEW LOG", 13}, {"ilvbGridHdr", 19, "DES", 19},
        {"ImageObject", 24, "RETURN", 24},    {"ImageListSortIconIndicator", 2, "", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reg.Count(c.list), c.count) << c.list;
        if (*c.key) {
            EXPECT_EQ(reg.Position(c.list, c.key), c.position) << c.list << " " << c.key;
        }
    }
    EXPECT_EQ(reg.Position("ilStatus", "NOSUCHKEY"), 0);
    // Pictures without a key are still there by number.
    EXPECT_FALSE(reg.Icon("ImageObject", 14).isNull());
    EXPECT_EQ(ImageLists::Keys("ImageObject").at(13), "");
    EXPECT_EQ(ImageLists::PictureSize("ilucBrowse"), QSize(7, 7));

    const QIcon icon = reg.Icon("ilStatus", "SERVER");
    const QList<QSize> sizes = icon.availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    EXPECT_TRUE(sizes.contains(QSize(24, 24)));
    EXPECT_TRUE(ImageLists::PictureSize("ilWindowToolLarge") == QSize(32, 32));
    EXPECT_TRUE(reg.Icon("ilWindowToolLarge", "SQLWIN").availableSizes().contains(QSize(32, 32)));

    // Every picture is drawn: none comes out blank but the one meant as blank.
    for (const QString& list : ImageLists::ListNames()) {
        for (int n = 1; n <= reg.Count(list); ++n) {
            const QImage img = reg.Icon(list, n).pixmap(QSize(16, 16)).toImage();
            bool painted = false;
            for (int y = 0; y < img.height() && !painted; ++y)
                for (int x = 0; x < img.width() && !painted; ++x)
                    painted = qAlpha(img.pixel(x, y)) > 0;
            const bool meantBlank = (list == "ImageObject" && n == 1) || (list == "ilvbGrid" && n == 3) ||
                                    (list == "ilvbGridHdr" && n <= 15);
            EXPECT_EQ(painted, !meantBlank) << list.toStdString() << " " << n;
        }
    }
}

TEST(ListViewSortIcon, PicturesPerHeader)
{
    struct Case { ListViewSort sort; int column; QList<int> want; };
    const Case cases[] = {
        {{2, 1, true}, -1, {-1, -1, 1, -1}},
        {{2, 1, false}, -1, {-1, -1, -1, -1}},
        {{0, 0, false}, 0, {0, -1, -1, -1}},
        {{3, 0, true}, 1, {-1, 0, -1, -1}},
        {{9, 0, true}, -1, {-1, -1, -1, -1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SortIconPictures(4, c.sort, c.column), c.want);

    ImageLists::Register();
    QTreeWidget lv;
    lv.setHeaderLabels({"Name", "Type", "Size"});
    lv.headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    lv.headerItem()->setIcon(0, IconRegistry::Instance().Icon("ilStatus", 1));
    ShowListViewSortIcon(&lv, {2, 1, true});
    EXPECT_TRUE(lv.headerItem()->icon(0).isNull());
    EXPECT_TRUE(lv.headerItem()->icon(1).isNull());
    EXPECT_FALSE(lv.headerItem()->icon(2).isNull());
    EXPECT_EQ(lv.headerItem()->textAlignment(2), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(lv.headerItem()->text(2), "Size");
    ShowListViewSortIcon(&lv, {2, 1, false});
    EXPECT_TRUE(lv.headerItem()->icon(2).isNull());
}

TEST(ToolTipText, Layout)
{
    const QString l95 = QString(95, 'x');
    struct Case { QString title, text, wantTitle, wantText; };
    QString forty, thirty;
    for (int i = 1; i <= 40; ++i)
        forty += QString("line %1\r\n").arg(i);
    for (int i = 1; i <= 30; ++i)
        thirty += QString("line %1\r\n").arg(i);
    const Case cases[] = {
        {"Name", QString(10, 'a') + "\r\n" + l95, "Name" + QString(76, ' '),
         "\r\n" + QString(10, 'a') + "\r\n" + QString(77, 'x') + "...\r\n"},
        {"Title", "", "Title", ""},
        {"", "", "", ""},
        {"A much longer title", "ab", "A much longer title", "\r\nab\r\n"},
        {"T", "abc\r\n", "T  ", "\r\nabc\r\n\r\n"},
        {"", forty, QString(7, ' '), "\r\n" + thirty + "..."},
    };
    for (const Case& c : cases) {
        QString title = c.title, text = c.text;
        FormatToolTipText(title, text);
        EXPECT_EQ(title, c.wantTitle) << c.title.toStdString();
        EXPECT_EQ(text, c.wantText) << c.title.toStdString();
    }
}

TEST(ToolTipText, CutsLinesTakesAnyLineEndAndPadsTheTitle)
{
    QString title = "T", text = QString(90, 'x') + "\r\nshort\nlone";
    FormatToolTipText(title, text);
    EXPECT_EQ(text, "\r\n" + QString(77, 'x') + "...\r\nshort\r\nlone\r\n");
    EXPECT_EQ(title.size(), 80);

    QStringList many;
    for (int i = 1; i <= 32; ++i)
        many << QString::number(i);
    title.clear();
    text = many.join("\r\n");
    FormatToolTipText(title, text);
    EXPECT_TRUE(text.endsWith("30\r\n..."));
    EXPECT_FALSE(text.contains("31"));
    EXPECT_EQ(title, "  ");

    QString a, b;
    FormatToolTipText(a, b);
    EXPECT_TRUE(a.isEmpty() && b.isEmpty());
}
