#pragma once

#include <QString>

#include <functional>

class MDIForm1;
class frmSplash;

// The program's start-up routine from the command line to the first logon: debug mode
// and its log header, the one-time conversions of stored data, the multithreading
// option, the splash window, the main window's load and StartMDI.
class ProgramStart {
public:
    // conversions runs the one-time conversions (script index, saved connections);
    // afterLoad runs once the main window has read the options, before StartMDI (the logon
    // window is made there, so that its alias list follows "DefaultTNS").
    // Returns false when a step failed ("Error: Main(): " is logged, the text in failure).
    static bool Run(MDIForm1& form, frmSplash* splash, const std::function<void()>& conversions = {},
                    const std::function<void()>& afterLoad = {}, QString* failure = nullptr);
    // Run, then the event loop. A failure before the main window shows ends the program:
    // its message is shown and 1 returned, the loop never entered.
    static int Exec(MDIForm1& form, frmSplash* splash, const std::function<void()>& conversions,
                    const std::function<void()>& afterLoad, const std::function<int()>& eventLoop);
};
