#pragma once

#include "ora/embedded/plsql/PlsqlErrors.h"
#include "ora/embedded/plsql/PlsqlValue.h"

#include <QByteArray>
#include <QHash>

#include <deque>
#include <functional>
#include <optional>

struct sqlite3_value;

// The results of the stored functions a writing statement calls, made ahead of it. A function
// with PRAGMA AUTONOMOUS_TRANSACTION cannot set its caller's work aside while a statement is
// writing, so such a statement has its calls made first by a query over the same rows
// (Record), and then takes each call's result as it writes (Replay) instead of making it
// again. Only the calls the statement itself makes count: each table belongs to one depth of
// statements being stepped, so a statement a function runs meanwhile keeps its own.
class PlsqlCallMemo {
public:
    void Record(int depth);
    void Replay(int depth);
    void End(int depth);

    // A call of tvk_plsql made while statements are stepped depth deep (argv: owner, name,
    // arguments). Recording, the call is made and its result kept; replaying, the result kept
    // for the same function and arguments is given, in the order they were made (and the call
    // made when none is kept). A NO_DATA_FOUND it let out is kept as well.
    PlsqlValue Call(int depth, int argc, sqlite3_value** argv, const std::function<PlsqlValue()>& call);

private:
    struct Kept {
        PlsqlValue value;
        std::optional<PlsqlException> noData;
    };
    struct Table {
        bool replay = false;
        QHash<QByteArray, std::deque<Kept>> results;
    };
    QHash<int, Table> m_tables;
};
