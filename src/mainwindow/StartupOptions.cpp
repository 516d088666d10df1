#include "mainwindow/StartupOptions.h"

#include "controls/editor/EditorOptions.h"

#include "common/MainOptions.h"
#include "common/ProgramState.h"
#include "common/modProperties.h"

#include <QtMath>

#include <cmath>
#include <limits>

namespace {
bool ToNumber(const QString& text, double& out)
{
    bool ok = false;
    out = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(out);
}

QString Prop(const char* key, const QString& def) { return GetOrSaveProp(QString::fromLatin1(key), def); }

QString Rgb(int r, int g, int b) { return QString::number(r + 256 * g + 65536 * b); }
} // namespace

bool StartupOptions::IsOne(const QString& text) { return text == QLatin1String("1"); }

void StartupOptions::ReadBoolean(const QString& text, bool& value)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        value = true;
        return;
    }
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
        value = false;
        return;
    }
    double n = 0;
    if (ToNumber(t, n))
        value = n != 0;
}

void StartupOptions::ReadInteger(const QString& text, int& value)
{
    double n = 0;
    if (!ToNumber(text, n))
        return;
    const double r = std::nearbyint(n); // the default rounding mode takes a half to the even neighbour
    if (r < double(std::numeric_limits<int>::min()) || r > double(std::numeric_limits<int>::max()))
        return;
    value = int(r);
}

void StartupOptions::ReadAutoCommit() { gAutoCommit = IsOne(Prop("autocommit", QStringLiteral("0"))); }

void StartupOptions::ReadLoadLastFiles() { gLoadLastFiles = IsOne(Prop("LoadLastFiles", QStringLiteral("1"))); }

void StartupOptions::ReadDisplayOptions()
{
    ReadInteger(Prop("LogUnicode", QStringLiteral("0")), gLogUnicode);
    gGridFontName = Prop("GridFontName", QString());
    ReadInteger(Prop("GridFontSize", QString()), gGridFontSize);
    // "RowColor", "RowColorEnabled", "TitleHighlight" and "TitleHighlightColor" are read by
    // the result grids' own option loader; the main window reads the rest in table order.
    ReadBoolean(Prop("ObjectMultiRow", QStringLiteral("1")), gObjectMultiRow);
    ReadInteger(Prop("writelog", QStringLiteral("0")), gWriteLog);
    gDefaultTNS = Prop("DefaultTNS", QString()).trimmed();
    ReadBoolean(Prop("ShowFullPath", QStringLiteral("True")), gShowFullPath);
    // The editor reads these two with the same rule at every caret move.
    gRowHighlight = EditorOptions::ReadRowHighlight(Prop("RowHighlight", QStringLiteral("1")));
    gRowHighlightColor = EditorOptions::ReadRowHighlightColor(Prop("RowHighlightColor", Rgb(205, 215, 231)));
    gClearRedoAfterSave = IsOne(Prop("ClearRedoAfterSave", QStringLiteral("0")));
}
