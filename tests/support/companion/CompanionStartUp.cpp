#include "support/companion/CompanionStartUp.h"

#include "companion/LoginForm.h"
#include "support/EventWait.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>

CompanionCommandLine CommandLine(const QStringList& args, const QByteArray& passwordLine)
{
    FILE* f = std::tmpfile();
    std::fwrite(passwordLine.constData(), 1, size_t(passwordLine.size()), f);
    std::rewind(f);
    CompanionCommandLine c = CompanionCommandLine::Read(args, f);
    std::fclose(f);
    return c;
}

CancelledLogon CancelStartUpLogon(QWidget& window, const std::function<bool(const CompanionCommandLine&)>& load)
{
    CancelledLogon seen;
    QTimer::singleShot(0, [&] {
        auto* logon = window.findChild<companion::LoginForm*>();
        ASSERT_TRUE(logon);
        seen.caption = logon->windowTitle();
        seen.windowMaximized = window.isMaximized();
        logon->cmdCancel->click();
    });
    seen.loaded = load(CommandLine({}));
    return seen;
}

void PrintTo(const CancelledLogon& seen, std::ostream* os)
{
    *os << "{loaded " << seen.loaded << ", caption \"" << seen.caption.toStdString() << "\", window maximized "
        << seen.windowMaximized << "}";
}

void AnswerLogonAsDemo(QWidget& window, const QString& picture)
{
    QTimer::singleShot(0, [&window, picture] {
        auto* logon = window.findChild<companion::LoginForm*>();
        ASSERT_TRUE(logon);
        logon->username->setText("DEMO");
        logon->servername->setEditText("DEMO");
        QTest::keyClicks(logon->password, "demo");
        Pump();
        if (!picture.isEmpty())
            logon->grab().save(picture);
        QTest::mouseClick(logon->connect, Qt::LeftButton);
    });
}
