#include "logon/OracleHomes.h"
#include "logon/frmRegOO4O.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

void Touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
}

void Write(const QString& path, const QByteArray& text)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
}

} // namespace

TEST(OracleHomes, HomesComeFromTheEnvironmentOratabAndTheLibraryPath)
{
    QTemporaryDir dir;
    const QString db19 = dir.filePath("db19"), ic21 = dir.filePath("instantclient_21_9"), empty = dir.filePath("none");
    Touch(db19 + "/lib/libclntsh.so.19.1");
    Touch(db19 + "/lib/libclntsh.so.11.1"); // the newest library decides
    Touch(ic21 + "/libclntsh.so.21.1");
    QDir().mkpath(empty);
    Write(dir.filePath("oratab"), "# comment\r\nORCL:" + db19.toUtf8() + ":N\nbroken line\n:nohome:Y\nXE:" +
                                      empty.toUtf8() + ":Y # trailing\n");

    const QStringList homes = OracleHomes::SearchOracleHomes(db19, dir.filePath("oratab"), {empty, ic21});
    ASSERT_EQ(homes.size(), 4);
    EXPECT_EQ(homes.at(0), "ORACLE_HOME\tORACLE_HOME\t" + db19);
    EXPECT_EQ(homes.at(1), dir.filePath("oratab") + "\tORCL\t" + db19); // found twice, listed twice
    EXPECT_EQ(homes.at(2).section('\t', 1), "XE\t" + empty);
    EXPECT_EQ(homes.at(3), "LD_LIBRARY_PATH\tinstantclient_21_9\t" + ic21);

    EXPECT_EQ(OracleHomes::GetOracleHomeVersion(db19), "19");
    EXPECT_EQ(OracleHomes::GetOracleHomeVersion(ic21), "21");
    EXPECT_EQ(OracleHomes::GetOracleHomeVersion(empty), "");
    EXPECT_EQ(OracleHomes::GetOracleHomeVersion(dir.filePath("missing")), "");

    QStringList many;
    for (int i = 0; i < 60; ++i)
        many << ic21;
    EXPECT_EQ(OracleHomes::SearchOracleHomes("", "", many).size(), OracleHomes::kMaxHomes);
}

TEST(OracleHomes, OracleOdbcDriversAreFoundInOdbcinst)
{
    QTemporaryDir dir;
    Write(dir.filePath("odbcinst.ini"), "[ODBC]\nTrace=No\n\n[SQLite3]\nDriver=/usr/lib/libsqlite3odbc.so\n\n"
                                        "[Oracle 19 ODBC driver]\nDescription=x\nDriver = /opt/ic/libsqora.so.19.1\n"
                                        "[Other]\ndriver=/opt/ic/libsqora.so.21.1\n");
    EXPECT_EQ(OracleHomes::OracleOdbcDrivers(dir.filePath("odbcinst.ini")),
              (QStringList{"Oracle 19 ODBC driver\t/opt/ic/libsqora.so.19.1", "Other\t/opt/ic/libsqora.so.21.1"}));
    EXPECT_TRUE(OracleHomes::OracleOdbcDrivers(dir.filePath("missing.ini")).isEmpty());

    frmRegOO4O dialog;
    dialog.ShowFindings({}, {});
    EXPECT_EQ(dialog.lstHomes->topLevelItemCount(), 1);
    EXPECT_TRUE(dialog.lbOdbc->text().startsWith("No Oracle ODBC driver is registered"));
    dialog.ShowFindings({"ORACLE_HOME\tORACLE_HOME\t" + dir.path()}, {"Oracle\t/x/libsqora.so"});
    EXPECT_EQ(dialog.lstHomes->topLevelItem(0)->text(2), "(no client library)");
    EXPECT_TRUE(dialog.lbOdbc->text().contains("Oracle (/x/libsqora.so)"));
}

TEST(OracleHomes, InstantClientsAreFoundThroughTheLoaderSetUpAndThePackagedFolders)
{
    QTemporaryDir dir;
    const QString ic19 = dir.filePath("ic19"), ic23 = dir.filePath("ic23"), packaged = dir.filePath("oracle");
    Touch(ic19 + "/libclntsh.so.19.1");
    Touch(ic23 + "/libclntsh.so.23.1");
    Touch(packaged + "/21/client64/lib/libclntsh.so.21.1");
    QDir().mkpath(packaged + "/21/client64/bin"); // no client library: not a home
    QDir().mkpath(dir.filePath("more"));
    QDir().mkpath(dir.filePath("ld.so.conf.d"));
    Write(dir.filePath("ld.so.conf"), "# loader\ninclude more/*.conf\n/usr/lib/nothing-here\n");
    Write(dir.filePath("more/a.conf"), ic23.toUtf8() + "\ninclude " + dir.filePath("ld.so.conf").toUtf8() + "\n");
    Write(dir.filePath("ld.so.conf.d/oracle.conf"), ic19.toUtf8() + "  # client\n");

    const QStringList homes = OracleHomes::SearchOracleHomes("", "", {ic19}, dir.filePath("ld.so.conf"), packaged);
    EXPECT_EQ(homes, (QStringList{"LD_LIBRARY_PATH\tic19\t" + ic19, dir.filePath("more/a.conf") + "\tic23\t" + ic23,
                                  dir.filePath("ld.so.conf.d/oracle.conf") + "\tic19\t" + ic19,
                                  packaged + "\t21/client64\t" + packaged + "/21/client64/lib"}));

    // One row per home name, case ignored; the first place it was found is shown.
    frmRegOO4O dialog;
    dialog.ShowFindings(homes + QStringList{"/etc/oratab\tIC23\t/elsewhere"}, {});
    QTreeWidgetItem* header = dialog.lstHomes->headerItem();
    EXPECT_EQ((QStringList{header->text(0), header->text(1), header->text(2), header->text(3)}),
              (QStringList{"ORACLE_HOME Name", "ORACLE_HOME Path", "Version", "Found in"}));
    ASSERT_EQ(dialog.lstHomes->topLevelItemCount(), 3);
    EXPECT_EQ(dialog.lstHomes->topLevelItem(0)->text(3), "LD_LIBRARY_PATH");
    EXPECT_EQ(dialog.lstHomes->topLevelItem(1)->text(1), ic23);
    EXPECT_EQ(dialog.lstHomes->topLevelItem(2)->text(2), "21");
}
