#pragma once

#include <QString>

// The batch dialog's texts for an operation on a type.
struct BatchCaptions {
    QString window;    // user@server - operation type
    QString run;       // the run button: Drop, Compile, ..., Create
    QString chosen;    // over the chosen list: "Drop Table(s)"
    QString available; // over the available list: "Available Table(s)"
    QString object;    // "TABLE:"

    static BatchCaptions For(const QString& operation, const QString& type, const QString& username,
                             const QString& servername);
};
