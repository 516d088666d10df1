#include "logon/LogonFields.h"

#include "logon/modTNS.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

LogonFields::LogonFields(QLineEdit* user, QLineEdit* password, QComboBox* server, QPushButton* cancel,
                         QPushButton* connect)
    : m_user(user), m_password(password), m_server(server), m_cancel(cancel), m_connect(connect)
{
}

void LogonFields::Wire(QObject* context, const std::function<void()>& onConnect)
{
    m_cancel->setAutoDefault(false);
    m_connect->setAutoDefault(false);
    QPushButton* connect = m_connect;
    for (QLineEdit* box : {m_user, m_password, m_server->lineEdit()}) {
        QObject::connect(box, &QLineEdit::textChanged, context, [connect] { connect->setEnabled(true); });
        // An editable combo box hands its Enter on once more after the window has gone;
        // that second press would read the emptied password box.
        QObject::connect(box, &QLineEdit::returnPressed, context, [box, onConnect] {
            if (box->isVisible())
                onConnect();
        });
    }
}

void LogonFields::LockExecute(bool flag)
{
    m_cancel->setEnabled(!flag);
    m_connect->setEnabled(!flag);
    m_server->lineEdit()->setReadOnly(flag);
    m_password->setReadOnly(flag);
    m_user->setReadOnly(flag);
}

void LogonFields::LoadTNSNames()
{
    const QString typed = m_server->currentText();
    LoadTNSAliases(m_server);
    m_server->setEditText(typed);
}

void LogonFields::Cancel(QWidget* window, int& rtn)
{
    rtn = 0;
    window->hide();
}

void LogonFields::AddComboItemOnce(QComboBox* combo, QString& text)
{
    text = text.trimmed().toUpper();
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).trimmed().toUpper() == text)
            return;
    combo->addItem(text);
}
