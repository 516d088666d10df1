#include "schema/IndexKindRules.h"

void IndexKindRules::SelectGlobal(State& s)
{
    // Global's own handling empties the page
    s.choice = Choice::Global;
    s.reset = true;
    s.loadLocal = false;
}

void IndexKindRules::SelectLocal(State& s)
{
    s.choice = Choice::Local;
    s.loadLocal = true;
}

void IndexKindRules::ClearBitmap(State& s)
{
    if (s.bitmap) {
        s.bitmap = false;
        ClickBitmap(s, false);
    }
}

void IndexKindRules::Update(State& s)
{
    if (!s.tableSelected)
        return;
    s.warning = !s.partitioned && s.bitmap;
    if (s.bitmap && s.partitioned) {
        s.warning = false;
        s.localEnabled = true;
        s.globalEnabled = false;
        SelectLocal(s);
    } else if (!s.bitmap) {
        s.globalEnabled = true;
        s.localEnabled = s.partitioned;
    }
}

void IndexKindRules::ChooseTable(State& s, bool selected, bool partitioned)
{
    s.tableSelected = selected;
    s.partitioned = selected && partitioned;
    SelectGlobal(s);
    if (s.unique) {
        s.unique = false;
        ClickUnique(s, false);
    }
    ClearBitmap(s);
    if (s.reverse) {
        s.reverse = false;
        ClickReverse(s, false);
    }
    Update(s);
}

void IndexKindRules::ClickBitmap(State& s, bool ticked)
{
    s.bitmap = ticked;
    s.reset = true;
    s.loadLocal = false;
    Update(s);
    if (ticked) {
        if (s.reverse) {
            s.reverse = false;
            ClickReverse(s, false);
        }
        if (s.unique) {
            s.unique = false;
            ClickUnique(s, false);
        }
    } else {
        SelectGlobal(s);
    }
    if (s.choice == Choice::Local)
        s.loadLocal = true;
}

// Unique and Reverse take the same path: ticked, they end a bitmap design.
void IndexKindRules::ClickBesideBitmap(State& s, bool& box, bool ticked)
{
    box = ticked;
    if (ticked) {
        if (s.bitmap)
            SelectGlobal(s);
        ClearBitmap(s);
    }
    Update(s);
}

void IndexKindRules::ClickUnique(State& s, bool ticked)
{
    ClickBesideBitmap(s, s.unique, ticked);
}

void IndexKindRules::ClickReverse(State& s, bool ticked)
{
    ClickBesideBitmap(s, s.reverse, ticked);
}
