#pragma once

#include "common/ImageLists.h"
#include "dba/security/SecurityWindowKinds.h"
#include "dba/security/frmSecurity.h"
#include "logon/LoginForm.h"
#include "mainwindow/MDIForm1.h"
#include "platform/ProgramFolder.h"
#include "schema/batch/BatchDialogs.h"
#include "support/EventWait.h"
#include "support/RecordingDialogs.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

// The User Security window tried as a new user meets it on DEMO: the main window up, then
// Open() logs on as SYSTEM through the logon window and gives the security window. Every
// message shown is printed at the end, for a look with the pictures.
class SecurityWindowTry : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgramFolder::Seed();
        ImageLists::Register();
        RegisterSecurityWindowKinds();
        RegisterBatchDialogs();
        frame = std::make_unique<MDIForm1>();
        frame->resize(1400, 900);
        frame->show();
        logon = new LoginForm(frame.get());
        Pump(300);
    }
    void TearDown() override
    {
        for (const auto& d : dialogs.shown)
            std::printf("dialog: %s | %s\n", qPrintable(d.title), qPrintable(QString(d.text).replace("\r\n", " / ")));
    }
    frmSecurity* Open()
    {
        EXPECT_TRUE(frame->Item("mnuUserSecurity")->isEnabled());
        frame->gServername = "DEMO";
        frame->gUsername = "SYSTEM";
        frame->gPassword = "manager";
        frame->Item("mnuUserSecurity")->trigger();
        frmSecurity* w = nullptr;
        WaitFor([&] {
            for (QMdiSubWindow* s : frame->findChildren<QMdiSubWindow*>())
                if (auto* t = qobject_cast<frmSecurity*>(s->widget()))
                    w = t;
            if (!w && logon->isVisible())
                logon->connect->click();
            return w != nullptr;
        }, 20000);
        Pump(300);
        return w;
    }

    RecordingDialogs dialogs;
    std::unique_ptr<MDIForm1> frame;
    LoginForm* logon = nullptr;
};
