/*
 * Checks how files are opened, started and copied, with a recording shell standing in for the
 * desktop. Documents that would be opened land in its opened list and programs in its started
 * list, while two switches make either kind of call fail. Real files in a temporary folder decide
 * which way a path takes, so a test creates them before it calls the routine. The shell and dialog
 * recorders have to exist before that call too, and an answer for a dialog is queued ahead of it.
 */
#include "RecordingShell.h"
#include "common/ShellRoutines.h"
#include "support/RecordingDialogs.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Returns the full path of the new file, which lives as long as the temporary folder. The
// executable flag adds the owner's bit to the permissions the file already has, so it stays
// readable and writable.
QString MakeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content, bool executable = false)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    f.close();
    if (executable)
        f.setPermissions(f.permissions() | QFile::ExeOwner);
    return path;
}
} // namespace

// The large numbers need 64 bits: 0x80040423 is 2147746851, above the qint32 limit of 2147483647,
// and would turn negative in a 32-bit signed field. The messages are compared character by
// character.
TEST(ShellRoutines, FailureMessages)
{
    struct Case {
        int code;
        qint64 number;
        const char* message;
    } cases[] = {
        {0, 7, "Out of memory"},
        {2, 53, "File not found"},
        {3, 76, "Path not found"},
        {11, 0x80040423LL, "The executable file is invalid or corrupt"},
        {12, 0x80040424LL, "An error occurred occurred whilst trying to open or print the selected file."},
        {26, 75, "A sharing violation occurred."},
        {31, 0x80040437LL, "No application is associated with this file type."},
        {32, 48, "The specified dynamic-link library was not found."},
    };
    for (const Case& c : cases) {
        const ShellFailure f = ShellRoutines::FailureFor(c.code);
        EXPECT_EQ(f.number, c.number) << c.code;
        EXPECT_EQ(f.message, QString::fromLatin1(c.message)) << c.code;
        EXPECT_FALSE(f.source.isEmpty());
    }
}

TEST(ShellRoutines, OpensDocumentsAndStartsPrograms)
{
    RecordingShell shell;
    QTemporaryDir dir;
    // The two files differ in their executable bit and first bytes: the page must be opened as a
    // document, the tool started as a program.
    const QString page = MakeFile(dir, QStringLiteral("page.html"), "<p>x</p>");
    const QString tool = MakeFile(dir, QStringLiteral("tool"), "#!/bin/sh\n", true);

    ShellFailure failure;
    EXPECT_TRUE(ShellRoutines::ShellExecuteFile(page, 0, QString(), QString(), "open", nullptr, &failure));
    ASSERT_EQ(shell.opened.size(), 1);
    EXPECT_EQ(shell.opened[0].toLocalFile(), page);

    // Quotes hold an argument together and are then removed, so HIT RATIO arrives as one argument
    // of three.
    EXPECT_TRUE(ShellRoutines::ShellExecuteFile(tool, 1, QStringLiteral("DEMO DEMO \"HIT RATIO\""), dir.path(), "open",
                                                nullptr, &failure));
    ASSERT_EQ(shell.started.size(), 1);
    EXPECT_EQ(shell.started[0].program, tool);
    EXPECT_EQ(shell.started[0].arguments, QStringList({"DEMO", "DEMO", "HIT RATIO"}));
    EXPECT_EQ(shell.started[0].folder, dir.path());

    // A document marked executable (as some disks mark every file) is still opened.
    const QString marked = MakeFile(dir, QStringLiteral("notes.txt"), "plain text", true);
    EXPECT_TRUE(ShellRoutines::ShellExecuteFile(marked, 1, QString(), QString(), "open", nullptr, &failure));
    EXPECT_EQ(shell.opened.size(), 2);
    EXPECT_EQ(shell.started.size(), 1);

    // Both files are missing, but only the second lies in a folder that does not exist, and that
    // decides between the two messages.
    EXPECT_FALSE(ShellRoutines::ShellExecuteFile(dir.filePath("missing.txt"), 1, {}, {}, "open", nullptr, &failure));
    EXPECT_EQ(failure.message, "File not found");
    EXPECT_FALSE(ShellRoutines::ShellExecuteFile(dir.filePath("no/such/x.txt"), 1, {}, {}, "open", nullptr, &failure));
    EXPECT_EQ(failure.message, "Path not found");

    // The tool exists, so the failure now comes from the start itself. It carries the same number
    // as code 11 in the table of messages.
    shell.startSucceeds = false;
    EXPECT_FALSE(ShellRoutines::ShellExecuteFile(tool, 1, {}, {}, "open", nullptr, &failure));
    EXPECT_EQ(failure.number, 0x80040423LL);
    EXPECT_FALSE(ShellRoutines::RunFile(tool, 1, "open"));
}

TEST(ShellRoutines, OpenDocumentFallsBackToOpenWith)
{
    RecordingShell shell;
    RecordingDialogs dialogs;
    QTemporaryDir dir;
    const QString doc = MakeFile(dir, QStringLiteral("data.xyz"), "x");

    // The refused open leads to the Open With dialog; the queued answer is the program, which is
    // then started with the document as its only argument.
    shell.openSucceeds = false; // the desktop has no program for the type
    dialogs.Answer(QStringLiteral("/usr/bin/editor"));
    ShellRoutines::OpenDocument(doc);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].title, "Open With");
    ASSERT_EQ(shell.started.size(), 1);
    EXPECT_EQ(shell.started[0].arguments, QStringList{doc});

    // The existence check comes first: a missing file gets a message, not the choice of a program.
    ShellRoutines::OpenDocument(dir.filePath(QStringLiteral("gone.txt")));
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.Last().text, "OpenDoc - File not found");

    // A chosen program that does not start is said, not passed over.
    shell.startSucceeds = false;
    dialogs.Answer(QStringLiteral("/usr/bin/broken"));
    ShellRoutines::ShowOpenWithDialog(doc);
    EXPECT_EQ(dialogs.Last().text, "Cannot start /usr/bin/broken");
}

TEST(ShellRoutines, CopyFileTo)
{
    QTemporaryDir dir;
    const QString src = MakeFile(dir, QStringLiteral("a.ora"), "new");
    const QString dst = MakeFile(dir, QStringLiteral("b.ora"), "old");
    // With the last argument true an existing target is left alone, and the call returns false.
    // The content is read back to show that nothing was written.
    EXPECT_FALSE(ShellRoutines::CopyFileTo(src, dst, true));
    QFile b(dst);
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(b.readAll(), "old");
    // Closed here so that the same QFile can be opened again after the copy and read from the
    // start.
    b.close();
    EXPECT_TRUE(ShellRoutines::CopyFileTo(src, dst, false));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(b.readAll(), "new");
    // A failed copy must not leave an empty target behind.
    EXPECT_FALSE(ShellRoutines::CopyFileTo(dir.filePath("none"), dir.filePath("c.ora"), false));
    EXPECT_FALSE(QFile::exists(dir.filePath("c.ora")));
}

TEST(ShellRoutines, ComboDropHeight)
{
    QComboBox combo;
    for (int i = 0; i < 100; ++i)
        combo.addItem(QString::number(i));
    combo.show();
    // A height of 0 asks for the default of about thirty rows. The combo has 100 entries, so the
    // number of entries does not set the limit.
    ShellRoutines::SetComboDropHeight(nullptr, &combo, 0);
    EXPECT_GE(combo.maxVisibleItems(), 29);
    EXPECT_LE(combo.maxVisibleItems(), 31);
    const int item = combo.view()->sizeHintForRow(0);
    // The height includes the closed combo itself, so its own height plus five rows gives exactly
    // five visible items.
    ShellRoutines::SetComboDropHeight(nullptr, &combo, combo.sizeHint().height() + 5 * item);
    EXPECT_EQ(combo.maxVisibleItems(), 5);
}
