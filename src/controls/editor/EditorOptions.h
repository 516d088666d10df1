#pragma once

#include <QString>

// The program-wide options the editor reads at the moment of use. They come from the
// options store each time, so a change applied in the Options dialog takes effect at the
// caret's next move to another row, or the next save, without a restart.
namespace EditorOptions {
bool RowHighlight();        // "RowHighlight", default on
long RowHighlightColor();   // "RowHighlightColor", default RGB(205,215,231)
bool ClearRedoAfterSave();  // "ClearRedoAfterSave", default off
} // namespace EditorOptions
