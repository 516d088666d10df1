#pragma once

#include <QString>

// The editor's own text transformations of a selection.
namespace EditorTextOps {
// Removes the blanks (not tabs) at the end of every line; the line breaks stay as they are.
// The break is CR LF when the text holds one, else LF, else CR.
QString TrimTrailingBlanks(const QString& text);
// Every blank becomes a tab, or every tab a blank, one for one.
QString BlanksToTabs(const QString& text);
QString TabsToBlanks(const QString& text);
// "10", "9.75": a font size as the settings show it.
QString FormatSize(double size);
} // namespace EditorTextOps
