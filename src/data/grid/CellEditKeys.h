#pragma once

// The keys of the result grid's in-cell editor: which of them end the edit and where the
// current cell goes once the value was written.
class CellEditKeys {
public:
    enum class Action {
        None,   // the editor handles the key itself
        Move,   // write the value, then go to row / col
        Settle, // Enter: write the value and stay
        Cancel, // Esc: the old text back, nothing written
    };
    struct Outcome {
        Action action = Action::None;
        int row = 0;
        int col = 0;
    };

    // caret and length in characters; rows and cols count the header row and column.
    static Outcome Decide(int keyCode, int caret, int length, int row, int col, int rows, int cols);
};
