#include "logon/ucTree.h"

#include "common/CGoXML.h"
#include "common/ColorThemes.h"
#include "common/TreeFile.h"
#include "controls/treegrid/TreeGridModel.h"
#include "controls/treegrid/TreeGridView.h"
#include "controls/treegrid/ucMyGrid3.h"
#include "platform/ProgramFolder.h"
#include "platform/QtDialogs.h"
#include "support/ModalAnswer.h"
#include "support/RecordingDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace {

struct Tree : ::testing::Test {
    RecordingDialogs dialogs;
    ucTree tree;
    QString path = ColorThemes::ConnectionFilePath();

    void Open(bool gridMode)
    {
        tree.setCols(4);
        tree.InitGrid(gridMode);
        tree.LoadTreeFromFile("LoginConnection", gridMode ? 4 : 0, gridMode ? 2 : 0);
    }
    void WriteFile(const QString& nodes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((TreeFile::Declaration() + "<TREE><NODES SELECTED_NODE=\"1\" COLUMNS=\"4\">" + nodes + "</NODES></TREE>")
                    .toUtf8());
    }
    static QString Leaf(int id, int level, const QString& name, const QString& time = "", const QString& colour = "1")
    {
        return QString("<NODE TYPE=\"FILE\" NODE_ID=\"%1\" NODE_LEVEL=\"%2\" NODE_VISIBLE=\"True\"><COL_1>%3</COL_1>"
                       "<COL_2>%5</COL_2><COL_3></COL_3><COL_4>%4</COL_4></NODE>")
            .arg(id)
            .arg(level)
            .arg(name, time, colour);
    }
    static QString Folder(int level, const QString& name)
    {
        return QString("<NODE TYPE=\"FOLDER\" NODE_STATE=\"1\" NODE_LEVEL=\"%1\" NODE_VISIBLE=\"True\"><COL_1>%2"
                       "</COL_1><COL_2></COL_2><COL_3></COL_3><COL_4></COL_4></NODE>")
            .arg(level)
            .arg(name);
    }
    QString Text() const
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }
    QStringList Names() const
    {
        QStringList names;
        for (int r = 1; r <= tree.rows(); ++r)
            names << QString("%1%2:%3").arg(tree.RowIsLeafNode(r) ? "L" : "F").arg(tree.ucMyGridScript->TreeNodeLevel(r)).arg(tree.TextMatrix(r, 1));
        return names;
    }
    void Select(std::initializer_list<int> rows)
    {
        ucMyGrid3* g = tree.ucMyGridScript;
        g->Grid()->selectionModel()->clearSelection();
        for (int r : rows)
            g->Grid()->selectionModel()->select(g->Model()->IndexOf(r, 1), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // The file's time is kept to the second: a later write must be seen as a change.
    static void NextSecond() { QThread::msleep(1100); }
};

} // namespace

TEST_F(Tree, NodesGetIdsAndLevelsAndEveryChangeRewritesTheTreeFile)
{
    Open(false);
    EXPECT_FALSE(QFileInfo::exists(path));
    tree.InsertLeafNodeAtEnd("scott@demo", "3\t\tT1");
    ASSERT_EQ(tree.rows(), 1);
    EXPECT_EQ(tree.ScriptID(1), 1);
    EXPECT_EQ(tree.TextMatrix(1, 2), "3");
    EXPECT_EQ(tree.TextMatrix(1, 3), "");
    EXPECT_EQ(tree.TextMatrix(1, 4), "T1");
    EXPECT_TRUE(QFileInfo::exists(path)); // made by the first change in the tree view

    ASSERT_TRUE(tree.NewFolderAtEnd());
    tree.ucMyGridScript->CancelCellEdit();
    tree.ucMyGridScript->SetRowTreeNodeState(2, 1);
    tree.SetRow(2);
    tree.NewLeafNode(); // inside the folder, after its last row
    tree.ucMyGridScript->CancelCellEdit();
    tree.SetRow(3);
    tree.NewLeafNode(); // after that leaf, same level; the placeholder name is never a duplicate
    tree.ucMyGridScript->CancelCellEdit();
    tree.SetRow(0);
    EXPECT_EQ(Names(), (QStringList{"L1:scott@demo", "F1:New Folder", "L2:" + tree.NewNodeString(),
                                    "L2:" + tree.NewNodeString()}));
    EXPECT_EQ(tree.ScriptID(2), 0);
    EXPECT_EQ(tree.ScriptID(4), 3);
    EXPECT_EQ(tree.ScriptID(0), -1);
    EXPECT_EQ(tree.FindLeafNode("SCOTT@DEMO"), 1);
    EXPECT_EQ(tree.FindLeafNode("new folder"), 0);
    EXPECT_TRUE(dialogs.shown.isEmpty());

    // A name that exists: asked; No changes nothing, Yes puts the data into that row.
    dialogs.Answer(Mb::No);
    tree.InsertLeafNodeAtEnd("scott@demo", "5");
    EXPECT_EQ(tree.rows(), 4);
    EXPECT_EQ(tree.TextMatrix(1, 2), "3");
    dialogs.Answer(Mb::Yes);
    tree.InsertLeafNodeAtEnd("scott@demo", "5\tP");
    EXPECT_EQ(dialogs.Last().text, "scott@demo already exists.\nOverwrite it?");
    EXPECT_EQ(tree.TextMatrix(1, 2), "5");
    EXPECT_EQ(tree.TextMatrix(1, 4), "");

    ucTree back;
    back.setCols(4);
    back.InitGrid(false);
    back.LoadTreeFromFile("LoginConnection");
    EXPECT_EQ(back.rows(), 4);
    EXPECT_EQ(back.TextMatrix(1, 2), "5");
    EXPECT_EQ(back.TextMatrix(1, 3), "P");
    EXPECT_FALSE(back.RowIsLeafNode(2));
}

TEST_F(Tree, AFolderIsRemovedOnlyWithEverythingInIt)
{
    WriteFile(Leaf(1, 1, "a") + Folder(1, "F") + Leaf(2, 2, "b") + Leaf(3, 2, "c") + Leaf(4, 1, "d"));
    Open(false);
    ASSERT_EQ(tree.rows(), 5);

    Select({2, 3});
    tree.RemoveSelectedNodes();
    EXPECT_EQ(tree.rows(), 5);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.Last().text.contains("\"F\""));
    tree.RemoveNode(2, true);
    EXPECT_EQ(tree.rows(), 5);

    Select({2, 3, 4});
    dialogs.Answer(Mb::Yes);
    tree.DeleteNode();
    EXPECT_EQ(Names(), (QStringList{"L1:a", "L1:d"}));
    ucTree back;
    back.setCols(4);
    back.InitGrid(false);
    back.LoadTreeFromFile("LoginConnection");
    EXPECT_EQ(back.rows(), 2);
}

TEST_F(Tree, FlatListChangesOnlyItsNodesAndKeepsTheFolders)
{
    WriteFile(Folder(1, "F") + Leaf(7, 2, "a", "2024/01/01 00:00:00") + Leaf(9, 1, "b", "2025/01/01 00:00:00") +
              Leaf(8, 2, "c", "2023/01/01 00:00:00"));
    Open(true);
    EXPECT_EQ(Names(), (QStringList{"L1:b", "L1:a", "L1:c"})); // newest logon first
    EXPECT_EQ(tree.Row(), 1);

    tree.SetTextMatrix(2, 2, "6");
    tree.UpdateTreeFile(2, "UPDATE");
    Select({3});
    tree.RemoveSelectedNodes();
    tree.InsertLeafNodeAtEnd("new@x", "0\t\tT");
    tree.UpdateTreeFile(1, "insert"); // not an operation: only the selected node changes

    CGoXML doc;

    doc.Initialize(99);
    ASSERT_TRUE(doc.OpenFromFile(path, false));
    const QList<TreeFile::Node> nodes = TreeFile::Nodes(doc);
    ASSERT_EQ(nodes.size(), 4);
    EXPECT_EQ(nodes.at(0).type, "FOLDER");
    EXPECT_EQ(nodes.at(1).col1, "a");
    EXPECT_EQ(nodes.at(1).level, "2"); // the list's level 1 is not written back
    EXPECT_EQ(doc.ReadNode("/TREE/NODES/NODE[1]/COL_2").toString(), "6");
    EXPECT_EQ(nodes.at(2).col1, "b");
    EXPECT_EQ(nodes.at(3).col1, "new@x");
    EXPECT_EQ(nodes.at(3).id, "10");
}

TEST_F(Tree, AFileThatDidNotLoadWholeIsNeverOverwritten)
{
    WriteFile(Leaf(1, 1, "a") + "<NODE TYPE=\"FILE\" NODE_ID=\"x\" NODE_LEVEL=\"1\"><COL_1>b</COL_1></NODE>" +
              Leaf(3, 1, "c"));
    const QString before = Text();
    Open(false);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(tree.rows(), 1);
    EXPECT_TRUE(tree.WritesRefused());
    tree.InsertLeafNodeAtEnd("d", "");
    EXPECT_EQ(Text(), before);

    WriteFile("<NODE");
    const QString unreadable = Text();
    tree.LoadTreeFromFile();
    EXPECT_EQ(tree.rows(), 0);
    EXPECT_TRUE(tree.WritesRefused());
    tree.NewFolderAtEnd();
    tree.ucMyGridScript->CancelCellEdit();
    EXPECT_EQ(Text(), unreadable);
}

TEST_F(Tree, AnotherWritersChangeIsNotOverwrittenUntilReloaded)
{
    WriteFile(Leaf(1, 1, "a") + Leaf(2, 1, "b"));
    Open(false);
    NextSecond();
    ColorThemes::SaveConnectionColor("b", "4"); // the colour routine writes the file meanwhile
    const QString changed = Text();
    tree.SortTree();
    EXPECT_EQ(Text(), changed);
    EXPECT_EQ(dialogs.Last().text, "The tree index has been modified since last refreshed, please refresh again.");
    tree.LoadTreeFromFile();
    tree.SetTextMatrix(1, 1, "z");
    tree.SortTree();
    EXPECT_EQ(Names(), (QStringList{"L1:b", "L1:z"}));
    EXPECT_TRUE(Text().contains("<COL_1>b</COL_1><COL_2>4</COL_2>")) << Text().toStdString();
}

TEST_F(Tree, RenamingToAnEmptyNameKeepsTheOldOne)
{
    WriteFile(Leaf(1, 1, "a") + Leaf(2, 1, "b"));
    Open(false);
    tree.SetRow(2);
    tree.StartEdit();
    EXPECT_FALSE(tree.ucMyGridScript->Editable());
    ASSERT_TRUE(tree.ucMyGridScript->txtEdit()->isVisible() || tree.ucMyGridScript->txtEdit()->isVisibleTo(&tree));
    tree.ucMyGridScript->txtEdit()->setText("");
    tree.ucMyGridScript->EndEdit();
    EXPECT_EQ(tree.TextMatrix(2, 1), "b");
    EXPECT_EQ(dialogs.Last().text, "The name cannot be empty.");

    tree.StartEdit();
    tree.ucMyGridScript->txtEdit()->setText("renamed");
    tree.ucMyGridScript->EndEdit();
    EXPECT_TRUE(Text().contains("<COL_1>renamed</COL_1>"));
}

TEST_F(Tree, DraggedRowsAndFolderStatesReachTheFile)
{
    WriteFile(Leaf(1, 1, "a") + Leaf(2, 1, "b") + Folder(1, "F") + Leaf(3, 2, "c"));
    Open(false);
    ASSERT_TRUE(tree.RowDragReOrderRows());
    ASSERT_TRUE(tree.ucMyGridScript->NotifyRowMove(1, 3)); // before row 3: after "b"
    CGoXML doc;
    doc.Initialize(99);
    ASSERT_TRUE(doc.OpenFromFile(path, false));
    QList<TreeFile::Node> nodes = TreeFile::Nodes(doc);
    ASSERT_EQ(nodes.size(), 4);
    EXPECT_EQ(nodes.at(0).col1, "b");
    EXPECT_EQ(nodes.at(1).col1, "a");

    // The user folds the folder up.
    ucMyGrid3* g = tree.ucMyGridScript;
    ASSERT_EQ(g->RowTreeNodeState(3), 1);
    g->Grid()->setExpanded(g->Model()->IndexOf(3, 1), false);
    ASSERT_TRUE(doc.OpenFromFile(path, false));
    EXPECT_EQ(TreeFile::Nodes(doc).at(2).state, "0");
}

TEST_F(Tree, OlderTextFormChangesOneLeafOrWritesTheWholeFile)
{
    auto writeOld = [&](const QString& text) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    };
    writeOld("3\r\nFILE\ta\t1\t1\tTrue\tx\t\t\r\nFOLDER\tF\t1\t1\tTrue\t\t\t\r\nFILE\tb\t2\t2\tFalse\ty\t\t\r\n");
    tree.setCols(4);
    tree.InitGrid(false);
    tree.LoadTreeFromFileOld("LoginConnection");
    ASSERT_EQ(tree.rows(), 3);
    EXPECT_EQ(tree.TextMatrix(3, 2), "y");

    // One leaf replaced keeps its own level and visibility; other lines stay as they were.
    tree.SetTextMatrix(3, 2, "z");
    tree.UpdateTreeFileOld(3, "UPDATE");
    EXPECT_EQ(Text(), "3\r\nFILE\ta\t1\t1\tTrue\tx\t\t\r\nFOLDER\tF\t1\t1\tTrue\t\t\t\r\nFILE\tb\t2\t2\tFalse\tz\t\t\r\n");
    tree.UpdateTreeFileOld(1, "DELETE");
    EXPECT_EQ(Text(), "2\r\nFOLDER\tF\t1\t1\tTrue\t\t\t\r\nFILE\tb\t2\t2\tFalse\tz\t\t\r\n");
    tree.UpdateTreeFileOld(3, "RENAME"); // no such operation: every line stays
    EXPECT_EQ(Text(), "2\r\nFOLDER\tF\t1\t1\tTrue\t\t\t\r\nFILE\tb\t2\t2\tFalse\tz\t\t\r\n");
    EXPECT_TRUE(dialogs.shown.isEmpty());

    // A line whose visibility is neither True nor False: said, and the file is left alone.
    const QString odd = "1\r\nFILE\tb\t2\t2\tmaybe\ty\t\t\r\n";
    writeOld(odd);
    tree.UpdateTreeFileOld(3, "UPDATE");
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.Last().text.contains("\"b\""));
    EXPECT_EQ(Text(), odd);

    // The whole file in the older form, from the rows.
    writeOld("1\r\nFILE\tb\t2\t1\tTrue\ty\t\t\r\n");
    tree.LoadTreeFromFileOld();
    ASSERT_EQ(tree.rows(), 1);
    tree.SetTextMatrix(1, 1, "c");
    tree.WriteTreeFileOld(tree.TreeFileTime());
    EXPECT_EQ(Text(), "1\r\nFILE\tc\t2\t1\tTrue\ty\t\t\r\n");
}

TEST_F(Tree, ScriptLibraryMembers)
{
    WriteFile(Leaf(7, 1, "a") + Folder(1, "F"));
    Open(false);
    const QString script = ProgramFolder::File("scripts") + "/7.sql";
    EXPECT_EQ(tree.GetSQLFilename(1), script);
    EXPECT_EQ(tree.GetSQLFilename(0), "");
    EXPECT_EQ(tree.GetSQLFilename(2), ""); // a folder
    EXPECT_EQ(tree.GetSQLFilename(3), "");

    QDir().mkpath(QFileInfo(script).path());
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    tree.RemoveFile(7);
    EXPECT_FALSE(QFileInfo::exists(script));
    tree.RemoveFile(7); // already gone: no failure
    EXPECT_TRUE(dialogs.shown.isEmpty());

    // The connection tree has no recent list: the list routine says so and writes nothing.
    tree.SetRow(1);
    tree.SaveToRecentFile();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.Last().text, "Please provide recent file!");
    tree.RecentFile = QDir(ProgramFolder::Path()).filePath("recent.txt");
    tree.SaveToRecentFile(1);
    QFile recent(tree.RecentFile);
    ASSERT_TRUE(recent.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(recent.readAll()).startsWith("a\t7\t"));
}

TEST_F(Tree, AFileDeletedSinceTheLoadIsNotBroughtBackUntilReloaded)
{
    WriteFile(Leaf(1, 1, "a") + Leaf(2, 1, "b"));
    Open(false);
    ASSERT_TRUE(QFile::remove(path));
    tree.SortTree();
    EXPECT_FALSE(QFileInfo::exists(path));
    ASSERT_FALSE(dialogs.shown.isEmpty());
    EXPECT_EQ(dialogs.Last().text, "The tree index has been modified since last refreshed, please refresh again.");

    // Reloading shows what is on disk, and the next change starts a new file.
    tree.LoadTreeFromFile();
    EXPECT_EQ(tree.rows(), 0);
    tree.InsertLeafNodeAtEnd("c", "");
    EXPECT_EQ(Names(), (QStringList{"L1:c"}));
    EXPECT_TRUE(Text().contains("<COL_1>c</COL_1>"));
    EXPECT_FALSE(Text().contains("<COL_1>a</COL_1>"));
}

TEST_F(Tree, TheFlatListAddsNoLeafAfterAPartialLoad)
{
    // The leaf past the bad node has the number a new leaf would get from the rows loaded.
    WriteFile(Leaf(1, 1, "a") + "<NODE TYPE=\"FILE\" NODE_ID=\"x\" NODE_LEVEL=\"1\"><COL_1>b</COL_1></NODE>" +
              Leaf(2, 1, "c"));
    const QString before = Text();
    Open(true);
    ASSERT_EQ(tree.rows(), 1);
    dialogs.shown.clear();
    tree.InsertLeafNodeAtEnd("d", "");
    EXPECT_EQ(Text(), before);
    ASSERT_FALSE(dialogs.shown.isEmpty());
    EXPECT_EQ(dialogs.Last().text, "The tree index did not load completely; refresh it before making changes.");
}

// The message boxes open for real, as they do for the user, and are answered at once.
struct ShownDialogs : RecordingDialogs {
    QtDialogs real;
    ModalAnswer close{[](QWidget* w) {
        if (auto* d = qobject_cast<QDialog*>(w))
            d->accept();
    }};
    int MsgBox(const QString& text, int buttons, const QString& title, QWidget* parent) override
    {
        RecordingDialogs::MsgBox(text, buttons, title, parent);
        return real.MsgBox(text, buttons, title, parent);
    }
};

TEST_F(Tree, AnEmptyNameIsRefusedWithOneMessage)
{
    WriteFile(Leaf(1, 1, "a") + Leaf(2, 1, "b"));
    Open(false);
    tree.resize(400, 300);
    tree.show();
    tree.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tree));
    ShownDialogs shown;
    tree.SetRow(2);
    tree.StartEdit();
    QLineEdit* editor = tree.ucMyGridScript->txtEdit();
    ASSERT_TRUE(editor->hasFocus());
    editor->setText("");
    // The box takes the focus from the editor, which must not commit the edit again.
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_EQ(shown.shown.size(), 1);
    EXPECT_EQ(shown.Last().text, "The name cannot be empty.");
    EXPECT_EQ(tree.TextMatrix(2, 1), "b");
    EXPECT_TRUE(Text().contains("<COL_1>b</COL_1>"));
}

TEST_F(Tree, RefreshAfterAFailedFirstLoadTakesTheFileAsItIsNow)
{
    const QString partial = Leaf(1, 1, "a") + "<NODE TYPE=\"FILE\" NODE_ID=\"x\" NODE_LEVEL=\"1\"><COL_1>b</COL_1></NODE>";
    for (bool gridMode : {false, true}) {
        for (const char* broken : {"partial", "unreadable"}) {
            for (bool mend : {true, false}) {
                const std::string what = std::string(gridMode ? "list, " : "tree, ") + broken + (mend ? ", mended" : ", removed");
                QFile::remove(path);
                if (QString(broken) == "partial")
                    WriteFile(partial);
                else
                    WriteFile("<NODE");
                ucTree t;
                t.setCols(4);
                t.InitGrid(gridMode);
                t.LoadTreeFromFile("LoginConnection", gridMode ? 4 : 0, gridMode ? 2 : 0);
                ASSERT_TRUE(t.WritesRefused()) << what;
                if (mend)
                    WriteFile(Leaf(1, 1, "a") + Leaf(2, 1, "b"));
                else
                    ASSERT_TRUE(QFile::remove(path));
                t.LoadTreeFromFile(QString(), gridMode ? 4 : 0, gridMode ? 2 : 0);
                EXPECT_FALSE(t.WritesRefused()) << what;
                EXPECT_EQ(t.rows(), mend ? 2 : 0) << what;
                dialogs.shown.clear();
                t.InsertLeafNodeAtEnd("c@x", "2");
                EXPECT_TRUE(dialogs.shown.isEmpty()) << what << ": " << dialogs.Last().text.toStdString();
                EXPECT_TRUE(Text().contains("<COL_1>c@x</COL_1>")) << what;
                EXPECT_EQ(Text().contains("<COL_1>b</COL_1>"), mend) << what;
            }
        }
    }
}

TEST_F(Tree, AChangeOfALeafReachesItsOwnNode)
{
    // A node without a name gives no row; its number is the next row's.
    const QString unnamed = "<NODE TYPE=\"FILE\" NODE_ID=\"1\" NODE_LEVEL=\"1\"><COL_1></COL_1><COL_2>5</COL_2>"
                            "<COL_3></COL_3><COL_4></COL_4></NODE>";
    WriteFile(unnamed + Leaf(1, 1, "a") + Leaf(2, 1, "b"));
    Open(true);
    const int a = tree.FindLeafNode("a");
    ASSERT_GT(a, 0);
    tree.SetTextMatrix(a, 2, "6");
    tree.UpdateTreeFile(a, "UPDATE");
    CGoXML doc;
    doc.Initialize(99);
    ASSERT_TRUE(doc.OpenFromFile(path, false));
    EXPECT_EQ(doc.ReadNode("/TREE/NODES/NODE[0]/COL_1").toString(), "");
    EXPECT_EQ(doc.ReadNode("/TREE/NODES/NODE[0]/COL_2").toString(), "5");
    EXPECT_EQ(doc.ReadNode("/TREE/NODES/NODE[1]/COL_1").toString(), "a");
    EXPECT_EQ(doc.ReadNode("/TREE/NODES/NODE[1]/COL_2").toString(), "6");
    tree.SetTextMatrix(a, 2, "0");
    EXPECT_TRUE(tree.ReadLeafFromFile(a));
    EXPECT_EQ(tree.TextMatrix(a, 2), "6");
    EXPECT_TRUE(dialogs.shown.isEmpty());

    // Two rows of one number: neither change can be placed, so the file stays.
    WriteFile(Leaf(1, 1, "a") + Leaf(1, 1, "b", "", "3"));
    const QString twins = Text();
    Open(true);
    const int b = tree.FindLeafNode("b");
    tree.SetTextMatrix(b, 2, "6");
    tree.UpdateTreeFile(b, "UPDATE");
    Select({b});
    tree.RemoveSelectedNodes();
    EXPECT_EQ(Text(), twins);
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_TRUE(dialogs.Last().text.contains("have the number 1")) << dialogs.Last().text.toStdString();
}

TEST_F(Tree, AConnectionFileWithControlCharactersSavesAgain)
{
    // Written raw before such characters were kept out of the file.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write((TreeFile::Declaration() + "<TREE><NODES SELECTED_NODE=\"1\" COLUMNS=\"4\">" + Leaf(1, 1, "b@x") +
             Leaf(2, 1, "a@@") + "</NODES></TREE>")
                .toUtf8()
                .replace("a@@", "a\x01@x"));
    f.close();
    Open(false);
    EXPECT_TRUE(dialogs.shown.isEmpty());
    tree.SortTree();
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
    EXPECT_EQ(Names(), (QStringList{"L1:a\uFFFD@x", "L1:b@x"}));
    EXPECT_TRUE(Text().indexOf("<COL_1>a\uFFFD@x</COL_1>") < Text().indexOf("<COL_1>b@x</COL_1>"));
}
