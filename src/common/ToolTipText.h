#pragma once

#include <QString>

// Lays out a multi-line tool tip so it stays readable: at most 30 lines of at most 80
// characters (longer ones end in "..."), the text starting on a fresh line, and the title
// padded with blanks to the width of the longest line.
void FormatToolTipText(QString& title, QString& text);
