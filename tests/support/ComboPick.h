#pragma once

#include "support/EventWait.h"

#include <QComboBox>

#include <gtest/gtest.h>

// A combo's entries, as listed.
inline QStringList ComboItems(const QComboBox* c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

// A list read behind the window on the first drop-down (a look-up combo shows it is loading
// until then): waits until it is back.
inline void ListBack(QComboBox* c)
{
    EXPECT_TRUE(WaitFor([c] { return !c->property("loading").toBool(); })) << c->objectName().toStdString();
}

// The list dropped down as a user does, back, and closed.
inline void DroppedDown(QComboBox* c)
{
    c->showPopup();
    ListBack(c);
    c->hidePopup();
}

// Chooses an entry as a user does: the list dropped down (which may fill it) and closed, the
// entry made current and activated; pauses let the events of a live window run.
inline void PickFromList(QComboBox* c, const QString& entry, int pauseMs = 0)
{
    c->showPopup();
    ListBack(c);
    if (pauseMs > 0)
        Pump(pauseMs);
    c->hidePopup();
    const int i = c->findText(entry);
    ASSERT_GE(i, 0) << entry.toStdString();
    c->setCurrentIndex(i);
    emit c->activated(i);
    if (pauseMs > 0)
        Pump(pauseMs);
}
