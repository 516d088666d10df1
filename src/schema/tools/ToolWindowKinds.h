#pragma once

// Registers the recycle bin ("BinWin"), system parameters ("ParWin") and object search
// ("SrhObj") windows with the window kinds.
void RegisterToolWindowKinds();
