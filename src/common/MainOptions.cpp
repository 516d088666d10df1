#include "common/MainOptions.h"

bool gLoadLastFiles = false;
int gLogUnicode = 0;
QString gGridFontName;
int gGridFontSize = 0;
bool gObjectMultiRow = false;
int gWriteLog = 0;
QString gDefaultTNS;
bool gShowFullPath = false;
bool gRowHighlight = false;
qint64 gRowHighlightColor = 205 + 256 * 215 + 65536 * 231;
bool gClearRedoAfterSave = false;
QString gLobTempFolder;
