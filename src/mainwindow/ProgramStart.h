#pragma once

#include <functional>

class MDIForm1;
class frmSplash;

// The program's start-up routine from the command line to the first logon: debug mode
// and its log header, the one-time conversions of stored data, the multithreading
// option, the splash window, the main window's load and StartMDI.
class ProgramStart {
public:
    // conversions runs the one-time conversions (script index, saved connections).
    // Returns false when a step failed ("Error: Main(): " is logged).
    static bool Run(MDIForm1& form, frmSplash* splash, const std::function<void()>& conversions = {});
};
