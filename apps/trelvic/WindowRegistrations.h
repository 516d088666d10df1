#pragma once

class QWidget;

// The one place where the program connects the window folders to the main window: the
// factories of every window kind and the logon window.
void RegisterWindowKinds();
// Creates the one logon window, owned by the frame; it registers itself as the logon host.
void CreateLogonWindow(QWidget* frame);
