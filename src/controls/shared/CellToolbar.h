#pragma once

class KeyedToolbar;

// The buttons a grid's cell toolbar offers for a value: "lob" for CLOB and BLOB values
// (items "open", "openwith", "saveAs", "update", "sep", "setNull", "setEmpty") and
// "object" for every other type (items "edit" and "setNull").
class CellToolbar {
public:
    // Style of a button: plain, or with a drop-down arrow opening its menu.
    static constexpr int kPlain = 0;
    static constexpr int kDropDown = 5;

    // Shows the button for the type code, with the items an editable cell adds, sizes the
    // toolbar to the shown button and disables it when locked. A toolbar without one of the
    // keyed buttons or items gets a message and keeps what was set before.
    static void SetCellToolbar(KeyedToolbar* toolbar, int typeCode, bool editable, bool locked);
    // kPlain or kDropDown, as SetCellToolbar left the button.
    static int ButtonStyle(const KeyedToolbar* toolbar, const char* key);
};
