#include "RecordingShell.h"
#include "common/LobValues.h"
#include "common/ValueTypes.h"
#include "ora/OraSession.h"
#include "ora/core/OraDateTimeValue.h"
#include "ora/core/OraLob.h"
#include "ora/core/OraLobLocator.h"
#include "support/RecordingDialogs.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
class MemoryLocator : public OraLobLocator {
public:
    MemoryLocator(QByteArray d, bool isNull) : data(std::move(d)), null(isNull) {}
    bool IsNull() const override { return null; }
    qint64 Size() override { return data.size(); }
    QByteArray Read(qint64 offset, qint64 amount) override { return data.mid(offset, amount); }
    void Write(qint64, const QByteArray&) override {}
    void Trim(qint64) override {}
    QByteArray data;
    bool null;
};

OraLob Lob(int type, const QByteArray& data, bool null = false)
{
    return OraLob(type, std::make_shared<MemoryLocator>(data, null));
}

QByteArray Content(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
} // namespace

TEST(LobValues, TempNamesKeepLettersDigitsAndUnderscoresAndNeverRepeat)
{
    struct Case {
        const char* name;
        const char* extension;
    } cases[] = {
        {"PDF", "PDF"}, {"../../bin/sh", "binsh"}, {"my col.DESKTOP", "mycolDESKTOP"}, {"café_1", "caf_1"}, {"LOB_DATA", "LOB_DATA"}, {"#$%", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LobValues::SafeExtension(QString::fromUtf8(c.name)), QString::fromUtf8(c.extension)) << c.name;

    QTemporaryDir dir;
    const QDateTime at(QDate(2026, 3, 4), QTime(5, 6, 7));
    const QString a = LobValues::CreateTempFile(dir.path(), QStringLiteral("PDF"), at);
    const QString b = LobValues::CreateTempFile(dir.path(), QStringLiteral("PDF"), at);
    const QString c = LobValues::CreateTempFile(dir.path(), QStringLiteral("a/../../x"), at);
    const QString d = LobValues::CreateTempFile(dir.path(), QStringLiteral("#"), at);
    EXPECT_EQ(QFileInfo(a).fileName(), "0304050607.PDF");
    EXPECT_EQ(QFileInfo(b).fileName(), "0304050607v2.PDF");
    EXPECT_EQ(QFileInfo(c).fileName(), "0304050607.ax");
    EXPECT_EQ(QFileInfo(d).fileName(), "0304050607");
    for (const QString& f : {a, b, c, d}) {
        EXPECT_TRUE(QFileInfo::exists(f)) << f.toStdString();
        EXPECT_EQ(QFileInfo(f).absolutePath(), QDir(dir.path()).absolutePath());
        EXPECT_TRUE(LobValues::InsideFolder(f, dir.path()));
    }
    EXPECT_FALSE(LobValues::InsideFolder(dir.filePath(QStringLiteral("../x.PDF")), dir.path()));
    EXPECT_FALSE(LobValues::InsideFolder(dir.filePath(QStringLiteral("sub/x.PDF")), dir.path()));
}

TEST(LobValues, OnlyDocumentTypesOpenDirectly)
{
    struct Case {
        const char* extension;
        bool direct;
    } cases[] = {{"pdf", true},      {"PDF", true},  {"txt", true},   {"png", true},   {"XLSX", false},
                 {"doc", false},     {"docm", false}, {"odt", false}, {"desktop", false}, {"jar", false},
                 {"sh", false},      {"html", false}, {"exe", false}, {"", false},       {"PDFX", false}};
    for (const Case& c : cases)
        EXPECT_EQ(LobValues::OpensDirectly(QString::fromUtf8(c.extension)), c.direct) << c.extension;
}

TEST(LobValues, OpenGoesToTheDesktopOnlyForDocuments)
{
    RecordingDialogs dialogs;
    RecordingShell shell;
    const OraLob pdf = Lob(113, "%PDF-1.4 data");

    LobValues::OpenLobValue(&pdf, QStringLiteral("PDF"), 0);
    ASSERT_EQ(shell.opened.size(), 1);
    const QString file = shell.opened[0].toLocalFile();
    EXPECT_EQ(QFileInfo(file).absolutePath(), QDir(LobValues::TempFolder()).absolutePath());
    EXPECT_TRUE(file.endsWith(".PDF"));
    EXPECT_EQ(Content(file), "%PDF-1.4 data");
    EXPECT_TRUE(dialogs.shown.isEmpty());

    // A type outside the list, and mode 1, go to the Open With choice; the chosen program
    // gets the file.
    // A type that could run as a program is first offered Save as; No goes on to the choice.
    dialogs.Answer(int(Mb::No));
    dialogs.Answer(QStringLiteral("/usr/bin/viewer"));
    LobValues::OpenLobValue(&pdf, QStringLiteral("DESKTOP"), 0);
    dialogs.Answer(QString());
    LobValues::OpenLobValue(&pdf, QStringLiteral("PDF"), 1);
    EXPECT_EQ(shell.opened.size(), 1);
    ASSERT_EQ(dialogs.shown.size(), 3);
    EXPECT_EQ(dialogs.shown[1].title, "Open With");
    ASSERT_EQ(shell.started.size(), 1) << "a cancelled choice starts nothing";
    EXPECT_EQ(shell.started[0].program, "/usr/bin/viewer");
    ASSERT_EQ(shell.started[0].arguments.size(), 1);
    EXPECT_TRUE(shell.started[0].arguments[0].endsWith(".DESKTOP"));
    EXPECT_NE(shell.started[0].arguments[0], file) << "each open gets its own file";
}

TEST(LobValues, NullAndEmptyAreRefused)
{
    RecordingDialogs dialogs;
    RecordingShell shell;
    const OraLob empty = Lob(112, QByteArray());
    const OraLob null = Lob(113, QByteArray(), true);
    LobValues::OpenLobValue(&empty, QStringLiteral("TXT"), 0);
    LobValues::OpenLobValue(&null, QStringLiteral("TXT"), 0);
    LobValues::SaveLobToFile(&null);
    LobValues::SaveLobToFile(&empty);
    ASSERT_EQ(dialogs.shown.size(), 4);
    EXPECT_EQ(dialogs.shown[0].text, "Cannot open Empty value.");
    EXPECT_EQ(dialogs.shown[1].text, "Cannot open Null value.");
    EXPECT_EQ(dialogs.shown[2].text, "Cannot save Null value.");
    EXPECT_EQ(dialogs.shown[3].text, "Cannot save Empty value.");
    for (const auto& s : dialogs.shown)
        EXPECT_EQ(s.kind, "msgbox");
    EXPECT_TRUE(shell.opened.isEmpty());
    EXPECT_TRUE(QDir(LobValues::TempFolder()).entryList(QDir::Files).isEmpty());
}

TEST(LobValues, SaveAsksBeforeOverwriting)
{
    RecordingDialogs dialogs;
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("out.bin"));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
    f.close();
    const OraLob lob = Lob(113, "new content");

    dialogs.Answer(target);
    dialogs.Answer(int(Mb::No));
    LobValues::SaveLobToFile(&lob);
    EXPECT_EQ(Content(target), "old");
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown[0].kind, "save");
    EXPECT_EQ(dialogs.shown[0].title, "Save As");
    EXPECT_EQ(dialogs.shown[1].text, "Overwrite " + target + " ?");
    EXPECT_EQ(dialogs.shown[1].buttons, int(Mb::YesNo));

    dialogs.Answer(target);
    dialogs.Answer(int(Mb::Yes));
    LobValues::SaveLobToFile(&lob);
    EXPECT_EQ(Content(target), "new content");

    const QString fresh = dir.filePath(QStringLiteral("fresh.bin"));
    dialogs.Answer(fresh);
    LobValues::SaveLobToFile(&lob);
    EXPECT_EQ(Content(fresh), "new content");
    EXPECT_EQ(dialogs.shown.size(), 5) << "a new file is not asked about";
}

TEST(LobValues, OpenFileNameMustExist)
{
    RecordingDialogs dialogs;
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("nope.txt"));
    dialogs.Answer(missing);
    EXPECT_EQ(LobValues::AskOpenFileName(), QString());
    EXPECT_EQ(dialogs.Last().text, "File " + missing + " not exists !");
    EXPECT_EQ(LobValues::AskOpenFileName(), QString()) << "cancelled";

    const QString there = dir.filePath(QStringLiteral("there.txt"));
    QFile f(there);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    dialogs.Answer(there);
    EXPECT_EQ(LobValues::AskOpenFileName(), there);
}

TEST(ValueTypes, TypeNamesAndDateTimeValues)
{
    struct Case {
        const char* name;
        int code;
    } cases[] = {{"String", 1},  {"Integer", 3},   {"Float", 4},  {"Long", 8},   {"Date", 12}, {"Long Raw", 24},
                 {"Cursor", 102}, {"Object", 108}, {"CLOB", 112}, {"BLOB", 113}, {"clob", 1},  {"", 1}};
    for (const Case& c : cases)
        EXPECT_EQ(ValueTypes::GetOraTypeFromName(QString::fromUtf8(c.name)), c.code) << c.name;

    auto session = OraSession::Create();
    EXPECT_EQ(ValueTypes::CreateOraDateTimeValue(*session, 12, QStringLiteral("2020-01-01")), nullptr);
    for (int code : {187, 188, 232, 189, 190}) {
        const QString text = code == 189 ? QStringLiteral("+2-3")
                           : code == 190 ? QStringLiteral("+1 02:03:04")
                           : code == 187 ? QStringLiteral("2020-01-02 03:04:05")
                                         : QStringLiteral("2020-01-02 03:04:05 +01:00");
        auto v = ValueTypes::CreateOraDateTimeValue(*session, code, text);
        ASSERT_NE(v, nullptr) << code;
        EXPECT_EQ(v->TypeCode(), code == 232 ? 188 : code);
    }
    EXPECT_ANY_THROW(ValueTypes::CreateOraDateTimeValue(*session, 187, QStringLiteral("not a time")));
}
