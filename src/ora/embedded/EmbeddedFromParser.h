#pragma once

#include "ora/embedded/EmbeddedSqlParser.h"

// The parser's reading of a FROM clause: its tables and sub-queries, joins, PIVOT and UNPIVOT.
class EmbeddedFromParser : private EmbeddedParserNames {
public:
    explicit EmbeddedFromParser(EmbeddedSqlParser& p) : parser(p) {}

    EmbeddedSqlTree::FromPtr FromItem();
    // A table, view or sub-query with its alias; dmlTarget: the target of INSERT, UPDATE,
    // DELETE or MERGE.
    EmbeddedSqlTree::FromPtr TableRef(bool dmlTarget);
    std::shared_ptr<EmbeddedSqlTree::Pivot> PivotClause();

private:
    EmbeddedSqlParser& parser;
};
