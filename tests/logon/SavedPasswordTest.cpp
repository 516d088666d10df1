#include "logon/SavedPassword.h"

#include "common/ColorThemes.h"
#include "common/TreeFile.h"
#include "platform/RegistryStore.h"
#include "platform/UserSecretBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

TEST(SavedPassword, ProtectedFormRoundTripsAndNeverHoldsTheClearText)
{
    EXPECT_EQ(SavedPassword::ScramblePassword("", "SCOTT"), "");
    const QString password = "t/ig@er \u00e9\u4e2d";
    const QString stored = SavedPassword::ScramblePassword(password, "SCOTT");
    ASSERT_TRUE(SavedPassword::IsProtected(stored)) << stored.toStdString();
    EXPECT_FALSE(stored.contains("tig"));
    EXPECT_NE(SavedPassword::ScramblePassword(password, "SCOTT"), stored); // a fresh nonce each time
    // The user name is no part of the protected form.
    EXPECT_EQ(SavedPassword::UnscramblePassword(stored, "other"), password);

    // The key is the user's alone.
    const QFileInfo key(UserSecretBox::KeyPath());
    ASSERT_TRUE(key.exists());
    EXPECT_EQ(key.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther), 0);

    // A damaged text, or one sealed under another key, reads as no saved password.
    QString damaged = stored;
    damaged[damaged.size() - 3] = damaged.at(damaged.size() - 3) == 'A' ? 'B' : 'A';
    EXPECT_EQ(SavedPassword::UnscramblePassword(damaged, "SCOTT"), "");
    QFile::remove(key.filePath());
    EXPECT_EQ(SavedPassword::UnscramblePassword(stored, "SCOTT"), "");
    SavedPassword::ScramblePassword("x", "SCOTT"); // makes a new key
    EXPECT_EQ(SavedPassword::UnscramblePassword(stored, "SCOTT"), "");
}

TEST(SavedPassword, ScrambledFormOfOlderFilesIsRead)
{
    // "tiger" under SCOTT: 116+83, 105+67, 103+79, 101+84, 114+84 in hex, joined and reversed.
    struct Case { const char* stored; const char* user; const char* expected; };
    const Case cases[] = {
        {"6C9B6BCA7C", "SCOTT", "tiger"},
        {"6C9B6BCA7C", "scott", "tiger"}, // the key is the user name in upper case
        {"6C9B6BCA7C", "", ""},           // no key character to pair with
        {"", "SCOTT", ""},
        {"5", "A", "\u000f"},        // odd length: the lone digit is the high one, 0x50 - 'A'
        {"6c9B6BCA7C", "SCOTT", "tige"},  // a lower-case letter counts 0: the last group gives no character
        {"00", "A", ""},             // below the key's code: no character
    };
    for (const Case& c : cases)
        EXPECT_EQ(SavedPassword::UnscramblePassword(c.stored, c.user), QString(c.expected)) << c.stored << " " << c.user;
}

TEST(SavedPassword, LookupTakesTheRegistryValueThenTheConnectionFile)
{
    RegistryStore::Instance().SetValue("Software\\tvk\\connections\\SCOTT@ORCL", "password", "6C9B6BCA7C");
    EXPECT_EQ(SavedPassword::GetSavedPassword("scott", "orcl"), "tiger");
    EXPECT_EQ(SavedPassword::GetSavedPassword("hr", "demo"), "");

    const QString sealed = SavedPassword::ScramblePassword("hr pass", "HR");
    const QString path = ColorThemes::ConnectionFilePath();
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write((TreeFile::Declaration() + "<TREE><NODES SELECTED_NODE=\"1\" COLUMNS=\"4\">"
             "<NODE TYPE=\"FILE\" NODE_ID=\"1\" NODE_LEVEL=\"1\" NODE_VISIBLE=\"True\"><COL_1>hr@Demo</COL_1><COL_2>1"
             "</COL_2><COL_3>" + sealed + "</COL_3><COL_4></COL_4></NODE></NODES></TREE>").toUtf8());
    f.close();
    EXPECT_EQ(SavedPassword::GetSavedPassword("HR", "DEMO"), "hr pass");
}
