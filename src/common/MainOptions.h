#pragma once

#include <QString>
#include <QtGlobal>

// Options and state that the main window's load step reads into program-wide variables
// for the other windows. Colours are packed R + 256 G + 65536 B.
extern bool gLoadLastFiles;       // "LoadLastFiles"
extern int gLogUnicode;           // "LogUnicode"
extern QString gGridFontName;     // "GridFontName"
extern int gGridFontSize;         // "GridFontSize", 0 keeps the grids' own size
extern bool gObjectMultiRow;      // "ObjectMultiRow"
extern int gWriteLog;             // "writelog"
extern QString gDefaultTNS;      // "DefaultTNS", blanks trimmed; also set by each alias resolution
extern bool gShowFullPath;        // "ShowFullPath"
extern bool gRowHighlight;        // "RowHighlight"
extern qint64 gRowHighlightColor; // "RowHighlightColor"
extern bool gClearRedoAfterSave;  // "ClearRedoAfterSave"
extern QString gLobTempFolder;    // program folder + "\lobtemp"
