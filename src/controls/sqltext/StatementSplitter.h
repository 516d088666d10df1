#pragma once

#include "controls/sqltext/StatementEntry.h"

#include <QString>
#include <QStringView>
#include <QVector>

class StatementList;

// Statements are separated by empty lines only (a line of blanks and tabs counts as empty);
// semicolons, "/" lines and PL/SQL structure play no part.

// The statements of text. selected receives the 1-based number of the entry whose range
// holds the 1-based caret, 0 when none does.
QVector<StatementEntry> SplitStatements(const QString& text, qint32 caret, qint32* selected = nullptr);

// Replaces the entries of list by the statements of text and selects the one holding caret.
void LoadStatementList(const QString& text, StatementList& list, qint32 caret);

// The tokens of text with blank runs read as one space, stopping after the token that takes
// the joined text past 300 characters.
QString GetStatementPreview(QStringView text);

// Every line break (CR LF or lone LF) becomes one blank.
QString FlattenLineBreaks(const QString& text);
