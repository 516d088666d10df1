#pragma once

// Makes the window kind "SesWin" open the session window.
void RegisterSessionWindowKinds();
