#pragma once

#include <QString>
#include <QStringList>

// The bind variables a generated test script lists in its comment lines:
// "--", TAB, name, TAB, further fields; the heading line's name is "<<ARG>>".
class DebugScriptParams {
public:
    static QStringList Parse(const QString& script);
};
