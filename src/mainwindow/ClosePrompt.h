#pragma once

#include <QString>

// The settings of the close question that SQL and procedure windows ask: "close_ask"
// (whether to ask at all) and "default_close" (the answer preselected).
class ClosePrompt {
public:
    // "1" when missing or empty.
    static bool AskOnClose();
    // 1, 2 or 3: "2" and "3" select their option, anything else the first.
    static int PreselectedOption(const QString& stored);
    static int StoredOption();
    // What OK stores: "Don't ask me anymore" writes close_ask "0" and nothing else;
    // otherwise "Save as default" stores the chosen option.
    static void Accept(int option, bool saveAsDefault, bool dontAsk);
};
