#pragma once

// Type codes, parameter directions and option flags, with the values the client library of
// the original platform gives them: stored settings and callers compare against the numbers.
namespace OraType {
enum : int {
    Varchar2 = 1,
    Number = 2,
    SignedInteger = 3,
    Float = 4,
    NullTerminated = 5,
    Varnum = 6,
    Decimal = 7,
    Long = 8,
    Varchar = 9,
    RowId = 11,
    Date = 12,
    VarRaw = 15,
    Raw = 23,
    LongRaw = 24,
    UnsignedInteger = 68,
    LongVarchar = 94,
    LongVarRaw = 95,
    Char = 96,
    CharZ = 97,
    Cursor = 102,
    MlsLabel = 106,
    Object = 108,
    Ref = 110,
    Clob = 112,
    Blob = 113,
    BFile = 114,
    CFile = 115,
    Collection = 122,
    TimeStamp = 187,
    TimeStampTZ = 188,
    IntervalYM = 189,
    IntervalDS = 190,
    TimeStampLTZ = 232,
    Varray = 247,
    Table = 248,
    Record = 250,
    PlsTable = 251,
    RawAlias = 2000,
};
// The numeric set that grids sort as numbers.
bool IsNumeric(int code);
// TIMESTAMP, TIMESTAMP WITH [LOCAL] TIME ZONE and the two INTERVAL kinds.
bool IsDateTime(int code);
} // namespace OraType

namespace OraParamDir {
enum : int { Input = 1, Output = 2, InputOutput = 3 };
}

// Options of CreateDynaset.
namespace OraDyn {
enum : int {
    Default = 0,
    NoBlankStrip = 2, // keep trailing blanks of character values
    ReadOnly = 4,
    NoCache = 8, // forward-only: rows already passed are not kept
};
}

// Options of CreateSql.
namespace OraSqlOpt {
enum : int {
    Default = 0,
    FailOnError = 2, // an execution error raises instead of only setting the error text
    NonBlocking = 4,
};
}

// NonBlockingState answers.
namespace OraSqlState {
enum : int { Success = 0, StillExecuting = -3123 };
}
