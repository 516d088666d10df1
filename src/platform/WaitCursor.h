#pragma once

// Shows the hourglass for its lifetime, restoring the pointer on every way out.
// Does nothing without a GUI application (command-line tools, some tests).
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool m_on;
};
