#pragma once

#include "support/EventWait.h"

#include <QComboBox>

#include <gtest/gtest.h>

// Chooses an entry as a user does: the list dropped down (which may fill it) and closed, the
// entry made current and activated; pauses let the events of a live window run.
inline void PickFromList(QComboBox* c, const QString& entry, int pauseMs = 0)
{
    c->showPopup();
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
