#pragma once

#include <QString>

class frmPerfMain;

// The main window's runner for the session counters: the statement on the worker into
// gPerfDynaset (flag 0) or executed (flag 1); "" or the server's text. Without a main
// window the text says so.
QString GetMainRecordSet(const QString& sql, int flag);
// The window GetMainRecordSet runs on; set by the window while it lives.
void SetMainRecordSetWindow(frmPerfMain* window);
