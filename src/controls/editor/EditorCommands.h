#pragma once

#include <QHash>
#include <QString>

class rtCM;

// The editor commands the main window forwards by name to a child window's code editor.
class EditorCommands {
public:
    using Command = void (rtCM::*)();
    static const QHash<QString, Command>& Table();
};
