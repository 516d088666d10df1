#include "logon/LoginForm.h"
#include "logon/frmChangePassword.h"
#include <QTabWidget>
#include <QLineEdit>
#include <QComboBox>
#include <QProgressBar>
#include <gtest/gtest.h>

// Pictures of the logon windows for a look by eye: runs only with TVK_SCREENSHOTS set to a folder.
TEST(LogonScreenshot, Windows)
{
    const QString dir = qEnvironmentVariable("TVK_SCREENSHOTS");
    if (dir.isEmpty())
        GTEST_SKIP() << "TVK_SCREENSHOTS not set";
    LoginForm f;
    f.setWindowTitle("Login - SqlWin");
    f.username->setText("DEMO");
    f.password->setText("demo");
    f.servername->setEditText("DEMO");
    f.show();
    QApplication::processEvents();
    f.grab().save(dir + "/login_tns.png");
    f.ShowServerText("dbhost:1521/orcl.example");
    f.ProgressBar1->show();
    f.ProgressBar1->setValue(40);
    QApplication::processEvents();
    f.grab().save(dir + "/login_direct.png");
    f.resize(f.width() + 200, f.height() + 100);
    QApplication::processEvents();
    f.grab().save(dir + "/login_big.png");
    frmChangePassword d;
    d.show();
    d.txtPass1->setText("abc");
    QApplication::processEvents();
    d.grab().save(dir + "/password.png");
}
