#pragma once

// How the object attributes window lays out one structured value: which grid, which columns
// take typing and what its toolbar offers, from the value's type code, its collection's
// element type and whether the opener's row is being edited.
class ObjectGridLayout {
public:
    enum Layout {
        None = 0,
        Attributes = 1,     // an object or the object behind a REF: Name and Value
        PlainElements = 2,  // a collection of scalars or collections: one Value column
        ObjectElements = 3, // a collection of objects or REFs: one column per attribute
    };
    static Layout Choose(int objType, int elementType);

    // The Value column of an attribute grid, or of a collection of plain elements.
    static bool ValueColumnLocked(int objType, int elementType, bool editable);
    // An attribute column of a collection of objects: LOBs, files, REFs and collections are
    // never typed into.
    static bool ElementAttributeLocked(int attributeType, bool editable);

    struct Toolbar {
        bool visible = false;
        bool enabled = false;
        bool deleteEnabled = false;
    };
    static Toolbar ToolbarFor(int objType, int elementType, bool editable);
};
