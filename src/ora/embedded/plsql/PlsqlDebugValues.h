#pragma once

#include "ora/embedded/plsql/PlsqlScalars.h"
#include "ora/embedded/plsql/PlsqlType.h"
#include "ora/embedded/plsql/PlsqlValue.h"

#include <QSet>
#include <QString>
#include <QVector>

class PlsqlUnit;
struct PlsqlRoutine;

// What DBMS_DEBUG reads and writes of a stopped program: the names of a frame's known with
// their types (parameters, variables and constants of every block, loop indexes), those of a
// package instance, the lines of a unit that are line events (a statement, an initial value,
// an ELSIF or WHEN tested on a line of its own, a body's END: where a breakpoint may go),
// the indexes of a collection, and
// GET_VALUE's text of a variable, a record's field or a collection's element, and SET_VALUE's
// assignment, with the package's status codes.
class PlsqlDebugValues {
public:
    struct Slot {
        QString name; // Oracle's name, in capitals unless quoted
        PlsqlTypePtr type;
        int slot = -1;
        bool constant = false;
    };
    // DBMS_DEBUG's codes these give.
    enum Status {
        Success = 0, NoSuchObject = 3, UnknownType = 4, IllegalValue = 5, IllegalNull = 6, ValueMalformed = 7,
        IndexedTable = 18, IllegalIndex = 19, NullValue = 32, NullCollection = 40
    };

    static QVector<Slot> RoutineSlots(const PlsqlRoutine& routine);
    // A package instance's variables: all of them, or those its header or its body declares.
    enum class PackagePart { Whole, Header, Body };
    static QVector<Slot> PackageSlots(const PlsqlUnit& unit, PackagePart part = PackagePart::Whole);
    // The lines code runs on; ends: with each body's END, where the debugger stops before it returns.
    static QSet<int> Lines(const PlsqlUnit& unit, bool ends = true);

    // name: a variable, then .FIELD and (index) parts. Returns a Status.
    static int Get(const QString& name, const QVector<Slot>& known, const QVector<PlsqlValue>& vars,
                   const PlsqlScalars::Formats& formats, QString& text);
    // assignment: "name := value;" with a literal value (a number, a quoted text, NULL, TRUE, FALSE).
    static int Set(const QString& assignment, const QVector<Slot>& known, QVector<PlsqlValue>& vars,
                   const PlsqlScalars::Formats& formats);
    // The indexes of the collection a name leads to, in order.
    static int Indexes(const QString& name, const QVector<Slot>& known, const QVector<PlsqlValue>& vars, QVector<qint64>& out);
    // Whether the name is one of the known' (its first part).
    static bool Holds(const QString& name, const QVector<Slot>& known);
};
