#pragma once
// A window tried as a new user meets it: the main window up with its logon window, and every
// message shown printed at the end, for a look with the pictures.
#include "logon/LoginForm.h"
#include "mainwindow/MDIForm1.h"
#include "platform/ProgramFolder.h"
#include "support/EventWait.h"
#include "support/RecordingDialogs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>

class MainWindowTry : public ::testing::Test {
protected:
    // registrations run on the seeded program folder, before the main window exists
    void StartMainWindow(const std::function<void()>& registrations, int width, int height, int settleMs = 300)
    {
        ProgramFolder::Seed();
        registrations();
        frame = std::make_unique<MDIForm1>();
        frame->resize(width, height);
        frame->show();
        logon = new LoginForm(frame.get());
        Pump(settleMs);
    }
    void TearDown() override
    {
        for (const auto& d : dialogs.shown)
            std::printf("dialog: %s | %s\n", qPrintable(d.title),
                        qPrintable(QString(d.text).replace("\r\n", " / ").replace("\n", " / ")));
    }

    RecordingDialogs dialogs;
    std::unique_ptr<MDIForm1> frame;
    LoginForm* logon = nullptr;
};
