// The grant dialog and the user's General page tried with their lists on their way behind a
// held session and once back; pictures kept with TVK_SCREENSHOTS naming a folder.
#include "common/DialogOpeners.h"
#include "dba/security/AppliedEditor.h"
#include "dba/security/SecurityWindowTry.h"
#include "dba/security/UserGeneralPage.h"
#include "dba/security/frmGrant.h"
#include "dba/security/ucUser.h"
#include "ora/OraSession.h"
#include "schema/LookupCombo.h"
#include "support/PictureFolder.h"
#include "support/ora/HeldSession.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPointer>

namespace {
class HeldLookupsTries : public SecurityWindowTry {};
} // namespace

TEST_F(HeldLookupsTries, TheListsOnTheirWayAndBack)
{
    frmSecurity* w = Open();
    ASSERT_NE(w, nullptr);
    ucUser* users = w->UserManager();
    ASSERT_TRUE(users->SelectName("SYSTEM"));
    Settled(users);
    UserGeneralPage* g = users->General;
    const QString shown = g->cmbDefault->currentText();
    {
        HeldSession slow(w->oraDatabase->Session());
        g->cmbDefault->showPopup();
        Pump(300);
        EXPECT_TRUE(g->cmbDefault->IsLoading());
        EXPECT_TRUE(g->cmbDefault->lineEdit()->isReadOnly());
        PictureFolder::Shot(*frame, "user_general_loading.png");
    }
    ASSERT_TRUE(WaitFor([&] { return !g->cmbDefault->IsLoading(); }));
    Pump(300);
    PictureFolder::Shot(*frame, "user_general_loaded.png");
    EXPECT_EQ(g->cmbDefault->currentText(), shown);
    EXPECT_GT(g->cmbDefault->count(), 0);
    EXPECT_TRUE(g->cmbDefault->view()->isVisible()) << "the list asked for opens once it is back";
    g->cmbDefault->hidePopup();

    DialogRequest r;
    r.database = w->oraDatabase;
    r.schema = "DEMO";
    r.objectType = "TABLE";
    r.names = "DEPARTMENTS\t";
    QPointer<frmGrant> d;
    {
        HeldSession slow(w->oraDatabase->Session());
        d = frmGrant::Open(r);
        d->show();
        d->cmbObject->showPopup();
        Pump(300);
        EXPECT_TRUE(d->GranteesLoading());
        EXPECT_TRUE(d->cmbObject->lineEdit()->isReadOnly());
        PictureFolder::Shot(*d, "grant_dialog_loading.png");
    }
    ASSERT_TRUE(WaitFor([&] { return !d->GranteesLoading() && !d->cmbObject->IsLoading(); }));
    Pump(300);
    PictureFolder::Shot(*d, "grant_dialog_loaded.png");
    EXPECT_EQ(d->cmbObject->currentText(), "DEPARTMENTS");
    EXPECT_TRUE(d->cmbObject->view()->isVisible());
    d->cmbObject->hidePopup();
    d->close();
    w->close();
}
