#pragma once

#include "import/frmImport.h"
#include "ora/embedded/EmbeddedInstance.h"
#include "support/EventWait.h"
#include "support/RecordingDialogs.h"
#include "support/companion/CompanionStartUp.h"
#include "support/ora/DemoQueries.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

// With TVK_SCREENSHOTS set, the widget's picture as brellox_<name>.png there.
inline void ImportPicture(QWidget& w, const QString& name)
{
    const QString dir = qEnvironmentVariable("TVK_SCREENSHOTS");
    if (dir.isEmpty())
        return;
    Pump(60);
    w.grab().save(dir + "/brellox_" + name + ".png");
}

// The wizard logged on to DEMO for a CSV source, on a fresh instance, with another session
// of DEMO to read the rows back on.
struct ImportWizardFixture : ::testing::Test {
    RecordingDialogs dialogs;
    std::unique_ptr<frmImport> w;
    OraDatabasePtr other;

    void SetUp() override
    {
        EmbeddedInstance::Get().Reset();
        other = Logon();
        w = std::make_unique<frmImport>();
        ASSERT_TRUE(w->Load(CommandLine({"DEMO", "DEMO", "CSV"})));
    }
    void TearDown() override
    {
        if (w && w->TransactionOpen())
            dialogs.Answer(Mb::No);
        w.reset();
        other.reset();
        EmbeddedInstance::Get().Reset();
    }
};
