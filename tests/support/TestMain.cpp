// The main of the test program: a headless QApplication, and for each test case its
// own program folder, settings file and home folder, so no test touches the user's real
// files and tests run side by side never share one.
#include "support/PictureFolder.h"
#include "support/TempHome.h"
#include "support/TempProgramFolder.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {
class PerTestFolders : public ::testing::EmptyTestEventListener {
    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<TempProgramFolder> m_folder;
    void OnTestStart(const ::testing::TestInfo&) override
    {
        m_home = std::make_unique<TempHome>();
        m_folder = std::make_unique<TempProgramFolder>();
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        m_folder.reset();
        m_home.reset();
        PictureFolder::Forget();
    }
};
} // namespace

// Undefined behaviour fails the test that meets it. Set here rather than in the tests'
// environment, which reaches each test only when it runs under ctest.
extern "C" const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new PerTestFolders);
    const int rc = RUN_ALL_TESTS();
    // Windows a test closed last go now, with their workers, before the statics they use.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return rc;
}
