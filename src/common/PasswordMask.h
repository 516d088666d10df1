#pragma once

#include <QString>

// Passwords of CONNECT commands (user/password@server) and of IDENTIFIED BY clauses
// (CREATE / ALTER USER, CREATE DATABASE LINK) replaced by eight asterisks, for every place a
// statement is shown or written. The statement that is sent stays as typed.
class PasswordMask {
public:
    static QString Mask(const QString& statement);
    static const QString& Stars();
};
