#pragma once

#include <QString>

// The program-wide options the editor reads at the moment of use. They come from the
// options store each time, so a change applied in the Options dialog takes effect at the
// caret's next move to another row, or the next save, without a restart.
namespace EditorOptions {
bool RowHighlight();        // "RowHighlight", default on
long RowHighlightColor();   // "RowHighlightColor", default RGB(205,215,231)
// What a stored text means, for every reader of the two options (the main window's start-up
// fills its globals through these): on for a number equal to 1 or for text that is no
// number, off for any other number; a colour is a 32-bit whole number, anything else the
// default.
bool ReadRowHighlight(const QString& stored);
long ReadRowHighlightColor(const QString& stored);
bool ClearRedoAfterSave();  // "ClearRedoAfterSave", default off
} // namespace EditorOptions
