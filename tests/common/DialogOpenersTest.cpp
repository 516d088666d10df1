// The shared openers: asking before a change is applied, the Execute dialog's hook and the
// child window's caption, on recording fakes.
#include "common/DialogOpeners.h"
#include "common/ScriptOptions.h"
#include "platform/RegistryStore.h"
#include "support/QuietMainWindowHost.h"
#include "support/RecordingDialogs.h"

#include <QFile>

#include <gtest/gtest.h>

TEST(DialogOpeners, ConfirmSelectedAsksOnlyWhenThereIsSomethingToApply)
{
    RecordingDialogs dialogs;
    for (const char* empty : {"", "   ", " \t\r\n "}) {
        EXPECT_FALSE(DialogOpeners::ConfirmSelected(QString::fromLatin1(empty), "No change to apply !", "Apply Changes ?"));
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.Last().text, "No change to apply !");
        EXPECT_EQ(dialogs.Last().buttons, int(Mb::OKOnly));
        dialogs.shown.clear();
    }
    for (const auto& [answer, confirmed] : {std::pair{Mb::Yes, true}, std::pair{Mb::No, false}, std::pair{Mb::Cancel, false}}) {
        dialogs.Answer(int(answer));
        EXPECT_EQ(DialogOpeners::ConfirmSelected("ALTER INDEX X REBUILD;\r\n", "No change to apply !", "Apply Changes ?"), confirmed);
        // Yes and No, No the default, no icon
        EXPECT_EQ(dialogs.Last().buttons, int(Mb::YesNo | Mb::DefaultButton2));
        EXPECT_EQ(dialogs.Last().title, Dialogs::ProductName());
    }
}

TEST(DialogOpeners, ExecuteDialogAnswersWhetherItRan)
{
    DialogOpeners::ExecuteRequest asked;
    EXPECT_FALSE(DialogOpeners::HasExecuteDialog());
    EXPECT_FALSE(DialogOpeners::ShowExecuteDialog({nullptr, "PURGE RECYCLEBIN", "Purge ?", "", "DEMO"}));
    for (const bool ran : {true, false}) {
        DialogOpeners::RegisterExecuteDialog([&](const DialogOpeners::ExecuteRequest& r) {
            asked = r;
            return ran;
        });
        EXPECT_EQ(DialogOpeners::ShowExecuteDialog({nullptr, "PURGE RECYCLEBIN", "Purge ?", "BIN$1", "DEMO"}), ran);
        EXPECT_EQ(asked.statement, "PURGE RECYCLEBIN");
        EXPECT_EQ(asked.question, "Purge ?");
        EXPECT_EQ(asked.objectName, "BIN$1");
        EXPECT_EQ(asked.schema, "DEMO");
    }
    DialogOpeners::RegisterExecuteDialog({});
    EXPECT_FALSE(DialogOpeners::HasExecuteDialog());
}

TEST(DialogOpeners, RefreshChildCaptionGoesToTheMainWindow)
{
    struct Recording : QuietMainWindowHost {
        QStringList captions;
        void UpdateChildCaption(const QString& n, const QString& c) override { captions << n + u'=' + c; }
    } host;
    DialogOpeners::RefreshChildCaption("3", "DEMO@DEMO");
    EXPECT_EQ(host.captions, QStringList{"3=DEMO@DEMO"});
}

TEST(ScriptOptions, EachSwitchReadsAsStoredAndAnythingElseAsOn)
{
    RegistryStore& store = RegistryStore::Instance();
    const struct {
        const char* stored; // nullptr: never written
        int read;
    } cases[] = {{nullptr, 1}, {"", 1}, {"0", 0}, {"1", 1}, {" 0 ", 0}, {"abc", 1}, {"2", 2}, {"70000", 1}, {"-1", -1}};
    for (const auto& c : cases) {
        store.DeleteValue("Software\\tvk", "script_grant");
        if (c.stored)
            store.SetValue("Software\\tvk", "script_grant", QString::fromLatin1(c.stored));
        EXPECT_EQ(ScriptOptions::GetOption("script_grant"), c.read) << (c.stored ? c.stored : "(missing)");
    }
    // the main window's branch, read afresh each time
    struct Host : QuietMainWindowHost {
    } host;
    host.RegPath = "tvk2";
    store.SetValue("Software\\tvk2", "script_grant", "0");
    EXPECT_EQ(ScriptOptions::GetOption("script_grant"), 0);
}

TEST(ScriptOptions, ASaveThatCannotBeWrittenSaysSo)
{
    EXPECT_TRUE(ScriptOptions::Save({{"script_schema", 0}, {"script_segment", 1}}, nullptr));
    EXPECT_EQ(ScriptOptions::GetOption("script_schema"), 0);
    // a store whose folder is a file cannot be written
    const QString blocker = RegistryStore::Instance().FilePath() + ".blocked";
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QByteArray old = qgetenv("TVK_REGISTRY");
    qputenv("TVK_REGISTRY", (blocker + "/registry.ini").toUtf8());
    RegistryStore::ResetInstance();
    QString error;
    EXPECT_FALSE(ScriptOptions::Save({{"script_schema", 1}}, &error));
    EXPECT_TRUE(error.contains("script_schema")) << error.toStdString();
    qputenv("TVK_REGISTRY", old);
    RegistryStore::ResetInstance();
}
