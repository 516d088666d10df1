#pragma once

#include <QString>

#include <functional>

class QWidget;

// How the grid reaches the program's shared value viewer and the SQL formatter, which live
// with the editor control. The program installs both at start-up; without a viewer nothing
// is shown and nothing is written back, without a formatter the text stays as it is.
class ValueViewer {
public:
    struct Request {
        QString caption;
        QString text;         // in: the value; out: the viewer's text when it closes
        bool showButtons = false; // Update and Cancel shown, text writable
        int colorIndex = 0;   // the calling grid's colour theme
        QWidget* parent = nullptr;
    };
    // Shows the viewer modally; true only when Update was pressed during this showing.
    using Viewer = std::function<bool(Request&)>;
    using Formatter = std::function<QString(const QString&)>;

    static void SetViewer(Viewer v);
    static void SetFormatter(Formatter f);
    static bool Show(Request& request);
    static QString Format(const QString& text);
};
