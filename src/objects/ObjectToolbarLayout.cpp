/*
 * Lays out the toolbar for one kind and host as a plain list of buttons and decides which of them
 * may be offered. Build puts a common head first, then the open, create and drop buttons, then
 * what the kind and host add. Offered runs that list through NeededOpener, drops commands whose
 * opener DialogOpeners lacks, and tidies the separators. Keys are compared with their case, so
 * "open" and "Open" are different commands. No call changes shared state, so a new kind or host
 * simply needs a new list.
 */
#include "objects/ObjectToolbarLayout.h"

#include "common/DialogOpeners.h"

#include <QStringList>

namespace {
using Button = ObjectToolbarLayout::Button;
using Style = ObjectToolbarLayout::Style;

Button B(const char* key, const char* image, const QString& tip)
{
    return {QString::fromLatin1(key), Style::Button, QString::fromLatin1(image), tip, false};
}
Button Sep(const char* key = "")
{
    return {QString::fromLatin1(key), Style::Separator, QString(), QString(), false};
}

// The rows of the table below stand in kind order, since Build indexes it by kind; a new kind
// needs a row there and a wider range test in Build.
struct KindTips {
    const char* create;
    const char* drop;
};
// The create and drop tooltips, kinds 0 to 12.
const KindTips kTips[13] = {
    {"Create table", "Drop the selected table(s)"},
    {"Create index", "Drop the selected indexes"},
    {"Create view", "Drop the selected view(s)"},
    {"Create procedure", "Drop the selected procedure(s)"},
    {"Create function", "Drop the selected function(s)"},
    {"Create package", "Drop the selected package(s)"},
    {"Create trigger", "Drop the selected triggers"},
    {"Add Constraint", "Drop the selected constraints"},
    {"Create sequence", "Drop the selected sequences"},
    {"Create synonym", "Drop the selected synonyms"},
    {"Create materialized view", "Drop the selected materialized views"},
    {"Create materialized view log", "Drop the selected materialized view logs"},
    {"Create type", "Drop the selected type(s)"},
};

// What PROCEDURE, FUNCTION and PACKAGE call their objects in the tooltips.
QString Plural(int kind)
{
    // Only kinds 3 to 5 get a word, the ones whose tooltips Build puts together from it.
    switch (kind) {
    case 3: return QStringLiteral("procedure(s)");
    case 4: return QStringLiteral("function(s)");
    case 5: return QStringLiteral("package(s)");
    default: return QString();
    }
}
} // namespace

QVector<Button> ObjectToolbarLayout::Build(int kind, const QString& hostKind, bool showDetail)
{
    QVector<Button> out;
    out << B("Refresh", "REFRESH", QStringLiteral("Refresh list")) << B("Filter", "FILTER", QStringLiteral("Filter list"));
    // The "OBJWIN" host gets no "Field" button, so showDetail changes nothing there. The button is
    // built in full because B gives only plain, unpressed ones.
    if (hostKind != QLatin1String("OBJWIN"))
        out << Button{QStringLiteral("Field"), Style::Check, QStringLiteral("FIELD"), QStringLiteral("Show details"), showDetail};
    const bool sqlWin = hostKind == QLatin1String("SQLWIN");
    const bool proWin = hostKind == QLatin1String("PROWIN");
    const bool debWin = hostKind == QLatin1String("DEBWIN");
    if (sqlWin)
        out << Sep() << B("Run", "RUN", QStringLiteral("Execute SQL"))
            << B("CopyScript", "COPYSCRIPT", QStringLiteral("Copy Script to VOR Urezaderu")) << Sep();
    // This test also keeps kTips[kind] below inside its 13 entries. For a kind of -1 in "SQLWIN"
    // the list returned here ends with a separator, which Offered removes.
    if (kind < 0 || kind > 12)
        return out;

    out << B("favadd", "FAVADD", QStringLiteral("Add to Favorite"))
        << B("open", "OPENOBJ", QStringLiteral("Open objects in new windows")) << Sep()
        << B("NewObj", "NEW", QString::fromLatin1(kTips[kind].create))
        << B("DropObj", "DROP", QString::fromLatin1(kTips[kind].drop));

    switch (kind) {
    case 0:
        out << B("Truncate", "TRUNCATE", QStringLiteral("Truncate the selected table(s)")) << Sep()
            << B("Analyze", "ANALYZE", QStringLiteral("Analyze the selected table(s)"))
            << B("AnalyzeAll", "ANALYZEALL", QStringLiteral("Analyze all tables"))
            << B("createsyn", "CREATESYN", QStringLiteral("Create public synonym(s) of the selected table(s)"));
        break;
    case 1:
        out << Sep() << B("Analyze", "ANALYZE", QStringLiteral("Analyze the selected indexes"))
            << B("AnalyzeAll", "ANALYZEALL", QStringLiteral("Analyze all indexes"))
            << B("rebuild", "REBUILD", QStringLiteral("Rebuild the selected indexes"));
        break;
    case 2:
        // This "Open" differs from the "open" button above by case alone: NeededOpener asks for
        // "ShowDescribeObject" for "open" and for nothing here.
        if (proWin)
            out << B("Open", "EDITSQL", QStringLiteral("Edit the selected view(s)"));
        out << Sep("sep01") << B("createsyn", "CREATESYN", QStringLiteral("Create public synonym(s) of the selected view(s)"));
        break;
    case 3:
    case 4:
    case 5: {
        const QString what = Plural(kind);
        if (proWin) {
            if (kind == 5) {
                out << B("Open", "EDITSQL", QStringLiteral("Edit the selected package specification(s)"))
                    << B("OpenBody", "EDITDETAIL", QStringLiteral("Edit the selected package body(s)"))
                    << B("RunS", "RUNS", QStringLiteral("Execute"));
            } else {
                out << B("Open", "EDITSQL", QStringLiteral("Edit the selected ") + what)
                    << B("RunS", "RUNS", kind == 4 ? QStringLiteral("Execute        ") : QStringLiteral("Execute"));
            }
        } else if (debWin) {
            out << Sep() << B("lvCompile", "COMPILE", QStringLiteral("Compile the selected ") + what)
                << B("lvCompileDebug", "COMPILEDEBUG", QStringLiteral("Add debug information to selected ") + what);
        } else {
            // Both arrays are indexed by kind - 3, so kind 3 takes "COMPILEPRO" and kind 5 takes
            // "COMPILEPAC". The case labels hold kind to 3, 4 or 5 here.
            static const char* compile[] = {"COMPILEPRO", "COMPILEFUN", "COMPILEPAC"};
            static const char* all[] = {"COMPILEALLPRO", "COMPILEALLFUN", "COMPILEALLPAC"};
            out << Sep() << B("Compile", compile[kind - 3], QStringLiteral("Compile the selected ") + what)
                << B("CompileInvalid", all[kind - 3], QStringLiteral("Compile invalid ") + what);
        }
        break;
    }
    // Enable and disable are added in every host; the procedure window gets one edit button where
    // the others get the two compile buttons.
    case 6:
        out << Sep();
        if (proWin)
            out << B("Open", "EDITSQL", QStringLiteral("Edit the selected trigger(s)"));
        else
            out << B("Compile", "COMPILETRI", QStringLiteral("Compile the selected triggers"))
                << B("CompileInvalid", "COMPILEALLTRI", QStringLiteral("Compile Invalid triggers"));
        out << B("enabletri", "TRIENABLE", QStringLiteral("Enable the selected triggers"))
            << B("disabletri", "TRIDISABLE", QStringLiteral("Disable the selected triggers"));
        break;
    case 7:
        out << B("enablecon", "ENABLECON", QStringLiteral("Enable the selected constraints"))
            << B("disablecon", "DISABLECON", QStringLiteral("Disable the selected constraints"));
        break;
    case 12:
        if (proWin)
            out << B("Open", "EDITSQL", QStringLiteral("Edit the selected type(s)"))
                << B("OpenBody", "EDITDETAIL", QStringLiteral("Edit the selected type body(s)"));
        else
            out << Sep() << B("Compile", "COMPILEPRO", QStringLiteral("Compile the selected type(s)"))
                << B("CompileInvalid", "COMPILEALLPRO", QStringLiteral("Compile invalid type"));
        break;
    default:
        break; // SEQUENCE, SYNONYM and the materialized kinds end with "DropObj"
    }
    return out;
}

// Kinds 2 to 6 share one opener. The "-" for kind 12 is not empty, so Offered looks it up like any
// opener name, and the button goes unless something is registered under it.
QString ObjectToolbarLayout::CreatorOf(int kind)
{
    switch (kind) {
    case 0: return QStringLiteral("frmCreateTable");
    case 1: return QStringLiteral("frmCreateIndex");
    case 2:
    case 3:
    case 4:
    case 5:
    case 6: return QStringLiteral("CreateProcWin");
    case 7: return QStringLiteral("AddConstraint");
    case 8: return QStringLiteral("frmCreateSequence");
    case 9: return QStringLiteral("frmCreateSynonym");
    case 10: return QStringLiteral("AddMView");
    case 11: return QStringLiteral("AddMViewLog");
    default: return QStringLiteral("-"); // TYPE: only the procedure window creates types
    }
}

// An empty result makes Offered keep the button without asking DialogOpeners, so a new command
// that needs a dialog must be added here or it will show even where the dialog is absent.
QString ObjectToolbarLayout::NeededOpener(const QString& key, int kind, const QString& hostKind)
{
    // One opener serves this whole batch, not just the drops, so without "ShowDropObjects" all of
    // these commands go.
    static const QStringList batch = {QStringLiteral("DropObj"),   QStringLiteral("DropBody"),   QStringLiteral("Truncate"),
                                      QStringLiteral("Analyze"),   QStringLiteral("AnalyzeAll"), QStringLiteral("createsyn"),
                                      QStringLiteral("rebuild"),   QStringLiteral("Compile"),    QStringLiteral("CompileInvalid"),
                                      QStringLiteral("enablecon"), QStringLiteral("disablecon"), QStringLiteral("enabletri"),
                                      QStringLiteral("disabletri")};
    if (key == QLatin1String("open"))
        return QStringLiteral("ShowDescribeObject");
    // In "PROWIN" the result is empty whatever the kind, so CreatorOf is not consulted and the
    // button stays even for kind 12.
    if (key == QLatin1String("NewObj"))
        return hostKind == QLatin1String("PROWIN") ? QString() : CreatorOf(kind);
    if (batch.contains(key))
        return QStringLiteral("ShowDropObjects");
    return QString();
}

QVector<Button> ObjectToolbarLayout::Offered(int kind, const QString& hostKind, bool showDetail)
{
    QVector<Button> out;
    for (const Button& b : Build(kind, hostKind, showDetail)) {
        if (b.style == Style::Separator) {
            // A separator is taken only after a real button. Dropped commands are not in the new
            // list, so two separators with only dropped commands between them shrink to one.
            // Unlike in the menus, a key such as "sep01" makes no difference here.
            if (!out.isEmpty() && out.last().style != Style::Separator)
                out << b;
            continue;
        }
        const QString opener = NeededOpener(b.key, kind, hostKind);
        if (opener.isEmpty() || DialogOpeners::Has(opener))
            out << b;
    }
    // Kind 1 without "ShowDropObjects" loses Analyze, AnalyzeAll and rebuild after its last
    // separator, which then stands at the end and is removed here.
    while (!out.isEmpty() && out.last().style == Style::Separator)
        out.removeLast();
    return out;
}
