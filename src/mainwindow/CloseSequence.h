#pragma once

#include <QList>

#include <functional>

class QObject;

// The order in which the main window closes its child windows. A window's own close
// handling may refuse (work still running, a question cancelled); a refusal ends the
// sequence.
class CloseSequence {
public:
    using Active = std::function<QObject*()>;
    using Close = std::function<bool(QObject*)>;
    using Pump = std::function<void()>;

    // "Close All Windows": closes the active child, lets pending events run, and goes on
    // while another child is active. Ends when a child refuses or is still active after
    // its close, so it never asks the same window twice. Returns how many closed.
    static int CloseAll(const Active& active, const Close& close, const Pump& pump = {});

    // Shut-down: closes each child in turn; false as soon as one refuses (the windows
    // already closed stay closed, the rest stay open).
    static bool CloseEach(const QList<QObject*>& children, const Close& close, const Pump& pump = {});
};
