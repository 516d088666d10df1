#include "TestHost.h"

#include "controls/editor/rtCM.h"
#include "sql/engine/ExecutionLock.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include "support/QtPrint.h"

namespace {

// A worksheet with one control of each kind the lock treats differently.
class LockHost : public TestHost {
public:
    LockHost()
    {
        splitter.setObjectName(QStringLiteral("Picture2"));
        grid.setEnabled(false); // whatever it was, unlocking enables it
    }
    QList<QWidget*> LockControls() override { return {&editor, &splitter, &box, &grid, tabs.get()}; }
    rtCM editor;
    QWidget splitter;
    QLineEdit box;
    QWidget grid;
};

TEST(ExecutionLock, EditorsKeepWorkingSplitterStaysTheRestTakeNoInput)
{
    LockHost host;
    ExecutionLock lock(host);
    EXPECT_FALSE(lock.isLocking());

    lock.LockExecute(true);
    EXPECT_TRUE(lock.isLocking());
    EXPECT_TRUE(host.editor.isEnabled());
    EXPECT_TRUE(host.editor.isParentRunning);
    EXPECT_TRUE(host.splitter.isEnabled());
    EXPECT_TRUE(host.box.isEnabled());
    EXPECT_TRUE(host.box.isReadOnly());
    EXPECT_FALSE(host.grid.isEnabled());
    EXPECT_FALSE(host.tabs->isEnabled());
    EXPECT_EQ(host.events, QStringList{"lock"});

    // Not counted: one unlock after two locks unlocks.
    lock.LockObjects(true);
    lock.LockExecute(false);
    EXPECT_FALSE(lock.isLocking());
    EXPECT_FALSE(host.editor.isParentRunning);
    EXPECT_FALSE(host.box.isReadOnly());
    EXPECT_TRUE(host.grid.isEnabled());
    EXPECT_EQ(host.events, (QStringList{"lock", "unlock"}));
}

} // namespace
