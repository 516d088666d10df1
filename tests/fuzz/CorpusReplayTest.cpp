// Every input that ever broke a fuzz target's property runs through the same check here,
// so a fault once mended stays mended without a fuzzer at hand.
#include "checks/FuzzChecks.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

TEST(FuzzCorpus, EveryInputKeepsItsProperty)
{
    const QDir corpus(QStringLiteral(TVK_FUZZ_CORPUS));
    ASSERT_TRUE(corpus.exists());
    // A folder without a check would be replayed by nobody.
    for (const QString& folder : corpus.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        EXPECT_NE(FuzzChecks::Find(folder), nullptr) << "no check for corpus folder " << folder.toStdString();
    for (const FuzzChecks::Target& t : FuzzChecks::Targets()) {
        const QDir dir(corpus.filePath(QLatin1String(t.name)));
        const QStringList files = dir.entryList(QDir::Files);
        EXPECT_FALSE(files.isEmpty()) << "no corpus for " << t.name;
        for (const QString& name : files) {
            QFile f(dir.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
            EXPECT_EQ(t.check(f.readAll()).toStdString(), "") << t.name << "/" << name.toStdString();
        }
    }
}
