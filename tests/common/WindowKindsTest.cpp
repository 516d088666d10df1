#include <gtest/gtest.h>

#include <QWidget>

#include "common/ChildWindow.h"
#include "common/WindowKinds.h"

namespace {

class TestWindow : public QWidget, public ChildWindow {
public:
    QWidget* Form() override { return this; }
};

struct KindGuard {
    ~KindGuard() { WindowKinds::Unregister("SqlWin"); }
};

} // namespace

TEST(WindowKinds, CodesCompareExactlyAndUnknownMakesNothing)
{
    KindGuard guard;
    WindowKinds::Register("SqlWin", [] { return new TestWindow; });

    std::unique_ptr<ChildWindow> made(WindowKinds::Create("SqlWin"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(WindowKinds::Create("sqlwin"), nullptr);
    EXPECT_EQ(WindowKinds::Create("Fensk"), nullptr);
    EXPECT_EQ(WindowKinds::Create(""), nullptr);
}

TEST(ChildWindow, FoundFromAnyWidgetInsideTheForm)
{
    TestWindow window;
    auto* inner = new QWidget(&window);
    EXPECT_EQ(ChildWindow::Of(inner), &window);
    QWidget stranger;
    EXPECT_EQ(ChildWindow::Of(&stranger), nullptr);
}
