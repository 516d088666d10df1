#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Answers the window's own modal dialogs (those that do not go through the dialog
// service): while it lives, act runs on each modal dialog as soon as it is up. act must
// end the dialog, or it is called again on the next look.
class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(QWidget*)> act) : m_act(std::move(act))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (w && w->isVisible())
                m_act(w);
        });
        m_timer.start(5);
    }

private:
    std::function<void(QWidget*)> m_act;
    QTimer m_timer;
};
