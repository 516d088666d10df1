#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// While alive, the user's mouse, key, wheel and drop input to a widget and everything
// inside it is dropped; painting, timers and the rest of the program go on.
class InputGate : public QObject {
public:
    explicit InputGate(QWidget* owner);
    ~InputGate() override;
    InputGate(const InputGate&) = delete;
    InputGate& operator=(const InputGate&) = delete;

    // Whether the event is one the user gives.
    static bool IsInput(int eventType);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_owner;
};
