#pragma once

// The Create Index dialog's kind-of-index and partitioning rule, apart from the widgets:
// Unique, Bitmap and Reverse, the chosen table's PARTITIONED flag, the bitmap warning and
// the Global and Local choices. Each event runs the chain of handlers a click would, box
// changes made on the way included; the dialog then empties the partition page when reset
// is set, or fills it from the table's partitions when loadLocal is.
class IndexKindRules {
public:
    enum class Choice { None, Global, Local };
    struct State {
        bool tableSelected = false, partitioned = false;
        bool unique = false, bitmap = false, reverse = false;
        bool warning = false;
        bool globalEnabled = true, localEnabled = true;
        Choice choice = Choice::None;
        // What the page has to do after the event; the dialog clears both.
        bool reset = false, loadLocal = false;
    };

    // A table chosen (selected: an entry of the list, with its flag).
    static void ChooseTable(State& s, bool selected, bool partitioned);
    static void ClickBitmap(State& s, bool ticked);
    static void ClickUnique(State& s, bool ticked);
    static void ClickReverse(State& s, bool ticked);
    // The rule itself (UpdatePartitionOptions).
    static void Update(State& s);

private:
    static void SelectGlobal(State& s);
    static void SelectLocal(State& s);
    static void ClearBitmap(State& s);
    static void ClickBesideBitmap(State& s, bool& box, bool ticked);
};
