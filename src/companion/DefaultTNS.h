#pragma once

// Sets gDefaultTNS from the setting "DefaultTNS" in Software\tvk\general exactly as stored
// (blanks kept), empty when absent. The companions run it before their first logon.
void LoadDefaultTNS();
