#pragma once

// Offers the procedure window to the main window: the window kind "ProWin" and the opener
// "CreateProcWin" that starts a window on a new object's skeleton.
void RegisterProcWindowKinds();
