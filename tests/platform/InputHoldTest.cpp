// Input held from a widget while code waits on it, and handed over afterwards.
#include "platform/InputHold.h"

#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

TEST(InputHold, ClicksOnTheHeldWidgetComeAfterTheHoldInOrderAndOtherWidgetsStayLive)
{
    QWidget held, other;
    auto* layout = new QVBoxLayout(&held);
    auto* first = new QPushButton("first", &held);
    auto* second = new QPushButton("second", &held);
    layout->addWidget(first);
    layout->addWidget(second);
    auto* free = new QPushButton("free", &other);
    QStringList clicked;
    for (QPushButton* b : {first, second, free})
        QObject::connect(b, &QPushButton::clicked, [&clicked, b] { clicked << b->text(); });
    held.show();
    other.show();

    {
        InputHold hold(&held);
        {
            InputHold inner(&held); // a wait inside the wait
            QTest::mouseClick(second, Qt::LeftButton);
            QTest::mouseClick(free, Qt::LeftButton);
            QTest::mouseClick(first, Qt::LeftButton);
            first->setFocus();
            QTest::keyClick(first, Qt::Key_Space);
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(clicked, QStringList{"free"});
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(clicked, QStringList({"free", "second", "first", "first"}));
}

TEST(InputHold, InputForAWidgetThatWentMeanwhileIsDropped)
{
    QWidget held;
    auto* gone = new QPushButton("gone", &held);
    held.show();
    {
        InputHold hold(&held);
        QTest::mouseClick(gone, Qt::LeftButton);
        delete gone;
    }
    QCoreApplication::processEvents(); // nothing arrives at the deleted button
    SUCCEED();
}
