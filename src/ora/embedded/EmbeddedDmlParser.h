#pragma once

#include "ora/embedded/EmbeddedSqlParser.h"

// The parser's reading of MERGE and of INSERT ALL | FIRST.
class EmbeddedDmlParser : private EmbeddedParserNames {
public:
    explicit EmbeddedDmlParser(EmbeddedSqlParser& p) : parser(p) {}

    // MERGE INTO ... USING ... ON ... WHEN [NOT] MATCHED ...: its steps as Oracle SQL, its parts kept in the parser.
    QStringList Merge();
    // INSERT ALL | FIRST ... as its parts.
    using MultiInsert = EmbeddedSqlParser::MultiInsert;
    MultiInsert MultiInsertParts();

private:
    EmbeddedSqlParser& parser;
};
