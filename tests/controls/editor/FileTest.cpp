#include "EditorFixture.h"

#include "platform/RegistryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}
} // namespace

TEST_F(EditorTest, OpenReadsEveryEncodingAsCrLfText)
{
    QTemporaryDir dir;
    struct Case { const char* name; QByteArray bytes; QString text; };
    QByteArray utf16le("\xFF\xFE", 2);
    for (QChar c : QStringLiteral("ä\nb"))
        utf16le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    const Case cases[] = {
        {"crlf", QByteArray("select 1\r\nfrom dual"), QStringLiteral("select 1\r\nfrom dual")},
        {"lf", QByteArray("-- c\nselect 1\n"), QStringLiteral("-- c\r\nselect 1\r\n")},
        {"utf8 bom", QByteArray("\xEF\xBB\xBFGr\xC3\xB6\xC3\x9F" "e"), QStringLiteral("Größe")},
        {"utf16", utf16le, QStringLiteral("ä\r\nb")},
        {"latin1", QByteArray("caf\xE9"), QStringLiteral("café")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        WriteAll(path, c.bytes);
        ed->OpenFile(path);
        EXPECT_EQ(ed->Text(), c.text);
    }
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(EditorTest, SaveWritesUtf8WithoutMarkAndReadsBackUnchanged)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.sql"));
    const QString text = QStringLiteral("select 'Größe' from dual;\r\n-- 日本\r\n");
    ed->SetText(text);
    ASSERT_TRUE(ed->SaveFile(path));
    EXPECT_EQ(ReadAll(path), text.toUtf8());
    ed->SetText(QString());
    ed->OpenFile(path);
    EXPECT_EQ(ed->Text(), text);
}

TEST_F(EditorTest, AFailedSaveSaysSoAndKeepsTextAndFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.sql"));
    WriteAll(path, "old");
    ed->SetText(QStringLiteral("new text"));
    QString error;
    EXPECT_FALSE(ed->SaveFile(dir.filePath(QStringLiteral("missing/x.sql")), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ed->Text(), QStringLiteral("new text"));
    // A target that cannot be replaced stays as it was.
    EXPECT_FALSE(ed->SaveFile(dir.path(), &error));
    EXPECT_TRUE(QFileInfo(dir.path()).isDir());
    EXPECT_EQ(ReadAll(path), QByteArray("old"));
    EXPECT_EQ(ed->Text(), QStringLiteral("new text"));
}

TEST_F(EditorTest, OpenOfAMissingFileSaysSoAndLeavesTheEditorUsable)
{
    ed->SetText(QStringLiteral("kept"));
    ed->OpenFile(QStringLiteral("/nonexistent/dir/file.sql"));
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.Last().text.contains(QStringLiteral("/nonexistent/dir/file.sql")));
    EXPECT_EQ(ed->Text(), QStringLiteral("kept"));
    Type(QStringLiteral("!"));
    EXPECT_TRUE(ed->Text().contains(u'!'));
}

TEST_F(EditorTest, ClearUndoAfterSaveFollowsTheOption)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("u.sql"));
    for (bool clear : {false, true}) {
        SCOPED_TRACE(clear);
        RegistryStore::Instance().SetValue(QStringLiteral("Software\\tvk\\general"), QStringLiteral("ClearRedoAfterSave"), clear ? QStringLiteral("1") : QStringLiteral("0"));
        ed->SetText(QStringLiteral("ab"));
        Select(2, 2);
        Type(QStringLiteral("c"));
        ASSERT_TRUE(ed->SaveFile(path));
        ed->Undo();
        EXPECT_EQ(ed->Text(), clear ? QStringLiteral("abc") : QStringLiteral("ab"));
    }
}
