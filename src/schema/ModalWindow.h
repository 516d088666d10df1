#pragma once

class QWidget;

// Shows a window modal to the application and returns when it is hidden or gone, the event
// loop running meanwhile (the Create User, Role and Profile windows opened by an editor).
class ModalWindow {
public:
    static void Run(QWidget* window);
};
