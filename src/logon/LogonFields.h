#pragma once

#include <QString>

#include <functional>

class QComboBox;
class QLineEdit;
class QObject;
class QPushButton;
class QWidget;

// What both logon windows share of their fields: the user, password and server boxes with
// the Cancel and Connect buttons, how they lock, wake Connect and take Enter, and the
// server box's alias list.
class LogonFields {
public:
    LogonFields(QLineEdit* user, QLineEdit* password, QComboBox* server, QPushButton* cancel, QPushButton* connect);

    // Any change in the three boxes enables Connect; Enter in any of them runs onConnect.
    // The buttons stop taking Enter themselves, so a press connects once.
    void Wire(QObject* context, const std::function<void()>& onConnect);
    // True: Cancel and Connect disabled, the three boxes read-only; false undoes it.
    void LockExecute(bool flag);
    // The server list becomes the aliases of the tnsnames.ora in use; the typed text stays.
    void LoadTNSNames();

    // Cancel: the result is 0 and the window hides, which ends its modal show.
    static void Cancel(QWidget* window, int& rtn);
    // Trims and upper-cases text (written back) and lists it unless already listed.
    static void AddComboItemOnce(QComboBox* combo, QString& text);

private:
    QLineEdit* m_user;
    QLineEdit* m_password;
    QComboBox* m_server;
    QPushButton* m_cancel;
    QPushButton* m_connect;
};
