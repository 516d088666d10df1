/*
 * Covers reading and writing text files, the clipboard, and the outline of procedures and
 * functions in PL/SQL source. Text read from a file or the clipboard ends up with CR LF line ends,
 * whatever it had before. The outline scan yields items of text, offset and picture, and the combo
 * is filled with those texts and carries the offsets as item data.
 */
#include "common/Clipboard.h"
#include "common/PlsqlOutline.h"
#include "common/TextFiles.h"

#include "support/RecordingDialogs.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(TextFiles, RoundTripAndForeignFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.txt");
    const QString text = QString::fromUtf8("select 'caf\xC3\xA9' from dual;\r\n-- \xE4\xB8\xAD\r\n");
    ASSERT_TRUE(WriteTextFile(path, text));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), text.toUtf8()); // UTF-8, no byte-order mark
    f.close();
    EXPECT_EQ(ReadTextFile(path), text);

    struct Case { QByteArray bytes; const char* text; };
    // Each file is read by its mark if it has one, and otherwise as UTF-8 with Latin-1 as the
    // fallback. The UTF-16 case gives its length of 8 because its zero bytes would otherwise end
    // the array early. A lone CR or LF becomes CR LF.
    const Case cases[] = {
        {QByteArray("caf\xE9\nx"), "caf\xC3\xA9\r\nx"},                          // not UTF-8: Latin-1
        {QByteArray("\xFF\xFEh\0i\0\n\0", 8), "hi\r\n"},                          // UTF-16 with its mark
        {QByteArray("\xEF\xBB\xBFok\r\nyes\r"), "ok\r\nyes\r\n"},                 // UTF-8 mark dropped
        {QByteArray("\xEF\xBB\xBF" "caf\xE9"), "caf\xC3\xA9"},                        // a mark, then Latin-1
    };
    for (const Case& c : cases) {
        QFile w(path);
        ASSERT_TRUE(w.open(QIODevice::WriteOnly));
        w.write(c.bytes);
        w.close();
        EXPECT_EQ(ReadTextFile(path), QString::fromUtf8(c.text));
    }
    // A missing file reads the same as an empty one, so a caller that must tell them apart has to
    // check for the file itself.
    EXPECT_EQ(ReadTextFile(dir.filePath("missing.txt")), "");
}

TEST(TextFiles, FailedWriteIsReported)
{
    RecordingDialogs dialogs;
    QTemporaryDir dir;
    EXPECT_FALSE(WriteTextFile(dir.filePath("no/such/folder/a.txt"), "x"));
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.Last().buttons, Mb::OKOnly);
    EXPECT_FALSE(dialogs.Last().text.isEmpty());
}

TEST(TextFiles, ClipboardCarriesPlainText)
{
    CopyTextToClipboard("a\nb");
    EXPECT_EQ(GetClipboardText(), "a\r\nb");
    // A missing file reads empty even right after the clipboard held text.
    EXPECT_EQ(ReadTextFile(QDir::temp().filePath("surely-missing-file.sql")), "");
}

TEST(PlsqlOutline, ListsDeclarations)
{
    struct Case { const char* text; std::vector<std::pair<const char*, int>> items; };
    // Functions come before procedures, since the items are sorted by text. The offset is the
    // start of the line, not of the keyword: "  procedure a;" gives 0, and the function behind its
    // 14 characters and CR LF gives 16. A keyword counts only as a whole word at the start of its
    // line, and comments are left out of the signature.
    const Case cases[] = {
        {"  procedure a;\r\nFUNCTION b RETURN NUMBER IS", {{"FUNCTION b  RETURN NUMBER ", 16}, {"PROCEDURE a ", 0}}},
        {"procedures x;\r\nbegin procedure y; end;", {}},
        {"\tPROCEDURE p /* note */(a IN NUMBER) AS\nfunction f\n  return date;",
         {{"FUNCTION f  return date", 40}, {"PROCEDURE p  (a IN NUMBER) ", 0}}},
        {"create or replace package k as\r\n  function \"Odd\" -- c\r\n  (x number) return number;\r\nend;",
         {{"FUNCTION \"Odd\"   (x number) return number", 32}}},
        {"", {}},
        {"procedure\r\n", {}},
    };
    for (const Case& c : cases) {
        const QList<OutlineItem> got = FindAllFuncProcComb(QString::fromUtf8(c.text));
        ASSERT_EQ(size_t(got.size()), c.items.size()) << c.text;
        for (size_t i = 0; i < c.items.size(); ++i) {
            EXPECT_EQ(got.at(int(i)).text, c.items[i].first) << c.text;
            EXPECT_EQ(got.at(int(i)).offset, c.items[i].second) << c.text;
        }
    }

    const QString longSig = "procedure p(" + QString("a number, ").repeated(20) + ") is";
    const QString sig = FindAllFuncProcComb(longSig).value(0).text;
    EXPECT_TRUE(sig.endsWith(" ...")) << sig.toStdString();
    // The signature is cut after 151 characters and " ..." is added, so the whole text is 12 + 151
    // + 4 = 167 long.
    EXPECT_EQ(sig.size(), QString("PROCEDURE p ").size() + 151 + 4);

    // Without the keyword, pictures by kind, equal texts in order of arrival.
    const QList<OutlineItem> items = FindAllFuncProc("procedure b;\nfunction a return x;\nprocedure b;\n");
    // The first line is 13 characters long and the second 21, each with its line end, so the
    // second procedure b starts at 34. It stays behind the one at 0.
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items.at(0).text, "a  return x");
    EXPECT_EQ(items.at(0).picture, 4);
    EXPECT_EQ(items.at(1).offset, 0);
    EXPECT_EQ(items.at(2).offset, 34);
    EXPECT_EQ(items.at(2).picture, 11);
}

TEST(PlsqlOutline, FillsTheCombo)
{
    QComboBox combo;
    // An old entry and a tooltip are there beforehand to show that filling removes both.
    combo.addItem("stale");
    combo.setToolTip("tip");
    FillOutlineCombo(&combo, "FUNCTION z RETURN NUMBER;\r\nPROCEDURE y;");
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(0), "FUNCTION z  RETURN NUMBER");
    // The first line has 25 characters plus CR LF, so the procedure starts at 27.
    EXPECT_EQ(combo.itemData(1).toInt(), 27);
    EXPECT_EQ(combo.toolTip(), "");
    EXPECT_TRUE(combo.updatesEnabled());
    FillOutlineCombo(&combo, "");
    EXPECT_EQ(combo.count(), 0);
    // Painting must be switched on again on the way out with no items too, or the combo would stay
    // frozen.
    EXPECT_TRUE(combo.updatesEnabled());
}
