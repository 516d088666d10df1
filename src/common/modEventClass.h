#pragma once

#include <QString>
#include <QStringList>

// Wait classes and wait events, read once at start-up from "eventclassname.xml" and
// "eventclass.xml" in the program folder. The session windows read these tables directly.
constexpr int kWaitClassSlots = 31; // class indexes 0 to 30

extern QString gWaitClassNames[kWaitClassSlots];
extern qint32 gWaitClassColors[kWaitClassSlots];
extern QString gWaitClassEnabled[kWaitClassSlots]; // "1": the class gets a tab
extern int gMaxWaitClass;                           // highest class index read
extern int gEventCount;                             // -1 when the event file could not be read
// Entries 0 to gEventCount - 1 sorted in exact code order (for FindSortedText); one more,
// empty entry follows. gEventClassIdx runs parallel to gEventNames.
extern QStringList gEventNames;
extern QStringList gEventClassIdx;

// Loads both files and sorts the events. A malformed entry ends the loading with a message
// box; what was stored before it stays.
void LoadEventClasses();
void SortEventNames();
