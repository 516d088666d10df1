#include "common/CGoXML.h"

#include "support/RecordingDialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const char* kTwoNodes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<TREE><NODES SELECTED_NODE=\"1\" COLUMNS=\"1\">"
    "<NODE TYPE=\"FOLDER\" NODE_STATE=\"1\"><COL_1>First</COL_1></NODE>"
    "<NODE TYPE=\"FILE\" NODE_ID=\"7\"><COL_1>Sec<![CDATA[ond]]></COL_1></NODE>"
    "</NODES></TREE>";

QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(CGoXML, PositionsCountFromZero)
{
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"/TREE/NODES/NODE[0]", "/TREE/NODES/NODE[1]"},
        {"/TREE/NODES/NODE[12]/COL_1", "/TREE/NODES/NODE[13]/COL_1"},
        {"/FUNCTIONS[0]", "/FUNCTIONS[1]"},
        {"/A[ 2 ]", "/A[3]"},
        {"/TREE/NODES/NODE", "/TREE/NODES/NODE"},
        {"/A[@K='[0]']", "/A[@K='[0]']"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CGoXML::ToXPath(c.in), QString(c.out)) << c.in;

    CGoXML x;
    ASSERT_EQ(x.Initialize(99), 5);
    ASSERT_TRUE(x.OpenFromString(kTwoNodes, false));
    EXPECT_EQ(x.NodeCount("/TREE/NODES/NODE"), 2);
    EXPECT_EQ(x.ReadAttribute("/TREE/NODES/NODE[0]", "TYPE"), "FOLDER");
    EXPECT_EQ(x.ReadAttribute("/TREE/NODES/NODE[1]", "NODE_ID"), "7");
    EXPECT_EQ(x.ReadNode("/TREE/NODES/NODE[1]/COL_1").toString(), "Second"); // text and CDATA joined
    EXPECT_EQ(x.ReadNode("/TREE/NODES/NODE[0]").toString(), "First");
    // Position 2 matches nothing.
    EXPECT_TRUE(x.ReadNode("/TREE/NODES/NODE[2]").isNull());
    EXPECT_EQ(x.ReadAttribute("/TREE/NODES/NODE[2]", "TYPE"), "");
    EXPECT_FALSE(x.WriteNode("/TREE/NODES/NODE[2]/COL_1", "x"));
    EXPECT_EQ(x.ReadAttribute("/TREE/NODES/NODE[0]", "NODE_ID"), "");
    EXPECT_EQ(x.NodeCount("/TREE/NOPE"), 0);
    EXPECT_EQ(x.NodeCount("/TREE/NODES/NODE[[["), -1);
    EXPECT_EQ(x.ReadNodeXML("/TREE/NODES/NODE[0]"),
              "<NODE TYPE=\"FOLDER\" NODE_STATE=\"1\"><COL_1>First</COL_1></NODE>");
    EXPECT_EQ(x.ReadNodeXML("/TREE/X"), "");
    EXPECT_EQ(x.XMLDocumentInfo(CGoXML::InfoEncoding).toString(), "UTF-8");
    EXPECT_EQ(x.XMLDocumentInfo(CGoXML::InfoStandalone).toString(), "yes");
    EXPECT_TRUE(x.XMLDocumentInfo(7).isNull());
}

TEST(CGoXML, ChangesNodesAndAttributes)
{
    CGoXML x;
    x.Initialize(99);
    ASSERT_TRUE(x.OpenFromString("<R><A>t</A><B><![CDATA[c]]></B><C>t<D/></C><E/></R>", false));

    // CDATA: a text child is replaced, a lone section rewritten, two children refused.
    EXPECT_TRUE(x.WriteCDataSection("/R/A", "a<&"));
    EXPECT_TRUE(x.WriteCDataSection("/R/B", "b2"));
    EXPECT_FALSE(x.WriteCDataSection("/R/C", "no"));
    EXPECT_TRUE(x.WriteCDataSection("/R/E", "e"));
    EXPECT_EQ(x.ReadNodeXML("/R/A"), "<A><![CDATA[a<&]]></A>");
    EXPECT_EQ(x.ReadNodeXML("/R/B"), "<B><![CDATA[b2]]></B>");
    EXPECT_EQ(x.ReadNodeXML("/R/C"), "<C>t<D/></C>");
    EXPECT_EQ(x.ReadNodeXML("/R/E"), "<E><![CDATA[e]]></E>");

    // Mode 1 appends a child after the others; mode 0 makes the parent's last child.
    EXPECT_TRUE(x.InsertNode("/R/C", "F", "f&<"));
    EXPECT_TRUE(x.InsertNode("/R/A", "G", QVariant(), "K", 12, CGoXML::InsertSibling));
    EXPECT_FALSE(x.InsertNode("/R/A", "H", QVariant(), QString(), QVariant(), 2));
    EXPECT_EQ(x.ReadNodeXML("/R/C"), "<C>t<D/><F>f&amp;&lt;</F></C>");
    EXPECT_EQ(x.NodeCount("/R/*"), 5);
    EXPECT_EQ(x.ReadAttribute("/R/*[4]", "K"), "12");

    // Attributes keep the order in which they were first set.
    EXPECT_TRUE(x.WriteAttribute("/R/E", "Z", "1"));
    EXPECT_TRUE(x.WriteAttribute("/R/E", "A", true));
    EXPECT_TRUE(x.WriteAttribute("/R/E", "Z", "\"q\""));
    EXPECT_EQ(x.ReadNodeXML("/R/E"), "<E Z=\"&quot;q&quot;\" A=\"True\"><![CDATA[e]]></E>");
    EXPECT_TRUE(x.DeleteAttribute("/R/E", "Z"));
    EXPECT_TRUE(x.DeleteAttribute("/R/E", "missing"));
    EXPECT_FALSE(x.DeleteAttribute("/R/none", "A"));
    EXPECT_FALSE(x.WriteAttribute("/R/none", "A", 1));

    EXPECT_TRUE(x.WriteNode("/R/C", 42));
    EXPECT_EQ(x.ReadNodeXML("/R/C"), "<C>42</C>");
    EXPECT_TRUE(x.DeleteNode("/R/A"));
    EXPECT_FALSE(x.DeleteNode("/R/A"));
    EXPECT_TRUE(x.Reparse());
}

TEST(CGoXML, FailedOpenLeavesNoDocument)
{
    RecordingDialogs dialogs;
    CGoXML x;
    x.Initialize(99);
    ASSERT_TRUE(x.OpenFromString("<R><A/></R>", false));
    // A second open that fails drops the first document, silently when not verbose.
    EXPECT_FALSE(x.OpenFromFile(QDir::temp().filePath("no-such-file-here.xml"), false));
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(x.NodeCount("/R/A"), -1);
    EXPECT_TRUE(x.ReadNode("/R/A").isNull());
    EXPECT_EQ(x.ReadAttribute("/R/A", "x"), "");
    EXPECT_FALSE(x.WriteNode("/R/A", "v"));
    EXPECT_FALSE(x.InsertNode("/R", "B"));
    EXPECT_FALSE(x.Reparse());
    EXPECT_THROW(x.XML(), CGoXML::Error);

    // Verbose shows the parse-error box with line and position.
    EXPECT_FALSE(x.OpenFromString("<R>\n<A></B></R>", true));
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.Last().title, "XML Parse Error");
    EXPECT_EQ(dialogs.Last().buttons, Mb::OKOnly | Mb::Exclamation);
    EXPECT_TRUE(dialogs.Last().text.startsWith("Error loading XML\r\n\r\n-")) << dialogs.Last().text.toStdString();
    EXPECT_TRUE(dialogs.Last().text.contains("Line 2, Position ")) << dialogs.Last().text.toStdString();
    EXPECT_TRUE(dialogs.Last().text.endsWith("\r\n\r\n<A></B></R>\r\n")) << dialogs.Last().text.toStdString();
}

TEST(CGoXML, WithoutParserOpenThrows)
{
    CGoXML x;
    EXPECT_EQ(x.XMLParserVersion(), 0);
    EXPECT_EQ(x.Initialize(6), 0);
    EXPECT_THROW(x.OpenFromString("<R/>", false), CGoXML::Error);
    EXPECT_EQ(x.Initialize(3), 3);
    EXPECT_EQ(x.XMLParserVersion(), 3);
    EXPECT_TRUE(x.OpenFromString("<R/>", false));
}

TEST(CGoXML, SavesInTheDeclaredEncoding)
{
    QTemporaryDir dir;
    RecordingDialogs dialogs;
    const QString utf8Path = dir.filePath("u.xml");
    const QString latinPath = dir.filePath("l.xml");
    {
        CGoXML x;
        x.Initialize(99);
        ASSERT_TRUE(x.OpenFromString("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><R>\u00e9\u4e2d</R>",
                                     false));
        ASSERT_TRUE(x.Save(utf8Path));
        EXPECT_EQ(ReadBytes(utf8Path),
                  QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><R>\xC3\xA9\xE4\xB8\xAD</R>"));
    }
    {
        // A file that declares Latin-1 is read as Latin-1 and written back the same way.
        WriteBytes(latinPath, QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><R>caf\xE9</R>"));
        CGoXML x;
        x.Initialize(99);
        ASSERT_TRUE(x.OpenFromFile(latinPath, false));
        EXPECT_EQ(x.ReadNode("/R").toString(), QString::fromUtf8("caf\xC3\xA9"));
        ASSERT_TRUE(x.WriteNode("/R", QString::fromUtf8("th\xC3\xA9")));
        ASSERT_TRUE(x.Save(latinPath));
        EXPECT_EQ(ReadBytes(latinPath), QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><R>th\xE9</R>"));
        // A character that Latin-1 lacks fails the save and leaves the file alone.
        ASSERT_TRUE(x.WriteNode("/R", QString::fromUtf8("\xE4\xB8\xAD")));
        EXPECT_FALSE(x.Save(latinPath));
        EXPECT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(ReadBytes(latinPath), QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><R>th\xE9</R>"));
    }
    {
        // Undeclared bytes that are not UTF-8 still open, as Latin-1.
        WriteBytes(utf8Path, QByteArray("<R>caf\xE9</R>"));
        CGoXML x;
        x.Initialize(99);
        ASSERT_TRUE(x.OpenFromFile(utf8Path, false));
        EXPECT_EQ(x.ReadNode("/R").toString(), QString::fromUtf8("caf\xC3\xA9"));
    }
    {
        CGoXML x;
        x.Initialize(99);
        EXPECT_FALSE(x.Save(dir.filePath("nothing.xml")));
        EXPECT_FALSE(QFile::exists(dir.filePath("nothing.xml")));
        ASSERT_TRUE(x.OpenFromString("<R/>", false));
        EXPECT_FALSE(x.Save(dir.filePath("no/such/folder/x.xml")));
        EXPECT_EQ(dialogs.shown.size(), 3);
        EXPECT_EQ(dialogs.Last().buttons, Mb::OKOnly);
    }
}

TEST(CGoXML, SavedDocumentReadsBackTheSame)
{
    QTemporaryDir dir;
    RecordingDialogs dialogs;
    const QString path = dir.filePath("r.xml");
    CGoXML x;
    x.Initialize(99);
    // A CR given as a reference, in a text, a CDATA section and an attribute; texts of blanks only.
    ASSERT_TRUE(x.OpenFromString("<R a=\"x&#xD;y\"><T>a&#xD;\r\nb</T><C><![CDATA[c]]>&#xD;<![CDATA[d]]></C>"
                                 "<S>   </S><B>\t</B></R>",
                                 false));
    EXPECT_EQ(x.ReadNode("/R/S").toString(), "   ");
    ASSERT_TRUE(x.Save(path));
    CGoXML back;
    back.Initialize(99);
    ASSERT_TRUE(back.OpenFromFile(path, false));
    EXPECT_EQ(back.ReadNode("/R/T").toString(), "a\r\nb");
    EXPECT_EQ(back.ReadNode("/R/C").toString(), "c\rd");
    EXPECT_EQ(back.ReadAttribute("/R", "a"), "x\ry");
    EXPECT_EQ(back.ReadNode("/R/S").toString(), "   ");
    EXPECT_EQ(back.ReadNode("/R/B").toString(), "\t");
    EXPECT_EQ(back.XML(), x.XML());

    // A NUL would cut the stored text short: refused, the node keeps its text.
    EXPECT_FALSE(x.WriteNode("/R/T", QString::fromUtf8("a\0b", 3)));
    EXPECT_FALSE(x.WriteAttribute("/R", "a", QString::fromUtf8("a\0b", 3)));
    EXPECT_EQ(x.ReadNode("/R/T").toString(), "a\r\nb");

    // A reference to character 0 would end the text there: the document does not open.
    // In a comment it is plain text.
    EXPECT_FALSE(back.OpenFromString("<R>a&#0;b</R>", false));
    EXPECT_FALSE(back.OpenFromString("<R a=\"&#x00;\"/>", false));
    EXPECT_TRUE(back.OpenFromString("<R><!-- &#0; --><![CDATA[&#0;]]></R>", false));

    // A UTF-16 encoding spelt without its dash gets its mark, so the file opens again.
    const QString wide = dir.filePath("w.xml");
    CGoXML w;
    w.Initialize(99);
    ASSERT_TRUE(w.OpenFromString("<?xml version=\"1.0\" encoding=\"utf16le\"?><R>\u00e9</R>", false));
    ASSERT_TRUE(w.Save(wide));
    CGoXML wideBack;
    wideBack.Initialize(99);
    ASSERT_TRUE(wideBack.OpenFromFile(wide, false));
    EXPECT_EQ(wideBack.ReadNode("/R").toString(), "\u00e9");
    // An encoding that is not known is refused and nothing is written.
    ASSERT_TRUE(w.OpenFromString("<?xml version=\"1.0\" encoding=\"x-no-such\"?><R/>", false));
    EXPECT_FALSE(w.Save(dir.filePath("n.xml")));
    EXPECT_FALSE(QFile::exists(dir.filePath("n.xml")));
}
