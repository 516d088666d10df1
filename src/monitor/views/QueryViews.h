#pragma once

class frmPerfMain;
class ucASH;
class ucFileIO;
class ucOthers;
class ucSessPerf;
class ucTopSQL;

// Installs the views that query the server on the user's command: Current Session, Session
// History, Top SQL, Datafile and Others, each under its tab of the main window.
struct QueryViews {
    ucTopSQL* topSql = nullptr;
    ucFileIO* fileIo = nullptr;
    ucOthers* others = nullptr;
    ucSessPerf* sessions = nullptr;
    ucASH* history = nullptr;
};
QueryViews RegisterQueryViews(frmPerfMain& window);
