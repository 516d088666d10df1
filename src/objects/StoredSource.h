#pragma once

#include "objects/PanelQuery.h"

#include <QString>
#include <QVector>

#include <functional>

// Stored PL/SQL as the dictionary keeps it, turned back into CREATE OR REPLACE text. Shared
// by the stored-object panel and the procedure window.
class StoredSource {
public:
    // One row of the source query: line number, prefix ("Create or Replace " on line 1),
    // the stored text with its own line end.
    struct Row {
        int line = 0;
        QString prefix;
        QString text;
    };

    // The source query of a type word ("PROCEDURE", "FUNCTION", "PACKAGE", "PACKAGE BODY"),
    // binding owner and name itself.
    static PanelQuery SourceQuery(const QString& typeWord, const QString& owner, const QString& name);
    // The trigger's head, WHEN condition and block.
    static PanelQuery TriggerQuery(const QString& owner, const QString& name);

    // Wrapped code: the word right after the unit's name (owner, quotes and all) is
    // "wrapped". Words elsewhere in the line never count.
    static bool IsWrappedSource(const QString& firstLine);
    // The first line with the owner written in front of the name, when it names the unit
    // right after its type word; otherwise as stored.
    static QString QualifyFirstLine(const QString& text, const QString& typeWord, const QString& owner, const QString& name);
    // CR LF, lone LF and lone CR each become one CR LF: no two lines are ever joined.
    static QString NormalizeLineEnds(const QString& text);

    // The text of the rows: kinds 3 to 5 get the wrapped check and the qualified first line;
    // other kinds take the prefix column alone.
    static QString Build(const QVector<Row>& rows, int kind, const QString& owner, const QString& typeWord, const QString& name);
    // "CREATE OR REPLACE TRIGGER " + head, the WHEN clause when there is one, then the block.
    static QString TriggerText(const QString& description, const QString& whenClause, const QString& body);

    // A LONG value read in pieces of 10,240 characters, up to the first shorter piece (an
    // empty one included); piece(offset, length) reads one.
    static QString ReadLongInChunks(const std::function<QString(qint64, qint64)>& piece);

    // The editor's line above each object: "-- PROCEDURE: APP.X", "-- PACKAGE BODY: APP.P".
    static QString HeaderLine(int kind, const QString& tabKey, const QString& owner, const QString& name);
    // The text that stands for wrapped code (spelled as the program always has).
    static QString WrappedMark();
};
