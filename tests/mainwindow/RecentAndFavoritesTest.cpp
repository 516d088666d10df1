#include "TestWindows.h"

#include "common/ProgramState.h"
#include "controls/grid/ucMyGrid.h"
#include "mainwindow/FavoriteList.h"
#include "mainwindow/MDIForm1.h"
#include "mainwindow/RecentFiles.h"
#include "mainwindow/frmAbout.h"
#include "mainwindow/frmOrgFav.h"
#include "platform/PopupMenu.h"
#include "platform/ProgramFolder.h"
#include "support/RecordingDialogs.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

QString Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void Write(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

QStringList Files(int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QString("/w/%1.sql").arg(i);
    return out;
}

} // namespace

TEST(RecentFiles, NewestFirstTwentyAtMostComparedExactly)
{
    RecentFiles list;
    for (const QString& f : Files(1, 21))
        list.Add(f);
    ASSERT_EQ(list.Files().size(), 20);
    EXPECT_EQ(list.Files().first(), "/w/21.sql");
    EXPECT_FALSE(list.Files().contains("/w/1.sql"));
    EXPECT_TRUE(list.SaveText().startsWith("/w/2.sql\r\n/w/3.sql\r\n"));
    EXPECT_TRUE(list.SaveText().endsWith("/w/21.sql\r\n"));

    list.Add("/w/17.sql"); // fifth from the top
    EXPECT_EQ(list.Files().mid(0, 6), QStringList({"/w/17.sql", "/w/21.sql", "/w/20.sql", "/w/19.sql", "/w/18.sql",
                                                    "/w/16.sql"}));
    EXPECT_EQ(list.Files().size(), 20);

    RecentFiles cases;
    cases.Add("C:\\Work\\A.sql");
    cases.Add("c:\\work\\a.sql");
    cases.Add("c:\\work\\a.sql ");
    EXPECT_EQ(cases.Files().size(), 3);

    // A saved list: the last line on top, a path twice placed as its later line, blanks skipped.
    RecentFiles loaded;
    loaded.LoadText((Files(1, 25).join("\r\n") + "\r\n\r\n/w/3.sql\r\n"));
    EXPECT_EQ(loaded.Files().size(), 20);
    EXPECT_EQ(loaded.Files().first(), "/w/3.sql");
    EXPECT_EQ(loaded.Files().at(1), "/w/25.sql");
    RecentFiles blank;
    blank.LoadText("\r\n\r\n  \r\n");
    EXPECT_EQ(blank.Files(), QStringList({"  "}));
}

TEST(RecentFiles, TheMenuListsWhatEditorWindowsOpenAndReopensItInTheActiveEditor)
{
    ProgramFolder::Seed();
    RecordingDialogs dialogs;
    FakeLogon logon;
    Write(RecentFiles::DefaultPath(), "/w/old.sql\r\n/w/new.sql\r\n");
    auto form = std::make_unique<MDIForm1>();
    form->Load();
    form->show();
    EXPECT_FALSE(form->Item("mnuFiles")->isVisible());
    EXPECT_EQ(form->Recent().Files(), QStringList({"/w/new.sql", "/w/old.sql"}));

    auto* objects = new TestChild("ObjWin");
    form->ShowChild(objects);
    form->AddMenu(objects, "SCOTT@DEMO");
    QApplication::processEvents();
    form->RecentFileClick(1);
    EXPECT_TRUE(objects->invoked.isEmpty()) << "an object browser opens no file";

    auto* sql = new TestChild("SqlWin");
    form->ShowChild(sql);
    form->AddMenu(sql, "SCOTT@DEMO");
    QApplication::processEvents();
    form->AddFileMenu("/w/third.sql");
    form->RecentFileClick(2);
    ASSERT_EQ(sql->invoked, QStringList({"OpenFileFrom"}));
    EXPECT_EQ(sql->invokedArgs.first(), QVariantList({"/w/new.sql"}));

    form->close();
    QApplication::processEvents();
    EXPECT_EQ(Read(RecentFiles::DefaultPath()), "/w/old.sql\r\n/w/new.sql\r\n/w/third.sql\r\n");
}

TEST(Favorites, LinesKeysAndTheFileInTheKey)
{
    struct Case {
        const char* line;
        bool entry;
        const char* icon;
        const char* name;
        const char* file;
    } cases[] = {
        {"2\tDaily checks\tC:\\scripts\\daily.sql", true, "2", "Daily checks", "C:\\scripts\\daily.sql"},
        {"  1 \t  Spaced  \t /a.sql ", true, "1", "Spaced", "/a.sql"},
        {"0\t-\t-", true, "0", "-", "-"},
        {"0\tOnly two", false, "", "", ""},
        {"0\t\t/a.sql", false, "", "", ""},
        {"0\ta\t/a.sql\textra", true, "0", "a", "/a.sql"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        FavoriteList::Entry e;
        ASSERT_EQ(FavoriteList::ParseLine(c.line, &e), c.entry);
        if (c.entry) {
            EXPECT_EQ(QStringList({e.icon, e.name, e.file}), QStringList({c.icon, c.name, c.file}));
        }
    }
    EXPECT_EQ(FavoriteList::IconNumber("7"), 0);
    EXPECT_EQ(FavoriteList::FileOfKey(FavoriteList::MenuKey(3, "C:\\a.sql")), "C:\\a.sql");
    EXPECT_EQ(FavoriteList::NameOfFile("C:\\scripts\\daily.sql"), "daily");
    EXPECT_EQ(FavoriteList::NameOfFile("/home/u/notes"), "notes");

    // A TAB or line break in a field would split the line: it becomes a blank.
    ProgramFolder::Seed();
    QString error;
    ASSERT_TRUE(FavoriteList::Write(FavoriteList::DefaultPath(),
                                    {{"7", "Old\tname", "/x/a\nb.sql"}, {"1", "", "/skipped.sql"}}, &error));
    EXPECT_EQ(Read(FavoriteList::DefaultPath()), "0\tOld name\t/x/a b.sql\r\n");
}

TEST(Favorites, TheMenuOpensAFavouriteInTheActiveWindowAndAddNeedsASavedWorksheet)
{
    ProgramFolder::Seed();
    RecordingDialogs dialogs;
    FakeLogon logon;
    Write(FavoriteList::DefaultPath(), "0\t-\t-\n7\tOld\tC:\\old.sql\n1\tbroken\n2\tDaily\tC:\\a.sql\n");
    MDIForm1 form;
    form.Load();
    form.show();
    QStringList keys;
    PopupMenu::SetChooser([&keys](PopupMenu& m) {
        for (int i = 1; i <= m.Count(); ++i)
            keys << m.ItemKey(i);
        return m.Count();
    });
    auto* sql = new TestChild("SqlWin");
    form.ShowChild(sql);
    form.AddMenu(sql, "SCOTT@DEMO");
    QApplication::processEvents();
    form.ShowToolbarMenu(QPoint(5, 5), "mnuFavorites");
    PopupMenu::SetChooser(nullptr);
    EXPECT_EQ(keys, QStringList({"mnuAddFavorites", "mnuOrgFavorites", "", "1:-", "2:C:\\old.sql", "3:C:\\a.sql"}));
    ASSERT_EQ(sql->invoked, QStringList({"OpenFileFrom"}));
    EXPECT_EQ(sql->invokedArgs.first(), QVariantList({"C:\\a.sql"}));

    form.FavoritesToolbarClick("mnuFavAddTo");
    EXPECT_EQ(dialogs.Last().text,
              "You must save the current workspace before it can be added into the favorite workspaces");
    sql->currentFile = "/w/Work Day.sql";
    form.AddToFavorites();
    frmOrgFav* dialog = form.FavoritesDialog();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->txtName->text(), "Work Day");
    EXPECT_EQ(dialog->cmdApply->text(), "Add");
}

TEST(Favorites, TheDialogAddsReplacesReordersAndSaves)
{
    ProgramFolder::Seed();
    RecordingDialogs dialogs;
    Write(FavoriteList::DefaultPath(), "1\tA\tc:\\work\\a.sql\r\n0\t-Tools\t-\r\n2\tB\t/b.sql\r\n");
    frmOrgFav dialog;
    dialog.gMode = 0;
    dialog.Form_Resize();
    dialog.txtName->clear();
    dialog.txtFile->setText("/x.sql");
    dialog.ApplyClick();
    EXPECT_EQ(dialogs.Last().text, "Please enter the name and file of the favorite workspace");

    // The same file in another case: asked, and No writes the list back unchanged.
    dialog.AddFileName("C:\\Work\\A.SQL");
    dialogs.Answer(Mb::No);
    dialog.ApplyClick();
    EXPECT_EQ(dialogs.Last().text, "File \"C:\\Work\\A.SQL\" already exists, overwrite it ?");
    EXPECT_EQ(Read(FavoriteList::DefaultPath()), "1\tA\tc:\\work\\a.sql\r\n0\t-Tools\t-\r\n2\tB\t/b.sql\r\n");
    dialog.optImg[3]->setChecked(true);
    dialogs.Answer(Mb::Yes);
    dialog.ApplyClick();
    EXPECT_EQ(Read(FavoriteList::DefaultPath()), "3\tA\tC:\\Work\\A.SQL\r\n0\t-Tools\t-\r\n2\tB\t/b.sql\r\n");

    dialog.gMode = 1;
    dialog.Form_Resize();
    dialog.LoadFav();
    ucMyGrid* grid = dialog.ucEditGrid1;
    ASSERT_EQ(grid->rows(), 3);
    grid->SetRow(1);
    dialog.ToolbarClick("up");
    EXPECT_EQ(grid->TextMatrix(1, 2), "A") << "the first row cannot go up";
    dialog.ToolbarClick("down");
    EXPECT_EQ(grid->TextMatrix(2, 2), "A");
    EXPECT_EQ(grid->Row(), 2);
    grid->SetRow(1); // the separator gets no icon from an option button
    dialog.optImg[2]->click();
    EXPECT_EQ(grid->RowData(1), 0);
    grid->SetRow(3);
    dialog.ToolbarClick("addsep");
    EXPECT_EQ(grid->TextMatrix(3, 2), "-");
    dialog.ApplyClick();
    EXPECT_EQ(Read(FavoriteList::DefaultPath()),
              "0\t-Tools\t-\r\n3\tA\tC:\\Work\\A.SQL\r\n0\t-\t-\r\n2\tB\t/b.sql\r\n");
}

// A list the dialog could not read is never saved over, neither by Organize > Save with the
// few rows it shows nor by Add; the entry to add stays in its boxes.
TEST(Favorites, AListThatCouldNotBeReadIsNotSavedOver)
{
    ProgramFolder::Seed();
    RecordingDialogs dialogs;
    const QString path = FavoriteList::DefaultPath();
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkpath(path)); // there, but not readable as a list
    frmOrgFav dialog;
    dialog.gMode = 1;
    dialog.Form_Resize();
    EXPECT_FALSE(dialog.LoadFav());
    ASSERT_EQ(dialogs.shown.size(), 1);
    dialog.ToolbarClick("add");
    dialog.ucEditGrid1->SetTextMatrix(1, 2, "Only");
    dialog.ucEditGrid1->SetTextMatrix(1, 3, "/only.sql");

    // The list is readable again by the time Save is pressed: what it holds stays.
    ASSERT_TRUE(QDir(path).removeRecursively());
    const QByteArray list = "0\tA\t/a.sql\r\n2\tB\t/b.sql\r\n";
    Write(path, list);
    dialog.ApplyClick();
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_TRUE(dialogs.Last().text.contains("could not be read")) << dialogs.Last().text.toStdString();
    EXPECT_EQ(Read(path).toUtf8(), list);

    // Add while the list cannot be read: refused, the dialog stays with its entry.
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkpath(path));
    dialog.gMode = 0;
    dialog.Form_Resize();
    dialog.show();
    dialog.AddFileName("/w/new.sql");
    dialog.ApplyClick();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.txtFile->text(), "/w/new.sql");
    EXPECT_TRUE(QFileInfo(path).isDir());
    dialog.hide();
    QDir(path).removeRecursively();
}

TEST(Favorites, AnUnreadableListIsReportedAndTheTitleBarCloseUnloadsTheDialog)
{
    ProgramFolder::Seed();
    RecordingDialogs dialogs;
    FakeLogon logon;
    const QString path = FavoriteList::DefaultPath();
    QFile::remove(path);
    // A folder in the file's place: there, but not readable as a list.
    ASSERT_TRUE(QDir().mkpath(path));
    MDIForm1 form;
    form.Load();
    form.show();
    bool menuShown = false;
    PopupMenu::SetChooser([&menuShown](PopupMenu&) {
        menuShown = true;
        return 0;
    });
    form.ShowToolbarMenu(QPoint(5, 5), "mnuFavorites");
    PopupMenu::SetChooser(nullptr);
    EXPECT_FALSE(menuShown);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_FALSE(dialogs.Last().text.isEmpty());
    form.OrganizeFavorites();
    EXPECT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(form.FavoritesDialog()->ucEditGrid1->rows(), 0);

    ASSERT_TRUE(QDir(path).removeRecursively());
    Write(path, "0\tA\t/a.sql\r\n");
    form.OrganizeFavorites();
    frmOrgFav* first = form.FavoritesDialog();
    ASSERT_EQ(first->ucEditGrid1->rows(), 1);
    first->optImg[2]->setChecked(true);
    // Close only hides: the dialog keeps its rows and option.
    first->cmdCancel->click();
    Pump();
    ASSERT_EQ(form.FavoritesDialog(), first);
    EXPECT_EQ(first->ucEditGrid1->rows(), 1);

    first->show();
    first->close();
    Pump();
    frmOrgFav* next = form.FavoritesDialog();
    EXPECT_EQ(next->ucEditGrid1->rows(), 0);
    EXPECT_TRUE(next->optImg[0]->isChecked());
    QFile::remove(path);
}

TEST(HelpAndAbout, HelpPagesByWindowAndTheAboutBoxByMode)
{
    struct Case {
        const char* kind;
        const char* page;
    } cases[] = {{"SqlWin", "sqlWin2.html"}, {"DebWin", "debug.html"}, {"BinWin", "index.html"},
                 {"Security", "index.html"}, {"SrhObj", "objsearch.html"}, {"TopSQL", "topsqlwin.html"}};
    for (const Case& c : cases) {
        TestChild child(c.kind);
        EXPECT_EQ(MDIForm1::HelpPageFor(&child), c.page) << c.kind;
    }
    EXPECT_EQ(MDIForm1::HelpPageFor(nullptr), "index.html");

    EXPECT_EQ(frmAbout::BuildNumber("8.0.0.323"), "323");
    for (bool debug : {true, false}) {
        gDebugMode = debug;
        frmAbout about;
        EXPECT_EQ(about.lbVersion->text(), "Trelvic V9.1.0.0");
        EXPECT_EQ(about.lbMode->text(), debug ? "Execution Mode: Debug" : "Execution Mode: Normal");
        EXPECT_EQ(about.cmdViewLog->isVisibleTo(&about), debug);
        EXPECT_TRUE(about.lbOIP->text().startsWith("Oracle Client Version (OIP): "));
    }
    gDebugMode = false;
}
