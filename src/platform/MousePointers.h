#pragma once

#include <QCursor>

// The grids' MousePointer codes (0 the default pointer, 1 arrow, 2 cross, 3 I-beam, 5 and 15
// size all, 6 to 9 sizing, 10 up arrow, 11 hourglass, 12 no drop, 13 arrow and hourglass,
// 14 arrow and question mark, 99 the control's own pointer) as Qt's pointers.
namespace MousePointers {
// 99, the grid's own pointer, reads as the pointing hand.
Qt::CursorShape Shape(int code);
// 32 by 32 hand pointer, hot spot 17 from the left and 3 from the top.
QCursor Hand();
} // namespace MousePointers
