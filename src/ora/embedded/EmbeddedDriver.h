#pragma once

#include "ora/core/OraDriver.h"

// The demo instance: SQLite databases in the program folder standing in for an Oracle
// server, one attached database per schema. It answers what the programs ask and gives
// Oracle's error text for everything else.
class EmbeddedDriver : public OraDriver {
public:
    EmbeddedDriver();
    ~EmbeddedDriver() override;
    std::unique_ptr<OraConnection> Connect(const QString& descriptor, const QString& user,
                                           const QString& password) override;
    void ChangePassword(const QString& descriptor, const QString& user, const QString& oldPassword,
                        const QString& newPassword) override;
};
