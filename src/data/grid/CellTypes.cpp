#include "data/grid/CellTypes.h"

#include "ora/core/OraTypes.h"

bool CellTypes::CanEditText(int t)
{
    switch (t) {
    case OraType::Cursor:
    case OraType::Object:
    case OraType::Ref:
    case OraType::Clob:
    case OraType::Blob:
    case OraType::BFile:
    case OraType::Varray:
    case OraType::Table:
    case OraType::Record:
    case OraType::PlsTable:
        return false;
    default:
        return true;
    }
}

bool CellTypes::IsDateTime(int t) { return OraType::IsDateTime(t); }

bool CellTypes::IsLob(int t) { return t == OraType::Clob || t == OraType::Blob; }

bool CellTypes::IsObject(int t)
{
    return t == OraType::Object || t == OraType::Ref || t == OraType::Varray || t == OraType::Table;
}

bool CellTypes::HasCellButton(int t) { return IsLob(t) || IsObject(t); }

bool CellTypes::RecordViewRefusesTyping(int t)
{
    return IsLob(t) || IsObject(t) || t == OraType::BFile || t == OraType::CFile;
}

bool CellTypes::RecordViewIgnoresMore(int t)
{
    return t == OraType::Cursor || t == OraType::BFile || t == OraType::CFile || t == OraType::Record
           || t == OraType::PlsTable;
}
