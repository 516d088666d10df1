#pragma once

#include <QString>
#include <QStringView>

// Lays SQL text out on lines. Only blanks and line breaks change: every token keeps its
// place and letter case, and literals, quoted names and comments are copied as they stand,
// line breaks inside them included. Output line breaks are CR LF.

// Formats a SELECT, INSERT, UPDATE or DELETE; any other text comes back unchanged.
QString FormatSQL(const QString& text);

// Formats the tokens whose 1-based start positions lie from `from` to `to`. Every line the
// call starts begins with indent; the first line has no indent of its own.
QString FormatSQLText(const QString& text, qint32 from, qint32 to, const QString& indent);

// True when the last character that is not a space is a line feed, or the text holds only
// spaces (or nothing).
bool EndsWithNewLine(QStringView text);

// Drops a last line that holds only spaces, with the line break before it.
QString TrimTrailingNewLine(const QString& text);

// As many blanks as there are characters after the last occurrence of find; empty when
// find does not occur.
QString GetIndentAfter(QStringView text, QStringView find);
