#include "common/SetVal.h"
#include "common/modProperties.h"
#include "mainwindow/ClosePrompt.h"
#include "mainwindow/frmClose.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
QString StoredDefault() { return GetRegValue(HKEY_CURRENT_USER, "Software\\tvk", "default_close"); }
} // namespace

TEST(ClosePrompt, StoredDefaultPreselects)
{
    struct Case {
        const char* stored;
        int option;
    } cases[] = {{"", 1}, {"1", 1}, {"2", 2}, {"3", 3}, {"9", 1}, {"two", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        SetRegValue(HKEY_CURRENT_USER, "Software\\tvk", "default_close", QString::fromLatin1(c.stored));
        EXPECT_EQ(ClosePrompt::StoredOption(), c.option);
        frmClose dlg;
        dlg.show();
        EXPECT_EQ(dlg.SelectedOption(), c.option);
        dlg.hide();
    }
}

TEST(ClosePrompt, OkStoresTheChoiceCancelStoresNothing)
{
    EXPECT_TRUE(ClosePrompt::AskOnClose());
    frmClose dlg;
    dlg.show();
    // Cancel with "Save as default": nothing stored, the box unchecked for next time.
    dlg.Option2->setChecked(true);
    dlg.chkDefault->setChecked(true);
    dlg.cmdCancel_Click();
    EXPECT_EQ(dlg.rtn, 0);
    EXPECT_FALSE(dlg.chkDefault->isChecked());
    EXPECT_EQ(StoredDefault(), "");

    dlg.show();
    dlg.Option3->setChecked(true);
    dlg.chkDefault->setChecked(true);
    dlg.cmdOk_Click();
    EXPECT_EQ(dlg.rtn, 1);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.SelectedOption(), 3); // the caller reads it after the dialog hid
    EXPECT_EQ(StoredDefault(), "3");

    // "Don't ask me anymore" wins over "Save as default".
    dlg.show();
    dlg.Option2->setChecked(true);
    dlg.chkDefault->setChecked(true);
    dlg.chkNoAsk->setChecked(true);
    dlg.cmdOk_Click();
    EXPECT_EQ(StoredDefault(), "3");
    EXPECT_EQ(GetOrSaveProp(QStringLiteral("close_ask"), QStringLiteral("1")), "0");
    EXPECT_FALSE(ClosePrompt::AskOnClose());
}

TEST(ClosePrompt, TheTitleBarCannotCloseIt)
{
    frmClose dlg;
    dlg.show();
    dlg.close();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(dlg.windowFlags() & Qt::WindowCloseButtonHint);
    dlg.cmdCancel_Click();
    EXPECT_FALSE(dlg.isVisible());
}
