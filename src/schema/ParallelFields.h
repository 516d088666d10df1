#pragma once

#include "schema/LoadedField.h"

// The Options page's Parallel box and its degree (DEFAULT or a value), as the table and index
// editors' forms hold them, and the rules that keep the four consistent while the user clicks.
class ParallelFields {
public:
    LoadedField chkParallel, optPallDefault, optPallValue, txtPallValue;

    // Ticked: the degree controls open; unticked: the degree is DEFAULT and they close.
    void ClickParallel(bool checked);
    void ChooseDefault();
    void ChooseValue();
    // A degree typed: a value selects Value; emptying it changes nothing else.
    void TypeDegree(const QString& text);
};
