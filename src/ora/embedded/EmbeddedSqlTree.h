#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

struct EmbeddedMatchClause;

// The parsed form of one Oracle query or DML statement. Every node keeps where it stands in
// the statement's text, so errors point into what the user wrote.
class EmbeddedSqlTree {
public:
    // An expression's Oracle type as the binder works it out.
    enum class Type { Unknown, Null, Number, Text, Date, Timestamp, Interval, Clob, Blob, Raw, RowId, Boolean };
    // The deepest nesting a statement is read with (parentheses, calls, NOT, signs, queries)
    // and the deepest expression tree translated (long chains of AND, OR or + too): past
    // either the statement fails with ORA-03095 rather than exhausting the stack.
    static constexpr int kMaxDepth = 100;
    static constexpr int kMaxTreeDepth = 1000;

    struct Query;
    struct Expr;
    using ExprPtr = std::shared_ptr<Expr>;
    using QueryPtr = std::shared_ptr<Query>;

    struct Order {
        ExprPtr expr;
        bool desc = false;
        int nulls = 0; // 0 default, 1 first, 2 last
    };

    struct Expr {
        enum class Kind {
            Number, String, Null, Bind, Name, Star, Unary, Binary, Concat, Compare, And, Or, Not,
            Like, In, Between, IsNull, Exists, Case, Function, Subquery, List, Sequence, Literal
        };
        Kind kind = Kind::Null;
        QString text;       // literal, operator, function name, bind name
        QStringList parts;  // a name's parts, as the dictionary holds them
        QVector<bool> quoted;
        int pos = 0, end = 0;
        int chain = 1;      // the operators joined left to right under this one, and itself
        QVector<ExprPtr> args;
        QueryPtr query;     // Subquery, Exists, In with a subquery
        bool negated = false;
        bool distinct = false;
        bool caseOperand = false; // CASE x WHEN ...: args[0] is x
        bool hasElse = false;
        bool over = false;  // analytic: args after `argc` are PARTITION BY
        int argc = 0;
        // A call's arguments in named notation (f(b => 4)): the name of each argument, empty for
        // one given by position.
        QStringList argNames;
        QVector<ExprPtr> partition;
        QVector<Order> overOrder;
        QVector<Order> withinOrder; // LISTAGG ... WITHIN GROUP (ORDER BY ...), KEEP's ORDER BY
        int keep = 0; // KEEP (DENSE_RANK FIRST|LAST ...): 1 first, 2 last
        bool ignoreNulls = false; // FIRST_VALUE, LAST_VALUE, NTH_VALUE, LAG, LEAD ... IGNORE NULLS
        bool fromLast = false;    // NTH_VALUE ... FROM LAST
        // LISTAGG ... ON OVERFLOW TRUNCATE: "c" with the count, "n" without, then the indicator;
        // empty for ON OVERFLOW ERROR, the default.
        QString overflow;
        Type type = Type::Unknown;
        // The Oracle type with its precision, scale or length ("NUMBER(8,2)", "CHAR(3)"),
        // where the binder knows them; empty where it knows only the family.
        QString declared;
        // A Name bound to a column: the binder's scope and the source there that holds it.
        const void* scope = nullptr;
        int source = -1;
        // A Name bound to a select-list alias of its own query (ORDER BY).
        bool aliasRef = false;
        // A sub-query that gives a row of values (UPDATE ... SET (a, b) = (SELECT ...)).
        bool rowValue = false;
        // A column marked (+) in WHERE: its table is outer-joined.
        bool outerJoin = false;
        // Compare against ANY/SOME or ALL of a list or a sub-query.
        QString quantifier;
        // f(x).a.b: the fields of the record a call gives (a PL/SQL collection's element).
        QStringList fields;
        // TREAT(x AS t).m(args): a member function m called on args[0].
        bool method = false;
        // A column of TABLE(collection): the collection's type ("OWNER.TYPE") and what of the
        // element it is (0 the element itself, COLUMN_VALUE; n its n-th attribute).
        QString elementOf;
        int attribute = 0;
        // The SQLite collation the value compares by (objects ordered by their MAP or ORDER method).
        QString collate;
        // t.doc.a[0].b: the JSON path of the steps after the second part, members as written.
        QString jsonPath;
    };

    struct Item {
        ExprPtr expr;
        QString alias;
        bool aliasQuoted = false;
        bool star = false;
        QStringList starOf; // t.* : the qualifier's parts
        QStringList starNames; // the binder's: the columns a star stands for, when known
        int pos = 0, end = 0;
    };

    // PIVOT (aggregates FOR columns IN (values)) or UNPIVOT [INCLUDE | EXCLUDE NULLS]
    // (measures FOR columns IN (column lists)) after a table or a sub-query in FROM.
    struct Pivot {
        bool unpivot = false;
        bool includeNulls = false;
        QVector<ExprPtr> aggregates; // PIVOT's
        QStringList aggregateAliases; // empty where none is given
        QStringList measures;         // UNPIVOT's value columns
        QStringList forColumns;
        // Each IN entry: PIVOT's values and the column's name they give; UNPIVOT's source
        // columns and the values the FOR columns take for them.
        QVector<QVector<ExprPtr>> values;
        QStringList names;
        QVector<QStringList> columns;
        QString inputAlias; // the name of the rows going in
        int pos = 0, end = 0;
    };

    struct From {
        // Collection: TABLE(expression), a row for each element of a collection.
        // JsonTable: JSON_TABLE(collection, ...), the rows and columns of a JSON document.
        enum class Kind { Table, Derived, Join, Collection, JsonTable };
        Kind kind = Kind::Table;
        ExprPtr collection;
        // JSON_TABLE's columns and their declared types in order, and its paths and clauses as
        // the engine's row source reads them.
        QStringList jsonColumns, jsonTypes;
        QString jsonLayout;
        QStringList name;      // [owner,] table
        QVector<bool> quoted;
        QString engine;        // the session's own rows of a temporary table, as the engine names them
        QString alias;
        QueryPtr query;
        QString join;          // INNER, LEFT, RIGHT, FULL, CROSS
        std::shared_ptr<From> left, right;
        ExprPtr on;
        QStringList usingCols;
        bool natural = false; // joined on every column name the two sides share
        bool checkOption = false; // a DML sub-query's WITH CHECK OPTION
        // LATERAL (...), CROSS/OUTER APPLY (...): a sub-query that sees the FROM items before
        // it; the binder gives its columns' names.
        bool lateral = false;
        QStringList lateralColumns;
        QString model; // a MODEL clause's EmbeddedModel::Encode: the view's rows pass through it
        std::shared_ptr<Pivot> pivot; // the binder makes it a sub-query
        std::shared_ptr<EmbeddedMatchClause> match; // MATCH_RECOGNIZE over source, the rows it gives
        int pos = 0, end = 0;
    };
    using FromPtr = std::shared_ptr<From>;

    // A recursive element's SEARCH ... SET and CYCLE ... SET ... TO ... DEFAULT ...
    struct CteSearch {
        bool breadth = false;
        QVector<Order> by;      // each a Name of the element's columns
        QString set;
        QVector<bool> numeric;  // the binder's: which keys are numbers
        int pos = 0;
    };
    struct CteCycle {
        QStringList columns;
        QVector<int> columnPos;
        QString set, mark, noMark; // the marks as their texts
        int pos = 0, markPos = 0;
    };

    struct Cte {
        QString name;
        QStringList columns;
        QueryPtr query;
        std::shared_ptr<CteSearch> search;
        std::shared_ptr<CteCycle> cycle;
    };

    struct Query {
        enum class Kind { Select, SetOp };
        Kind kind = Kind::Select;
        bool distinct = false;
        QVector<Item> items;
        QVector<FromPtr> from;
        ExprPtr where;
        QVector<ExprPtr> groupBy;
        ExprPtr having;
        QString setOp; // UNION, UNION ALL, INTERSECT, MINUS
        QueryPtr left, right;
        QVector<Order> orderBy;
        QVector<Cte> with;
        QStringList functions; // WITH FUNCTION ...: each function's text
        int pos = 0, end = 0;
        int fromPos = -1;
        // Filled by the binder: the type of each column of the result.
        QVector<Type> columnTypes;
        QStringList columnDeclared; // each column's Expr::declared
        // Filled by the binder for a select block: the table column each column of the result
        // selects as it stands, as the catalogue spells it, with the place of its source among
        // the block's FROM tables (joins taken apart left to right); -1 and empty for an
        // expression, a literal, a pseudo-column or a column of an outer query.
        struct ColumnSource {
            int from = -1;
            QString column;
        };
        QVector<ColumnSource> columnSources;
        // A "ROWNUM <= n" limit the binder took out of WHERE.
        qint64 rownumLimit = -1;
        // Filled by the binder from (+) conditions: the order the FROM items join in and,
        // for an outer-joined item, its join condition (null for the others).
        QVector<int> joinOrder;
        QVector<ExprPtr> outerOn;
        // OFFSET n ROWS / FETCH FIRST n [PERCENT] ROWS ONLY|WITH TIES.
        ExprPtr offset, fetch;
        bool fetchPercent = false, withTies = false;
        // Aggregates of aggregates (MAX(COUNT(*)) with GROUP BY): one row over the groups.
        bool nestedAggregates = false;
        // ROLLUP, CUBE, GROUPING SETS: each set's expressions as places in groupBy.
        QVector<QVector<int>> groupingSets;
        // START WITH ... CONNECT BY [NOCYCLE] ...
        ExprPtr startWith, connectBy;
        bool noCycle = false;
        bool orderSiblings = false;
    };

    struct Statement {
        // The block the parser made the nodes in; first, so that it goes after them.
        std::shared_ptr<void> nodes;
        enum class Kind { Query, Insert, Update, Delete };
        Kind kind = Kind::Query;
        QueryPtr query;            // the query, or INSERT ... SELECT
        FromPtr table;             // DML's target
        QStringList columns;       // INSERT's column list
        QVector<int> columnPos;
        QVector<ExprPtr> values;   // INSERT ... VALUES
        QVector<QPair<QStringList, ExprPtr>> sets; // UPDATE's SET: column(s), value
        ExprPtr where;
        QVector<ExprPtr> returning;
        QStringList into;          // RETURNING ... INTO the binds
        bool forUpdate = false;
        // Written through a join view: WHERE is a sub-query over the view, which sees nothing of
        // the target table but the ROWID it gives, and an UPDATE reads its values FROM the
        // view's row of each row written (every name of it written with the view's alias).
        bool joinView = false;
        FromPtr from;
        // Filled by the binder: the declared type of the column each value is written to
        // (INSERT's values or select list, UPDATE's single-column sets); empty where unknown.
        QStringList writtenTypes;
        // INSERT's: the place in the table of the column each value is written to; empty
        // where the table is not known.
        QVector<int> writtenPositions;
        // UPDATE's "SET c = DEFAULT": the engine's expression for each such column's default
        // ("NULL" without one), by the place of the set; empty for the other sets.
        QStringList writtenDefaults;
    };

    static QString TypeName(Type t);
    // Whether values of the two types meet without ORA-00932 in a set operator or CASE.
    static bool SameFamily(Type a, Type b);
};
