#pragma once

// Offers the debugger window to the main window as the window kind "DebWin".
void RegisterDebugWindowKinds();
