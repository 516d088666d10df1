#pragma once

#include <QString>

// Shapes a hover tip: at most 30 lines of at most 80 characters (longer ones cut to 77 and
// "..."), each followed by CR LF, "..." after the 30th, and a CR LF in front; the title is
// padded with blanks to the longest line kept. Nothing happens when both are empty.
void FormatToolTipText(QString& title, QString& text);
