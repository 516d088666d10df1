#include "common/DesktopShortcut.h"
#include "common/ProgramShortcuts.h"

#include "support/RecordingDialogs.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

TEST(DesktopShortcut, ExecArgumentsSurviveTheDesktopsUnquoting)
{
    struct Case { const char* in; const char* out; };
    // The file's string escaping doubles every backslash the quoting adds.
    const Case cases[] = {
        {"/opt/my apps/trelvic", "\"/opt/my apps/trelvic\""},
        {"HR/ORCL/SqlWin", "HR/ORCL/SqlWin"},
        {"a$b", "\"a\\\\$b\""},
        {"50%", "50%%"},
        {"", "\"\""},
        {"x\"y", "\"x\\\\\"y\""},
        {"a\\b", "\"a\\\\\\\\b\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DesktopShortcut::ExecArgument(c.in), c.out) << c.in;
}

TEST(DesktopShortcut, EntryIsWrittenWholeAndRunnable)
{
    TempHome home;
    const QString link = home.Path() + "/a.desktop";
    QString error;
    ASSERT_TRUE(DesktopShortcut::CreateShellLink(link, "x\ny", "/opt/t v/trelvic", {"HR/ORCL/SqlWin"}, "", &error))
        << error.toStdString();
    QFile f(link);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\nType=Application\nName=x\\ny\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nExec=\"/opt/t v/trelvic\" HR/ORCL/SqlWin\n")) << text.toStdString();
    EXPECT_FALSE(text.contains("Icon="));
    EXPECT_TRUE(QFileInfo(link).permissions() & QFile::ExeOwner);

    EXPECT_FALSE(DesktopShortcut::CreateShellLink(home.Path() + "/none/a.desktop", "n", "/bin/true", {}, "", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(DesktopShortcut::CreateShellLink(link, "n", "", {}, "", &error));

    EXPECT_EQ(DesktopShortcut::SpecialFolder("desktop"), home.Path() + "/Desktop");
    EXPECT_EQ(DesktopShortcut::SpecialFolder("anything"), home.Path() + "/Desktop");
    EXPECT_EQ(DesktopShortcut::SpecialFolder("favorites"), home.Path() + "/Favorites");
}

TEST(DesktopShortcut, AProgramShortcutThatCannotBeWrittenIsNotReported)
{
    TempHome home;
    RecordingDialogs dialogs;
    ProgramShortcuts::CreateProgramShortcut("desktop");
    const QString file = ProgramShortcuts::File("desktop");
    ASSERT_TRUE(QFileInfo(file).isFile());
    ASSERT_TRUE(QFile::remove(file));
    // A folder in the file's place refuses the write.
    ASSERT_TRUE(QDir().mkpath(file));
    ProgramShortcuts::CreateProgramShortcut("desktop");
    EXPECT_TRUE(QFileInfo(file).isDir());
    EXPECT_TRUE(dialogs.shown.isEmpty());
}
