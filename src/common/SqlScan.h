#pragma once

#include <QString>

// Scanning of SQL and PL/SQL text. Positions count from 1; 0 means "not found" or "in front
// of the first character". A caret position is the number of characters in front of the
// caret, so it addresses the character just before it. A line feed ends a line; a carriage
// return in front of it is an ordinary blank.

// First position at or after start where word (case ignored) stands outside string
// literals, quoted names and comments ("--", "/* */", and REM / REMARK as the first word of a
// line); 0 when there is none.
int InStrOutsideComments(int start, const QString& text, const QString& word);

// The next run of non-blanks from start; end receives the position of the blank behind it
// (the text's length + 1 at the end). Pass end as the next start to read word by word.
QString GetNextWord(const QString& text, int start, int& end);

// The word at the caret, or the one in front of blanks behind it; commas become blanks.
// A caret outside the text shows a message and gives the empty text.
QString GetWordAt(const QString& text, int position);

// The part of the word up to and including the character at position.
QString GetWordBefore(const QString& text, int position);

// The run of lines between blank lines around position: its lines, its last line feed and
// the one character behind that. start and start2 receive the position in front of the
// block (0 at the start of the text), end the position of the block's last line feed (or the
// text's length).
QString GetBlockAtCursor(const QString& text, int position, int& start, int& start2, int& end);
