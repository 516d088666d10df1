#pragma once

#include "platform/WaitCursor.h"

class QWidget;

// A widget disabled, with the hourglass, while a query of its runs on the worker; its own
// state comes back afterwards, whatever a host did to its parents meanwhile.
class DisabledScope {
public:
    explicit DisabledScope(QWidget* widget);
    ~DisabledScope();
    DisabledScope(const DisabledScope&) = delete;
    DisabledScope& operator=(const DisabledScope&) = delete;

private:
    QWidget* m_widget;
    bool m_wasEnabled;
    WaitCursor m_wait;
};
