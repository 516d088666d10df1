#pragma once

#include <QString>
#include <QVector>

#include <optional>

// A PL/SQL block whose array binds (AddTable) reach the server through scalar binds, as an
// ODBC driver binds no PL/SQL tables: the block declares a table of the formal parameter's
// own type, fills it from the input elements, runs the block as written with the table in
// the array's place, and hands the elements out. Tables count from 1, arrays from 0.
class OdbcArrayBlock {
public:
    struct CallSite {
        QString name;     // the called unit as written, "DBMS_OUTPUT.GET_LINES"
        int position = 0; // of the argument, from 1
        QString argument; // the formal's name in named notation, else empty
    };
    // The call of which the placeholder at that offset is a whole argument.
    static std::optional<CallSite> Locate(const QString& block, int placeholder);

    struct Table {
        QString bind;        // the array bind's name
        QString type;        // the formal's type, "SYS"."DBMS_OUTPUT"."CHARARR"
        bool indexed = true; // an index-by table: no constructor
        int inputs = 0;      // elements that go in
        int outputs = 0;     // elements that come out
    };
    static QString Compose(const QString& block, const QVector<Table>& tables);
    // The scalar bind of an element, both from 0.
    static QString ScalarName(int table, int element);
};
