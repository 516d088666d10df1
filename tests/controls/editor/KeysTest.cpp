#include "EditorFixture.h"

#include <QMimeData>
#include <QUrl>

namespace {
struct KeyCase {
    const char* name;
    int qtKey;
    Qt::KeyboardModifiers mods;
    int vk;
    int vkMods;
    bool withSelection;
    bool reachesControl; // whether the edit control acts on it
};
} // namespace

// Each key goes to the host first; the worksheet's Ctrl keys are then kept from the control.
// A command of the control bound to the key shows whether the key reached the control.
TEST_F(EditorTest, HostGetsEveryKeyAndWorksheetKeysStayAwayFromTheControl)
{
    const KeyCase cases[] = {
        {"Ctrl+Enter", Qt::Key_Return, Qt::ControlModifier, 13, 2, false, false},
        {"Ctrl+R", Qt::Key_R, Qt::ControlModifier, 82, 2, false, false},
        {"Ctrl+D", Qt::Key_D, Qt::ControlModifier, 68, 2, false, false},
        {"Ctrl+Left", Qt::Key_Left, Qt::ControlModifier, 37, 2, false, false},
        {"Ctrl+Right", Qt::Key_Right, Qt::ControlModifier, 39, 2, true, false},
        {"Ctrl+C without selection", Qt::Key_C, Qt::ControlModifier, 67, 2, false, false},
        {"Ctrl+C with selection", Qt::Key_C, Qt::ControlModifier, 67, 2, true, true},
        {"Ctrl+F5", Qt::Key_F5, Qt::ControlModifier, 116, 2, false, true},
        {"Shift+F5", Qt::Key_F5, Qt::ShiftModifier, 116, 1, false, true},
        {"Ctrl+Shift+Enter", Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier, 13, 3, false, true},
        {"Alt+Enter", Qt::Key_Return, Qt::AltModifier, 13, 4, false, true},
        {"Ctrl+Alt+R", Qt::Key_R, Qt::ControlModifier | Qt::AltModifier, 82, 6, false, true},
    };
    CodeMax::RegisterCommand(9002, QStringLiteral("probe"), QString());
    int runs = 0;
    QObject::connect(ed->CodeMax1, &CodeMax::RegisteredCommandRun, [&](int n) { runs += n == 9002; });
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        CodeMax::SetHotKey(9002, c.vk, c.vkMods);
        ed->SetText(QStringLiteral("select 1 from dual"));
        Select(c.withSelection ? 0 : 7, 7);
        QList<std::pair<int, int>> keys;
        auto conn = QObject::connect(ed.get(), &rtCM::KeyDown, [&](int k, int m) { keys.append({k, m}); });
        runs = 0;
        Key(c.qtKey, c.mods);
        QObject::disconnect(conn);
        ASSERT_EQ(keys.size(), 1);
        EXPECT_EQ(keys.first().first, c.vk);
        EXPECT_EQ(keys.first().second, c.vkMods);
        EXPECT_EQ(runs == 1, c.reachesControl);
    }
    CodeMax::ClearRegisteredCommands();
}

TEST_F(EditorTest, CancelledKeysLeaveTextAndCaret)
{
    ed->SetText(QStringLiteral("select 1\r\nfrom dual"));
    Select(3, 3);
    for (int k : {int(Qt::Key_Return), int(Qt::Key_D), int(Qt::Key_Right), int(Qt::Key_Left)})
        Key(k, Qt::ControlModifier);
    EXPECT_EQ(ed->Text(), QStringLiteral("select 1\r\nfrom dual"));
    EXPECT_EQ(ed->SelStart(), 3);
    Key(Qt::Key_Return, Qt::NoModifier); // a plain Enter still edits
    EXPECT_NE(ed->Text(), QStringLiteral("select 1\r\nfrom dual"));
}

TEST_F(EditorTest, CtrlCCopiesOnlyWithASelection)
{
    ed->SetText(QStringLiteral("abc def"));
    QApplication::clipboard()->setText(QStringLiteral("before"));
    Select(4, 4);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    Select(4, 7);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("def"));
}

TEST_F(EditorTest, CtrlF2ReachesTheControlUntilDisabled)
{
    // A command bound to Ctrl+F2 in the control runs only when the key reaches the control.
    CodeMax::RegisterCommand(9001, QStringLiteral("probe"), QString());
    CodeMax::SetHotKey(9001, 113, 2);
    int runs = 0, hostKeys = 0;
    QObject::connect(ed->CodeMax1, &CodeMax::RegisteredCommandRun, [&](int n) { runs += n == 9001; });
    QObject::connect(ed.get(), &rtCM::KeyDown, [&](int k, int) { hostKeys += k == 113; });
    Key(Qt::Key_F2, Qt::ControlModifier);
    EXPECT_EQ(runs, 1);
    ed->DisableCtrlF2();
    Key(Qt::Key_F2, Qt::ControlModifier);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(hostKeys, 2);
    CodeMax::ClearRegisteredCommands();
}

TEST_F(EditorTest, TypingSetsIsChangeAndRaisesChange)
{
    int changes = 0;
    QObject::connect(ed.get(), &rtCM::Change, [&] { ++changes; });
    ed->isChange = false;
    Type(QStringLiteral("x"));
    EXPECT_TRUE(ed->isChange);
    EXPECT_EQ(ed->Text(), QStringLiteral("x"));
    EXPECT_GE(changes, 1);
}

TEST_F(EditorTest, BookmarkStripClickTogglesAndIsSwallowed)
{
    ed->SetText(QStringLiteral("l0\r\nl1\r\nl2\r\nl3"));
    Select(0, 0);
    QList<std::pair<int, bool>> clicks;
    QObject::connect(ed.get(), &rtCM::ClickLeftMargin, [&](int line, bool on) { clicks.append({line, on}); });
    int downs = 0;
    QObject::connect(ed.get(), &rtCM::MouseDown, [&](int, int, int) { ++downs; });
    const int lineHeight = int(ed->CodeMax1->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL));
    const QPoint onLine2(5, lineHeight * 2 + lineHeight / 2);
    Press(onLine2);
    Press(onLine2);
    ASSERT_EQ(clicks.size(), 2);
    EXPECT_EQ(clicks[0], std::make_pair(2, true));
    EXPECT_EQ(clicks[1], std::make_pair(2, false));
    EXPECT_EQ(downs, 2);
    EXPECT_EQ(ed->SelStart(), 0); // the click did not move the caret

    Press(onLine2, Qt::RightButton);
    EXPECT_EQ(clicks.size(), 2);
    // A click in the text area is an ordinary click.
    const int textX = ed->CodeMax1->marginWidth(0) + ed->CodeMax1->marginWidth(1) + 4;
    Press(QPoint(textX, onLine2.y()));
    EXPECT_EQ(clicks.size(), 2);
    EXPECT_EQ(ed->CurrentLine(), 2);
    EXPECT_FALSE(ed->CodeMax1->Bookmark(2));
}

TEST_F(EditorTest, DroppedFilesRaiseOneEventEach)
{
    QStringList opened;
    QObject::connect(ed.get(), &rtCM::OpenFileEvent, [&](const QString& f) { opened << f; });
    emit ed->CodeMax1->FilesDropped(QStringLiteral(" /tmp/a.sql \n/tmp/b c.sql\n"));
    EXPECT_EQ(opened, QStringList({QStringLiteral("/tmp/a.sql"), QStringLiteral("/tmp/b c.sql")}));

    // Through a real drop: only while DropFiles is on.
    opened.clear();
    auto* mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/x.sql")), QUrl::fromLocalFile(QStringLiteral("/tmp/y.sql"))});
    Drop(ed->CodeMax1->viewport(), mime, QPointF(50, 20));
    EXPECT_TRUE(opened.isEmpty());
    ed->SetDropFiles(true);
    Drop(ed->CodeMax1->viewport(), mime, QPointF(50, 20));
    EXPECT_EQ(opened, QStringList({QStringLiteral("/tmp/x.sql"), QStringLiteral("/tmp/y.sql")}));
    delete mime;
}

TEST_F(EditorTest, DefaultMenuCanBeSuppressed)
{
    // With the flag set no menu opens (an open menu would block this test) and the host
    // still gets the button release.
    ed->DisableDefaultMenu = true;
    int ups = 0;
    QObject::connect(ed.get(), &rtCM::MouseUp, [&](int b, int, int) { ups += b == 2; });
    Press(QPoint(60, 10), Qt::RightButton);
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(60, 10), ed->CodeMax1->mapToGlobal(QPoint(60, 10)));
    QApplication::sendEvent(ed->CodeMax1->viewport(), &e);
    EXPECT_TRUE(e.isAccepted());
    EXPECT_EQ(ups, 1);
}
