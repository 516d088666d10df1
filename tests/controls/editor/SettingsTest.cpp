#include "EditorFixture.h"

#include "controls/editor/EditorLanguage.h"
#include "controls/editor/MemberList.h"
#include "platform/ProgramFolder.h"
#include "platform/RegistryStore.h"
#include "support/ModalAnswer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSpinBox>

namespace {
const QString kOptions = QStringLiteral("Software\\tvk\\options");
}

TEST_F(EditorTest, SetPropSetsAndReadsBackTheFont)
{
    struct Case { QString type, value, result; };
    const Case cases[] = {
        {QStringLiteral("FONTNAME"), QStringLiteral("  DejaVu Sans Mono "), QStringLiteral("DejaVu Sans Mono")},
        {QStringLiteral("FONTNAME"), QStringLiteral("   "), QStringLiteral("DejaVu Sans Mono")},
        {QStringLiteral("FONTSIZE"), QStringLiteral("9.75"), QStringLiteral("9.75")},
        {QStringLiteral("FONTSIZE"), QStringLiteral("12"), QStringLiteral("12")},
        {QStringLiteral("FONTSIZE"), QString(), QStringLiteral("12")},
        {QStringLiteral("FONTSIZE"), QStringLiteral("big"), QString()},
        {QStringLiteral("fontname"), QStringLiteral("Serif"), QString()},
        {QStringLiteral("COLOR"), QStringLiteral("1"), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ed->SetProp(c.type, c.value), c.result) << c.type.toStdString() << "=" << c.value.toStdString();
    EXPECT_EQ(ed->Font().family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(ed->Font().pointSizeF(), 12.0);
}

TEST_F(EditorTest, TheProfileGivesNewEditorsTheirFontAndResetForgetsIt)
{
    ed->SetProp(QStringLiteral("FONTNAME"), QStringLiteral("DejaVu Sans Mono"));
    ed->SetProp(QStringLiteral("FONTSIZE"), QStringLiteral("14"));
    ed->SetLineNumbering(false);
    ed->PropertiesSave();
    EXPECT_EQ(RegistryStore::Instance().Value(kOptions, QStringLiteral("0_fontname")), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(RegistryStore::Instance().Value(kOptions, QStringLiteral("0_fontsize")), QStringLiteral("14"));
    {
        rtCM second;
        EXPECT_EQ(second.Font().family(), QStringLiteral("DejaVu Sans Mono"));
        EXPECT_EQ(second.Font().pointSizeF(), 14.0);
        EXPECT_FALSE(second.LineNumbering());
    }
    ed->PropertiesReset();
    EXPECT_FALSE(RegistryStore::Instance().KeyExists(kOptions));
    EXPECT_EQ(ed->Font().pointSizeF(), 14.0); // the running editor keeps its settings
    rtCM third;
    EXPECT_EQ(third.Font().family(), QStringLiteral("Courier New"));
    EXPECT_TRUE(third.LineNumbering());
}

TEST_F(EditorTest, EverySettingOfThePropertiesDialogOutlivesTheSession)
{
    // The dialog's boxes, in its order.
    auto flags = [](const CodeMax* c) {
        return QList<bool>{c->TabsAsBlanks(), c->LineNumbers(), c->ShowWhitespace(), c->BraceHighlight(),
                           c->KeywordCase(), c->ColorSyntax()};
    };
    auto flipped = [](QList<bool> f) {
        for (bool& b : f)
            b = !b;
        return f;
    };
    CodeMax* cm = ed->CodeMax1;
    const QList<bool> want = flipped(flags(cm));
    const int tab = cm->TabSize() == 7 ? 5 : 7;
    const int indent = (cm->AutoIndentMode() + 1) % 3;
    {
        // The user turns every box over in the dialog and presses OK.
        ModalAnswer answer([&](QWidget* w) {
            const QList<QCheckBox*> boxes = w->findChildren<QCheckBox*>();
            ASSERT_EQ(boxes.size(), want.size());
            for (QCheckBox* box : boxes)
                box->setChecked(!box->isChecked());
            w->findChild<QSpinBox*>()->setValue(tab);
            for (QComboBox* c : w->findChildren<QComboBox*>())
                if (c->count() == 3)
                    c->setCurrentIndex(indent);
            w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        ed->Properties();
    }
    ASSERT_EQ(flags(cm), want);
    ed->PropertiesSave();

    rtCM next; // as at the next start
    EXPECT_EQ(flags(next.CodeMax1), want);
    EXPECT_EQ(next.CodeMax1->TabSize(), tab);
    EXPECT_EQ(next.CodeMax1->AutoIndentMode(), indent);
}

TEST(EditorLanguageTest, TheFirstEditorLoadsTheSharedLanguageOnce)
{
    RecordingDialogs dialogs;
    EditorLanguage::UnregisterAll();
    MemberList::UnregisterAll();
    QDir().mkpath(ProgramFolder::File(QStringLiteral("languages")));
    QDir().mkpath(ProgramFolder::File(QStringLiteral("memberlists")));
    auto write = [](const QString& rel, const QByteArray& bytes) {
        QFile f(ProgramFolder::File(rel));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write(QStringLiteral("languages\\sql.lng"), "[Keywords]\nSELECT\nFROM\n[Library]\nold\n");
    write(QStringLiteral("memberlists\\oracle.mbr"), "[Global Methods]\nSYSDATE|current date|3\n");
    rtCM first;
    EditorLanguage* lang = EditorLanguage::Find(QStringLiteral("MAIN"));
    ASSERT_NE(lang, nullptr);
    EXPECT_EQ(first.CodeMax1->Language(), lang);
    EXPECT_EQ(lang->Group(QStringLiteral("Keywords")), QStringList({QStringLiteral("SELECT"), QStringLiteral("FROM")}));
    EXPECT_EQ(lang->Group(QStringLiteral("Library")), QStringList({QStringLiteral("sDate")}));
    ASSERT_NE(MemberList::Find(QStringLiteral("Global Methods")), nullptr);
    EXPECT_EQ(MemberList::Find(QStringLiteral("Global Methods"))->Entries().first().text, QStringLiteral("SYSDATE"));

    // A second editor takes the registered language; it does not read the file again.
    write(QStringLiteral("languages\\sql.lng"), "[Keywords]\nCHANGED\n");
    rtCM second;
    EXPECT_EQ(second.CodeMax1->Language(), lang);
    EXPECT_EQ(lang->Group(QStringLiteral("Keywords")).first(), QStringLiteral("SELECT"));
    EditorLanguage::UnregisterAll();
    MemberList::UnregisterAll();
}

TEST(EditorLanguageTest, WithoutLanguageFileLibraryStillHoldsSDate)
{
    RecordingDialogs dialogs;
    EditorLanguage::UnregisterAll();
    QFile::remove(ProgramFolder::File(QStringLiteral("languages\\sql.lng")));
    rtCM ed;
    EditorLanguage* lang = EditorLanguage::Find(QStringLiteral("MAIN"));
    ASSERT_NE(lang, nullptr);
    EXPECT_EQ(lang->Group(QStringLiteral("Library")), QStringList({QStringLiteral("sDate")}));
    EditorLanguage::UnregisterAll();
}

TEST(EditorLanguageTest, ShippedLanguageFileHasTheGroupsTheEditorUses)
{
    EditorLanguage lang;
    ASSERT_TRUE(lang.Load(ProgramFolder::ShareDir() + QStringLiteral("/languages/sql.lng")));
    for (const char* g : {"Scope Keywords", "Keywords", "Functions", "Datatypes"})
        EXPECT_GT(lang.KeywordCount(QString::fromLatin1(g)), 0) << g;
    EXPECT_TRUE(lang.IsKeyword(QStringLiteral("select")));
    EXPECT_TRUE(MemberList::LoadFile(ProgramFolder::ShareDir() + QStringLiteral("/memberlists/oracle.mbr")));
    ASSERT_NE(MemberList::Find(QStringLiteral("Global Methods")), nullptr);
    EXPECT_GT(MemberList::Find(QStringLiteral("Global Methods"))->Count(), 0);
    MemberList::UnregisterAll();
}
