#include "common/TextUtil.h"
#include "common/modEventClass.h"

#include "platform/ProgramFolder.h"
#include "support/RecordingDialogs.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

void WriteFile(const QString& name, const QString& text)
{
    QFile f(ProgramFolder::File(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

QString ClassXml(const QList<std::tuple<QString, QString, QString, QString>>& classes)
{
    QString x = "<?xml version=\"1.0\"?>\n<SYSTEM_WAIT_CLASS>\n";
    for (const auto& [idx, name, color, enable] : classes)
        x += QString("<CLASS><WAIT_CLASS_IDX>%1</WAIT_CLASS_IDX><WAIT_CLASS>%2</WAIT_CLASS>"
                     "<COLOR>%3</COLOR><ENABLE>%4</ENABLE></CLASS>\n")
                 .arg(idx, name, color, enable);
    return x + "</SYSTEM_WAIT_CLASS>\n";
}

QString EventXml(const QList<QPair<QString, QString>>& events)
{
    QString x = "<?xml version=\"1.0\"?>\n<EVENT_NAME>\n";
    for (const auto& [name, idx] : events)
        x += QString("<EVENT><NAME>%1</NAME><WAIT_CLASS_IDX>%2</WAIT_CLASS_IDX></EVENT>\n").arg(name, idx);
    return x + "</EVENT_NAME>\n";
}

class EventClasses : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < kWaitClassSlots; ++i) {
            gWaitClassNames[i].clear();
            gWaitClassColors[i] = 0;
            gWaitClassEnabled[i].clear();
        }
        gMaxWaitClass = 0;
        gEventCount = 0;
        gEventNames.clear();
        gEventClassIdx.clear();
    }
    RecordingDialogs dialogs;
};

} // namespace

TEST_F(EventClasses, ClassesGoToTheirIndexAndEventsAreSorted)
{
    WriteFile("eventclassname.xml", ClassXml({{"5", "User I/O", "15157760", "1"},
                                              {"0", "Other", "11169520", "1"},
                                              {"2", "Idle", "12632256", "0"}}));
    WriteFile("eventclass.xml", EventXml({{"db file sequential read", "5"},
                                          {"SQL*Net message from client", "2"},
                                          {"latch free", "0"},
                                          {"Backup: MML write", "0"}}));
    LoadEventClasses();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(gMaxWaitClass, 5);
    EXPECT_EQ(gWaitClassNames[5], "User I/O");
    EXPECT_EQ(gWaitClassColors[5], 15157760);
    EXPECT_EQ(gWaitClassEnabled[2], "0");
    EXPECT_EQ(gWaitClassNames[0], "Other");
    for (int i : {1, 3, 4}) {
        EXPECT_EQ(gWaitClassNames[i], "") << i;
        EXPECT_EQ(gWaitClassColors[i], 0) << i;
    }

    ASSERT_EQ(gEventCount, 4);
    ASSERT_EQ(gEventNames.size(), 5);
    const QStringList sorted = {"Backup: MML write", "SQL*Net message from client", "db file sequential read",
                                "latch free", ""};
    const QStringList classes = {"0", "2", "5", "0", ""};
    EXPECT_EQ(gEventNames, sorted);
    EXPECT_EQ(gEventClassIdx, classes);
    EXPECT_EQ(gEventClassIdx[FindSortedText(gEventNames, gEventCount, "db file sequential read")], "5");
}

TEST_F(EventClasses, ClassIndexLimits)
{
    WriteFile("eventclass.xml", EventXml({{"b", "30"}, {"a", "30"}}));
    WriteFile("eventclassname.xml", ClassXml({{"30", "Last", "1", "1"}}));
    LoadEventClasses();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(gWaitClassNames[30], "Last");
    EXPECT_EQ(gMaxWaitClass, 30);

    SetUp();
    WriteFile("eventclassname.xml", ClassXml({{"3", "Kept", "1", "1"}, {"31", "Too far", "1", "1"}}));
    LoadEventClasses();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.Last().kind, "msgbox");
    EXPECT_EQ(dialogs.Last().text, "Subscript out of range");
    EXPECT_EQ(gMaxWaitClass, 3);
    EXPECT_EQ(gWaitClassNames[3], "Kept");
    EXPECT_EQ(gEventCount, 0); // the events were never reached
}

TEST_F(EventClasses, MalformedEntriesStopWithAMessage)
{
    struct Case { QString classes; QString events; const char* message; };
    const Case cases[] = {
        {ClassXml({{"x", "Bad", "1", "1"}}), EventXml({}), "Type mismatch"},
        {ClassXml({{"1", "Bad", "red", "1"}}), EventXml({}), "Type mismatch"},
        {"<SYSTEM_WAIT_CLASS><CLASS><WAIT_CLASS_IDX>1</WAIT_CLASS_IDX><WAIT_CLASS>A</WAIT_CLASS>"
         "<COLOR>1</COLOR></CLASS></SYSTEM_WAIT_CLASS>",
         EventXml({}), "Object variable or With block variable not set"},
        {ClassXml({}), "<EVENT_NAME><EVENT><NAME>x</NAME></EVENT></EVENT_NAME>",
         "Object variable or With block variable not set"},
    };
    for (const Case& c : cases) {
        dialogs.shown.clear();
        WriteFile("eventclassname.xml", c.classes);
        WriteFile("eventclass.xml", c.events);
        LoadEventClasses();
        ASSERT_EQ(dialogs.shown.size(), 1) << c.message;
        EXPECT_EQ(dialogs.Last().text, c.message);
    }
}

TEST_F(EventClasses, NoEventsAndMissingFiles)
{
    WriteFile("eventclassname.xml", ClassXml({{"1", "A", "1", "1"}}));
    WriteFile("eventclass.xml", EventXml({}));
    LoadEventClasses();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(gEventCount, 0);
    EXPECT_EQ(gEventNames, QStringList{""});

    QFile::remove(ProgramFolder::File("eventclassname.xml"));
    QFile::remove(ProgramFolder::File("eventclass.xml"));
    gMaxWaitClass = 7;
    LoadEventClasses();
    EXPECT_EQ(gMaxWaitClass, 0);
    EXPECT_EQ(gEventCount, -1);
    EXPECT_TRUE(gEventNames.isEmpty());
    // Each unreadable file says so, and the loading ends with the error box.
    ASSERT_GE(dialogs.shown.size(), 3);
    EXPECT_EQ(dialogs.Last().text, "Subscript out of range");
}

// The files the program ships.
TEST_F(EventClasses, ShippedFilesLoad)
{
    QFile::remove(ProgramFolder::File("eventclassname.xml"));
    QFile::remove(ProgramFolder::File("eventclass.xml"));
    ASSERT_TRUE(QFile::copy(ProgramFolder::ShareDir() + "/eventclassname.xml", ProgramFolder::File("eventclassname.xml")));
    ASSERT_TRUE(QFile::copy(ProgramFolder::ShareDir() + "/eventclass.xml", ProgramFolder::File("eventclass.xml")));
    LoadEventClasses();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_GT(gEventCount, 200);

    auto classOf = [](const QString& event) {
        const int at = FindSortedText(gEventNames, gEventCount, event);
        return at < 0 ? QString() : gWaitClassNames[gEventClassIdx[at].toInt()];
    };
    EXPECT_EQ(classOf("db file sequential read"), "User I/O");
    EXPECT_EQ(classOf("log file sync"), "Commit");
    EXPECT_EQ(classOf("enq: TX - row lock contention"), "Application");
    EXPECT_EQ(classOf("SQL*Net message from client"), "Idle");
    EXPECT_EQ(classOf("latch: cache buffers chains"), "Concurrency");

    bool cpu = false;
    for (int k = 0; k <= gMaxWaitClass; ++k) {
        if (gWaitClassNames[k] == "Idle") {
            EXPECT_EQ(gWaitClassEnabled[k], "0");
        }
        cpu = cpu || gWaitClassNames[k] == "Using CPU";
    }
    EXPECT_TRUE(cpu);
    for (int i = 1; i < gEventCount; ++i)
        EXPECT_LT(gEventNames[i - 1], gEventNames[i]);
}
