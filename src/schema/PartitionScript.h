#pragma once

#include <QString>
#include <QStringList>

// A partition dialog's statements, or the message that stands instead of them and the field
// the focus goes to.
struct PartitionScript {
    QStringList statements; // each without its ";"
    QString refusal;
    QString focus;
    // Each statement with ";" and CR LF, as Show SQL lists them; Apply cuts there.
    // What stands for the statements when the (sub)partition has no name.
    static PartitionScript Unnamed(bool sub)
    {
        PartitionScript script;
        script.refusal = sub ? QStringLiteral("Table subpartition name cannot be null !") : QStringLiteral("Table partition name cannot be null !");
        script.focus = sub ? QStringLiteral("txtSPartName") : QStringLiteral("txtPartName");
        return script;
    }
    QString Text() const
    {
        QString out;
        for (const QString& s : statements)
            out += s + QStringLiteral(";\r\n");
        return out;
    }
};
