#pragma once

#include <QString>

#include <functional>

class QWidget;

// How the grid reaches the program's shared value viewer and the SQL formatter. The viewer is
// the program's value window unless another is installed (tests answer it themselves); the
// program installs the formatter at start-up, and without one the text stays as it is.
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

    // An empty viewer restores the value window.
    static void SetViewer(Viewer v);
    static void SetFormatter(Formatter f);
    static bool Show(Request& request);
    static QString Format(const QString& text);
};
