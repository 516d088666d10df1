#pragma once

#include <QString>

#include <memory>

class OraDriver;

// Picks the driver for a connect string: a descriptor (or an alias whose tnsnames.ora entry
// says so) with PROTOCOL=embedded goes to the embedded instance; everything else to ODBC.
// Tests put their scripted driver in front of both.
class OraDriverRouter {
public:
    struct Route {
        std::shared_ptr<OraDriver> driver;
        QString descriptor; // the alias resolved through tnsnames.ora, else the text as given
    };
    // Raises ORA-12154 for a plain alias that no tnsnames.ora knows.
    static Route Resolve(const QString& connect);

    // The descriptor of an alias in the tnsnames.ora in use (TnsNamesFile), on one line;
    // empty when absent.
    static QString LookupAlias(const QString& alias);

    // Every logon goes to this driver until it is cleared (nullptr).
    static void SetOverride(std::shared_ptr<OraDriver> driver);
    static std::shared_ptr<OraDriver> Override();

    static std::shared_ptr<OraDriver> Embedded();
    static std::shared_ptr<OraDriver> Odbc();
};
