#pragma once

class QEvent;
class QObject;

// The owner side of a cSuperClass: told of the watched window's registered messages.
// lReturn stands for the message's result: not 0 marks the event as accepted.
class iSuperClass {
public:
    virtual ~iSuperClass() = default;
    // After the window's own handling; lReturn holds its result and may be changed.
    virtual void After(int& lReturn, QObject* hwnd, int uMsg, QEvent* event) = 0;
    // Before it; setting lHandled to non-0 stops the window's own handling, lReturn is then
    // the result.
    virtual void Before(int& lHandled, int& lReturn, QObject* hwnd, int uMsg, QEvent* event) = 0;
};
