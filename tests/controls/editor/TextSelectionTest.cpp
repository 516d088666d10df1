#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraSession.h"
#include "EditorFixture.h"

// Text with characters of two, three and four UTF-8 bytes (one of them a surrogate pair).
static const QString kMixed = QStringLiteral("SELECT 'Größe' FROM t;\r\n-- 日本語 \U0001F600 x\r\nEND");

TEST_F(EditorTest, PositionsCountCharactersNotBytes)
{
    ed->SetText(kMixed);
    EXPECT_EQ(ed->Text(), kMixed);
    const int at = int(kMixed.indexOf(QStringLiteral("日本語")));
    ed->SetSelStart(at);
    ed->SetSelEnd(at + 3);
    EXPECT_EQ(ed->SelStart(), at);
    EXPECT_EQ(ed->SelEnd(), at + 3);
    EXPECT_EQ(ed->SelLength(), 3);
    EXPECT_EQ(ed->SelText(), QStringLiteral("日本語"));
    EXPECT_EQ(ed->CurrentLine(), 1);
    EXPECT_EQ(ed->CurrentColumn(), 3 + 3); // "-- " then the three characters

    const int x = int(kMixed.indexOf(u'x'));
    ed->GotoPosition(x);
    EXPECT_EQ(ed->SelStart(), x);
    EXPECT_EQ(ed->SelLength(), 0);
    ed->SetSelLength(1);
    EXPECT_EQ(ed->SelText(), QStringLiteral("x"));
}

TEST_F(EditorTest, ReplacingTheSelectionKeepsLaterPositionsInCharacters)
{
    ed->SetText(QStringLiteral("äöü abc"));
    ed->SetSelStart(4);
    ed->SetSelLength(3);
    ed->SetSelText(QStringLiteral("ß"));
    EXPECT_EQ(ed->Text(), QStringLiteral("äöü ß"));
    EXPECT_EQ(ed->SelStart(), 5);
}

TEST_F(EditorTest, LineEndsComeInAsCrLf)
{
    ed->SetText(QStringLiteral("a\nb\rc\r\nd"));
    EXPECT_EQ(ed->Text(), QStringLiteral("a\r\nb\r\nc\r\nd"));
    ed->AddText(QStringLiteral("\ne"));
    EXPECT_EQ(ed->Text(), QStringLiteral("a\r\nb\r\nc\r\nd\r\ne"));
    EXPECT_EQ(ed->CodeMax1->LineCount(), 5);
}

TEST_F(EditorTest, BackwardSelectionAndNegativeLength)
{
    ed->SetText(QStringLiteral("0123456789"));
    Select(7, 2); // made backwards: the caret stands at 2
    EXPECT_EQ(ed->SelStart(), 2);
    EXPECT_EQ(ed->SelEnd(), 7);
    ed->SetSelStart(5); // moves the anchor only
    EXPECT_EQ(ed->SelStart(), 2);
    EXPECT_EQ(ed->SelEnd(), 5);
    ed->SetSelLength(-3); // end = anchor - 3
    EXPECT_EQ(ed->SelStart(), 2);
    EXPECT_EQ(ed->SelEnd(), 5);
    EXPECT_EQ(ed->SelText(), QStringLiteral("234"));
}

TEST_F(EditorTest, SelectionLinesAreOrdered)
{
    ed->SetText(QStringLiteral("one\r\ntwo\r\nthree\r\nfour"));
    Select(ed->CodeMax1->LineStartPosition(3) + 1, 1);
    int a = -1, b = -1;
    ed->GetSelStartEnd(a, b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 3);
    Select(6, 6);
    ed->GetSelStartEnd(a, b);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(ed->CurrentColumn(), 1);
}

TEST_F(EditorTest, MarginColoursAndDragMode)
{
    const long initial = ed->MarginColor;
    ed->SetInactiveMargin();
    EXPECT_EQ(ed->CodeMax1->Colour(CodeMax::ColorMargin), 220 + 220 * 256 + 220 * 65536);
    ed->SetActiveMargin();
    EXPECT_EQ(ed->CodeMax1->Colour(CodeMax::ColorMargin), initial);
    ed->SetLeftMarginColor(0x123456);
    ed->SetInactiveMargin();
    ed->SetActiveMargin();
    EXPECT_EQ(ed->CodeMax1->Colour(CodeMax::ColorMargin), 0x123456);
    ed->MarginColor = -1;
    ed->SetActiveMargin();
    EXPECT_EQ(ed->CodeMax1->Colour(CodeMax::ColorMargin), 50 + 50 * 256 + 200 * 65536);
    ed->SetDragMode(1);
    EXPECT_EQ(ed->DragMode(), 0);
}

TEST_F(EditorTest, ClearObjectsReleasesHeldObjects)
{
    OraSessionPtr session = OraSession::Create();
    OraDatabasePtr db = session->OpenDatabase("DEMO", "DEMO", "demo");
    ed->oraDatabase = db;
    ed->sqldynaset = db->CreateDynaset(QStringLiteral("select 1 from dual"));
    ed->ClearObjects();
    ed->ClearObjects();
    EXPECT_EQ(ed->oraDatabase, nullptr);
    EXPECT_EQ(ed->sqldynaset, nullptr);
}

TEST_F(EditorTest, RtfKeepsTextAndEscapes)
{
    ed->SetText(QStringLiteral("select '{x}' \\ ä\r\nfrom dual"));
    const QString rtf = ed->TextRTF();
    EXPECT_TRUE(rtf.startsWith(QStringLiteral("{\\rtf1")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\{x\\}")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\\\")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\u228?")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\par")));
    Select(0, 6);
    EXPECT_TRUE(ed->SelRTF().contains(QStringLiteral("select")));
    EXPECT_FALSE(ed->SelRTF().contains(QStringLiteral("dual")));
}
