#pragma once

#include "ora/embedded/EmbeddedLexer.h"

#include <QString>
#include <QVector>

#include <functional>

// Data types as the server reads them in a column definition or a CAST. SQLite takes any
// name with any numbers after it; the server takes its own types within their limits.
class EmbeddedDataType {
public:
    // Whether a name that is not a built-in type ("T", "OWNER.T") names a type of the schema.
    using UserType = std::function<bool(const QString& name)>;
    // Reads the type at t[at] and moves at past it. Raises ORA-00902 for a name that is no
    // type, ORA-00906 for a length the type needs, ORA-01723 for a zero length, ORA-00910 for
    // one past the type's most, ORA-01727/01728 for a precision or scale out of range.
    static void Read(const QVector<EmbeddedLexer::Token>& t, int& at, int end, const UserType& userType);
    // The type of a CAST, as written; the statement's position where it starts.
    static void CheckCast(const QString& type, int position);
    // Whether a word (in capitals) starts one of the built-in types.
    static bool IsTypeWord(const QString& word);
    // The column definitions of CREATE TABLE (...) and of ALTER TABLE ... ADD|MODIFY: each
    // type as the server takes it, each column named once (ORA-00957), a table with columns
    // (ORA-00906, ORA-00904) and a name that is one (ORA-00903). Other statements pass unread.
    static void CheckTable(const QString& ddl, const UserType& userType);
};
