#pragma once
// What the pictures of the real windows share: the folder they go to, how a picture is
// taken, and the logon on the demo instance through a menu item of the frame.
#include "logon/LoginForm.h"
#include "mainwindow/MDIForm1.h"
#include "support/EventWait.h"
#include "support/PictureFolder.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>

inline QString Folder() { return PictureFolder::Path(); }

inline void Shot(QWidget& w, const QString& name) { PictureFolder::Shot(w, name); }

// The frame's menu item, then the logon on DEMO it asks for: the window of that type it
// opened, or none.
template <class Window>
Window* OpenOnDemo(MDIForm1& frame, const char* item)
{
    // One logon for the frame, as the program has: a second would take the requests over.
    auto* logon = frame.findChild<LoginForm*>();
    if (!logon)
        logon = new LoginForm(&frame);
    Pump(300);
    QAction* action = frame.Item(item);
    if (!action)
        return nullptr;
    action->trigger();
    Pump(300);
    logon->username->setText("DEMO");
    logon->password->setText("demo");
    logon->servername->setEditText("DEMO");
    logon->connect->click();
    Window* opened = nullptr;
    WaitFor([&] {
        for (QMdiSubWindow* s : frame.findChildren<QMdiSubWindow*>())
            if ((opened = qobject_cast<Window*>(s->widget())))
                return true;
        return false;
    }, 15000);
    Pump(100); // painted before the first picture
    return opened;
}
