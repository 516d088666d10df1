// The Create User, Role and Profile windows over fake editors: what each hands its editor,
// its caption, the shared window of the editors' "new", and closing.
#include "common/ObjectDialog.h"
#include "ora/OraDatabase.h"
#include "ora/OraParameters.h"
#include "platform/Twips.h"
#include "schema/SecurityEditorPanels.h"
#include "schema/frmCreateProfile.h"
#include "schema/frmCreateUser.h"
#include "support/QuietMainWindowHost.h"
#include "support/ora/ScriptedFixture.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {
// Editors are widgets that the window takes over, as the security window's are.
struct FakeUserEditor : QWidget, UserEditorPanel {
    OraDatabasePtr db;
    QStringList calls;
    QWidget* Widget() override { return this; }
    void SetDatabase(const OraDatabasePtr& d) override { db = d; }
    void InitObject(const QString& kind, const QString& mode) override { calls << kind + u' ' + mode; }
    void CopyUser(const QString& name) override { calls << QStringLiteral("copy ") + name; }
};

struct FakeProfileEditor : QWidget, ProfileEditorPanel {
    OraDatabasePtr db;
    int createNew = 0;
    std::function<void()> closeWin;
    QWidget* Widget() override { return this; }
    void SetDatabase(const OraDatabasePtr& d) override { db = d; }
    void ProfileMode(bool on) override { createNew += on ? 1 : 0; }
    void OnCloseWin(std::function<void()> f) override { closeWin = std::move(f); }
};
} // namespace

class CreateSecurityWindows : public ScriptedFixture {
protected:
    QuietMainWindowHost host;
};

TEST_F(CreateSecurityWindows, TheUserAndRoleWindowsPrepareTheirEditor)
{
    EXPECT_FALSE(ObjectDialogs::Has("frmCreateUser")); // no editor yet: the entries stay off
    auto* user = new FakeUserEditor;
    frmCreateUser w(QStringLiteral("USER"), user);
    w.oraDatabase = db;
    w.oraSession = session;
    w.InitObject({"DEMO", "SCOTT"});
    EXPECT_EQ(user->db, db);
    EXPECT_EQ(user->calls, QStringList{"USER NEW"});
    EXPECT_EQ(w.windowTitle(), db->Connect() + "@" + db->DatabaseName() + " - Create User");
    // the editor fills the window
    w.resize(700, 500);
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(user->geometry(), w.rect());

    auto* role = new FakeUserEditor;
    frmCreateUser r(QStringLiteral("ROLE"), role);
    r.oraDatabase = db;
    r.InitObject({"", "", "APP_READER"});
    EXPECT_EQ(role->calls, (QStringList{"ROLE NEW", "copy APP_READER"}));
    EXPECT_TRUE(r.windowTitle().endsWith(" - Create Role"));
    EXPECT_EQ(r.minimumSize(), r.maximumSize()); // a fixed border

    // an editor's object keeps its binds when the window closes; the window's own session does not
    db->Parameters().Add("owner", OraValue("SCOTT"), 1);
    r.close();
    EXPECT_EQ(db->Parameters().Count(), 1);
    w.close();
    EXPECT_EQ(db->Parameters().Count(), 0);
    EXPECT_EQ(w.oraDatabase, nullptr);
}

TEST_F(CreateSecurityWindows, UserWindowsStartCentredOnTheScreenAndRoleWindowsOnTheirOwner)
{
    frmCreateUser user(QStringLiteral("USER"), new FakeUserEditor);
    user.show();
    QApplication::processEvents();
    const QRect screen = user.screen()->availableGeometry();
    EXPECT_EQ(user.pos(), screen.center() - QPoint(user.width() / 2, user.height() / 2));

    QWidget owner;
    owner.setGeometry(40, 30, 1200, 900);
    owner.show();
    frmCreateUser role(QStringLiteral("ROLE"), new FakeUserEditor, &owner);
    role.show();
    QApplication::processEvents();
    EXPECT_EQ(role.pos(), owner.frameGeometry().center() - QPoint(role.width() / 2, role.height() / 2));
}

TEST_F(CreateSecurityWindows, TheProfileWindowHidesOnTheEditorsCloseAndClosesOnItsOwn)
{
    auto* editor = new FakeProfileEditor;
    frmCreateProfile w(editor);
    w.oraDatabase = db;
    w.InitObject({"DEMO", "SCOTT"});
    EXPECT_EQ(editor->db, db);
    EXPECT_EQ(editor->createNew, 1);
    EXPECT_EQ(w.windowTitle(), "SCOTT@DEMO - Create Profile");
    w.show();
    ASSERT_TRUE(editor->closeWin);
    editor->closeWin(); // without a session of its own: hidden, still loaded
    EXPECT_TRUE(w.isHidden());
    EXPECT_EQ(w.oraDatabase, db);
    w.InitControls(); // the next "new" puts the editor back into create-new mode
    EXPECT_EQ(editor->createNew, 2);

    // a window of its own session closes and releases it
    auto* own = new FakeProfileEditor;
    frmCreateProfile mine(own);
    mine.oraDatabase = Open();
    mine.oraSession = session;
    mine.InitObject({"DEMO", "SCOTT"});
    mine.show();
    own->closeWin();
    EXPECT_EQ(mine.oraSession, nullptr);
    EXPECT_EQ(mine.oraDatabase, nullptr);
}

TEST_F(CreateSecurityWindows, TheProfileWindowIsFixedHoldsItsEditorInsideAndResetsTheMainWindowOnClosing)
{
    struct CountingHost : QuietMainWindowHost {
        int resets = 0;
        void ResetButtons() override { ++resets; }
    } counting;
    auto* editor = new FakeProfileEditor;
    frmCreateProfile w(editor);
    w.oraDatabase = Open();
    w.oraSession = session;
    w.InitObject({"DEMO", "SCOTT"});
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(editor->geometry(), QRect(Twips::ToPixelsX(20), Twips::ToPixelsY(20), w.width() - Twips::ToPixelsX(60),
                                        w.height() - Twips::ToPixelsY(60)));
    // the window's own close box unloads it: the main window's buttons are reset, the session let go
    EXPECT_EQ(counting.resets, 0);
    w.close();
    EXPECT_EQ(counting.resets, 1);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.oraSession, nullptr);
    EXPECT_EQ(w.oraDatabase, nullptr);
}

TEST_F(CreateSecurityWindows, TheEditorsNewShowsTheOneSharedWindowModal)
{
    FakeUserEditor* made = nullptr;
    SecurityEditorPanels::SetUserFactory([&made](QWidget*) { return made = new FakeUserEditor; });
    EXPECT_TRUE(ObjectDialogs::Has("frmCreateUser"));
    EXPECT_TRUE(ObjectDialogs::Has("frmCreateRole"));
    frmCreateUser* shared = frmCreateUser::Shared("USER");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(frmCreateUser::Shared("USER"), shared);
    QTimer::singleShot(0, shared, [shared] {
        EXPECT_TRUE(shared->isModal());
        shared->hide();
    });
    frmCreateUser::ShowShared("USER", db, "SCOTT");
    EXPECT_EQ(made->db, db);
    EXPECT_EQ(made->calls, (QStringList{"USER NEW", "copy SCOTT"}));
    EXPECT_FALSE(shared->isModal());
    delete shared;
    SecurityEditorPanels::SetUserFactory(nullptr);
    ObjectDialogs::Unregister("frmCreateUser");
    ObjectDialogs::Unregister("frmCreateRole");
}
