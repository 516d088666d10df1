#pragma once

#include <QString>

class QueryModel;

// The text of a query file (".qbr", ".mbr"): the five clause grids, the table boxes and
// the links, and the pressed state of the "bind" and "master" buttons. Lines end in CR LF,
// fields are TAB-separated.
class QueryFile {
public:
    // The file text of the model. A TAB, CR or LF inside a text is written as a blank, since
    // the format has no escape.
    static QString Write(const QueryModel& model, bool bindPressed, bool masterPressed);

    struct Result {
        bool ok = false;
        bool bindPressed = false;
        bool masterPressed = false;
        int line = 0;  // the line of the fault, from 1
        QString error; // "Line 7: ..." when not ok
    };
    // Reads text into into, which should be a new model. Checks headers, numbers and field
    // counts, box indexes (1 to 9,999, each once), aliases (plain, each once) and that links
    // name boxes and columns that were read. On failure into holds a part of the file and must be dropped.
    static Result Read(const QString& text, QueryModel& into);
};
