#include "data/grid/ObjectGridLayout.h"

#include "ora/core/OraTypes.h"

namespace {
bool IsCollection(int t) { return t == OraType::Varray || t == OraType::Table; }
bool IsObjectLike(int t) { return t == OraType::Object || t == OraType::Ref; }
} // namespace

ObjectGridLayout::Layout ObjectGridLayout::Choose(int objType, int elementType)
{
    if (IsObjectLike(objType))
        return Attributes;
    if (IsCollection(objType))
        return IsObjectLike(elementType) ? ObjectElements : PlainElements;
    return None;
}

bool ObjectGridLayout::ValueColumnLocked(int objType, int elementType, bool editable)
{
    if (!editable)
        return true;
    // a nested table's plain elements are added, deleted and trimmed, not retyped
    return IsCollection(objType) && (objType == OraType::Table || elementType == OraType::Collection);
}

bool ObjectGridLayout::ElementAttributeLocked(int t, bool editable)
{
    switch (t) {
    case OraType::Table:
    case OraType::Ref:
    case OraType::Blob:
    case OraType::Clob:
    case OraType::BFile:
    case OraType::CFile:
    case OraType::Varray:
        return true;
    default:
        return !editable;
    }
}

ObjectGridLayout::Toolbar ObjectGridLayout::ToolbarFor(int objType, int elementType, bool editable)
{
    Toolbar t;
    if (!IsCollection(objType))
        return t;
    t.enabled = editable;
    t.deleteEnabled = objType == OraType::Table;
    t.visible = editable && elementType != OraType::Collection;
    return t;
}
