#include "controls/shared/ControlError.h"
#include "controls/shared/cSuperClass.h"
#include "controls/shared/iSuperClass.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <gtest/gtest.h>

namespace {
// A window whose own handling is recorded and answers with a chosen accepted flag.
class Window : public QObject {
public:
    int handled = 0;
    bool answer = true;
    bool event(QEvent* e) override
    {
        ++handled;
        e->setAccepted(answer);
        return true;
    }
};

struct Owner : iSuperClass {
    QStringList calls;
    int setHandled = 0;
    int setReturn = -1;
    cSuperClass* unsubclassInside = nullptr;
    void After(int& lReturn, QObject*, int uMsg, QEvent*) override
    {
        calls << QStringLiteral("After %1 %2").arg(uMsg).arg(lReturn);
        if (setReturn >= 0)
            lReturn = setReturn;
    }
    void Before(int& lHandled, int& lReturn, QObject*, int uMsg, QEvent*) override
    {
        calls << QStringLiteral("Before %1").arg(uMsg);
        lHandled = setHandled;
        if (setReturn >= 0)
            lReturn = setReturn;
    }
};

const int kMsg = QEvent::User + 1;

// Sends a fresh event; answers whether it came back accepted.
bool Send(QObject* to, int type = kMsg)
{
    QEvent e{QEvent::Type(type)};
    e.setAccepted(false);
    QCoreApplication::sendEvent(to, &e);
    return e.isAccepted();
}
} // namespace

TEST(SuperClass, AfterSeesTheResultAndMayChangeIt)
{
    Window w;
    w.answer = false;
    Owner o;
    o.setReturn = 1;
    cSuperClass s;
    s.AddMsg(kMsg, false);
    s.Subclass(&w, &o);
    EXPECT_TRUE(Send(&w));
    EXPECT_EQ(w.handled, 1);
    EXPECT_EQ(o.calls, QStringList{QStringLiteral("After %1 0").arg(kMsg)});
}

TEST(SuperClass, BeforeDecidesWhetherTheWindowRuns)
{
    struct Case {
        int lHandled;
        int lReturn;
        int windowRuns;
        bool accepted;
    } cases[] = {
        {0, 1, 1, false}, // not handled: the window's answer, not lReturn
        {-1, 1, 0, true}, // handled: lReturn is the answer
        {5, 0, 0, false},
    };
    for (const Case& c : cases) {
        Window w;
        w.answer = false;
        Owner o;
        o.setHandled = c.lHandled;
        o.setReturn = c.lReturn;
        cSuperClass s;
        s.AddMsg(kMsg, true);
        s.Subclass(&w, &o);
        EXPECT_EQ(Send(&w), c.accepted) << c.lHandled;
        EXPECT_EQ(w.handled, c.windowRuns) << c.lHandled;
        EXPECT_EQ(o.calls.size(), 1);
    }
}

TEST(SuperClass, FirstRegistrationWinsAndOthersPassUntouched)
{
    Window w;
    Owner o;
    o.setHandled = 0;
    cSuperClass s;
    s.AddMsg(kMsg, true);
    s.AddMsg(kMsg, false);
    s.Subclass(&w, &o);
    Send(&w);
    EXPECT_EQ(o.calls, QStringList{QStringLiteral("Before %1").arg(kMsg)});
    o.calls.clear();
    EXPECT_TRUE(Send(&w, kMsg + 1));
    EXPECT_TRUE(o.calls.isEmpty());
    EXPECT_EQ(w.handled, 2);
}

TEST(SuperClass, AllMessagesGoToAfter)
{
    Window w;
    Owner o;
    cSuperClass s;
    s.Subclass(&w, &o, true);
    Send(&w, kMsg);
    Send(&w, kMsg + 7);
    ASSERT_EQ(o.calls.size(), 2);
    EXPECT_TRUE(o.calls[1].startsWith(QStringLiteral("After %1").arg(kMsg + 7)));
}

TEST(SuperClass, UnsubclassAndReleaseGiveTheWindowBack)
{
    Window w;
    Owner o;
    {
        cSuperClass s;
        s.UnSubclass(); // never subclassed: nothing
        s.AddMsg(kMsg, false);
        s.Subclass(&w, &o);
        s.UnSubclass();
        s.UnSubclass();
        Send(&w);
        EXPECT_TRUE(o.calls.isEmpty());
        // Starts again from an empty table.
        s.AddMsg(kMsg + 1, false);
        s.Subclass(&w, &o);
        Send(&w);
        EXPECT_TRUE(o.calls.isEmpty());
        Send(&w, kMsg + 1);
        EXPECT_EQ(o.calls.size(), 1);
    }
    o.calls.clear();
    Send(&w, kMsg + 1); // released while subclassing
    EXPECT_TRUE(o.calls.isEmpty());
}

TEST(SuperClass, HoldsThirtyFourMessages)
{
    cSuperClass s;
    for (int i = 0; i < cSuperClass::MaxMessages; ++i)
        s.AddMsg(kMsg + i, false);
    try {
        s.AddMsg(kMsg + 99, false);
        FAIL() << "a 35th registration was taken";
    } catch (const ControlError& e) {
        EXPECT_EQ(e.Number(), 9);
    }
    Window w;
    Owner o;
    s.Subclass(&w, &o);
    Send(&w, kMsg + 33);
    EXPECT_EQ(o.calls.size(), 1);
}
