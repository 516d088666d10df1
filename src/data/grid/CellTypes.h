#pragma once

// What the result grid does with a column by the type code of its field.
class CellTypes {
public:
    // Text can be typed into the cell: all but cursors, objects, REFs, LOBs, BFILEs,
    // collections and records.
    static bool CanEditText(int typeCode);
    // TIMESTAMP, TIMESTAMP WITH [LOCAL] TIME ZONE and the two intervals: written as typed
    // values and read back.
    static bool IsDateTime(int typeCode);
    // LOB and object cells carry the cell button in the grid.
    static bool HasCellButton(int typeCode);
    static bool IsLob(int typeCode);
    static bool IsObject(int typeCode);
    // The record view's own editor stays closed on these fields.
    static bool RecordViewRefusesTyping(int typeCode);
    // The record view's "..." does nothing on these fields.
    static bool RecordViewIgnoresMore(int typeCode);
};
