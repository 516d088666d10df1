#pragma once

#include "ora/OraDriverRouter.h"
#include "ora/core/OraConnection.h"
#include "ora/core/OraDriver.h"
#include "ora/core/OraError.h"
#include "support/ora/ScriptedDriver.h"

#include <QStringList>

#include <memory>

// A server whose session can be killed under the program: commit and rollback then fail
// with ORA-00028. It keeps the credentials every logon brought; statements go to the
// scripted driver. Installed in front of every logon while the guard lives.
class KilledSessionDriver : public OraDriver {
public:
    class Connection : public OraConnection {
    public:
        Connection(std::unique_ptr<OraConnection> inner, KilledSessionDriver* owner)
            : m_inner(std::move(inner)), m_owner(owner)
        {
        }
        std::unique_ptr<OraCursor> Execute(const QString& sql, QVector<OraBind>& binds, bool forUpdate) override
        {
            return m_inner->Execute(sql, binds, forUpdate);
        }
        void Begin() override { m_inner->Begin(); }
        void Commit() override
        {
            Check();
            m_inner->Commit();
        }
        void Rollback() override
        {
            Check();
            m_inner->Rollback();
        }
        bool InTransaction() const override { return m_inner->InTransaction(); }
        void Cancel() override { m_inner->Cancel(); }
        QString ServerBanner() override { return m_inner->ServerBanner(); }
        QString ServerVersion() override { return m_inner->ServerVersion(); }
        QString UserName() const override { return m_inner->UserName(); }

    private:
        void Check()
        {
            if (m_owner->killed)
                throw OraError(28, QStringLiteral("ORA-00028: your session has been killed"));
        }
        std::unique_ptr<OraConnection> m_inner;
        KilledSessionDriver* m_owner;
    };

    class Guard {
    public:
        explicit Guard(std::shared_ptr<OraDriver> d) { OraDriverRouter::SetOverride(std::move(d)); }
        ~Guard() { OraDriverRouter::SetOverride(nullptr); }
    };

    std::shared_ptr<ScriptedDriver> inner = ScriptedDriver::Create();
    QStringList users, passwords;
    bool killed = false;

    std::unique_ptr<OraConnection> Connect(const QString& descriptor, const QString& user,
                                           const QString& password) override
    {
        users << user;
        passwords << password;
        return std::make_unique<Connection>(inner->Connect(descriptor, user, password), this);
    }
    void ChangePassword(const QString& d, const QString& u, const QString& o, const QString& n) override
    {
        inner->ChangePassword(d, u, o, n);
    }
};
