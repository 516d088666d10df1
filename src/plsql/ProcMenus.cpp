#include "plsql/ProcMenus.h"

#include "platform/IconRegistry.h"
#include "platform/PopupMenu.h"

namespace {

const QString kIcons = QStringLiteral("ImagePopUp");

struct Entry {
    const char* caption;
    const char* key;
    const char* icon;
    const char* under; // caption of the entry it hangs under
};

// "\t" separates the shortcut hint.
const Entry kEditor[] = {
    {"-Edit", "", "", ""},
    {"Copy", "Copy", "COPY", ""},
    {"Cut", "Cut", "CUT", ""},
    {"Paste", "Paste", "PASTE", ""},
    {"-", "", "", ""},
    {"Undo\tCtrl+Z", "Undo", "", ""},
    {"Redo\tCtrl+Y", "Redo", "", ""},
    {"-", "", "", ""},
    {"Insert Tables", "InsertTable", "INTAB", ""},
    {"Insert Columns", "InsertColumn", "INCOL", ""},
    {"Insert Control", "InsertControl", "INCON", ""},
    {"Insert Function", "InsertFunction", "INFUN", ""},
    {"-Execution", "", "", ""},
    {"Compile\t(Ctrl+Enter)", "Compile", "COMPILE", ""},
    {"-Format", "", "", ""},
    {"Selection To Upper Case", "SelToUpper", "TOUPPER", ""},
    {"Selection To Lower Case", "SelToLower", "TOLOWER", ""},
    {"-Editor Properties", "", "", ""},
    {"Properties", "EditorProperties", "", ""},
    {"White Spaces", "Whitespaces", "WHITESPACE", "Properties"},
    {"Line Number", "LineNumber", "LINENUMBER", "Properties"},
    {"Left Margin", "LeftMargin", "LEFTMARGIN", "Properties"},
    {"Brace Matching", "BraceMatching", "BRACE", "Properties"},
    {"Keywords To Uppercase", "NormalizeCase", "TOUPPER", "Properties"},
    {"Auto Indent", "AutoIndent", "AUTOINDENT", "Properties"},
    {"Auto Indent: Off", "AutoIndentOff", "", "Auto Indent"},
    {"-", "", "", "Auto Indent"},
    {"Auto Indent: Follow Language Scope", "AutoIndentScope", "", "Auto Indent"},
    {"Auto Indent: Follow Previous Line", "AutoIndentLine", "", "Auto Indent"},
    {"More ...", "Properties", "", "Properties"},
    {"-", "", "", "Properties"},
    {"Save Properties as Default", "SaveProperties", "SAVE", "Properties"},
    {"Reset Properties", "ResetProperties", "", "Properties"},
};

const Entry kTab[] = {
    {"Close", "Close", "CLOSE", ""},
    {"-", "", "", ""},
    {"Close All Files", "CloseAll", "", ""},
    {"Close All Files Except This", "CloseAllExcept", "", ""},
};

const Entry kScript[] = {
    {"Copy", "sCopy", "COPY", ""},
    {"Cut", "sCut", "CUT", ""},
    {"Paste", "sPaste", "PASTE", ""},
    {"-", "", "", ""},
    {"Undo\tCtrl+Z", "sUndo", "", ""},
    {"Redo\tCtrl+Y", "sRedo", "", ""},
    {"-", "", "", ""},
    {"Open", "sOpen", "OPEN", ""},
    {"Save", "sSave", "SAVE", ""},
    {"Save As", "sSaveAs", "", ""},
    {"-", "", "", ""},
    {"Recent Scripts", "sRecentScript", "", ""},
    {"-Scripts", "", "", "Recent Scripts"},
};

QIcon IconOf(const char* key)
{
    return *key ? IconRegistry::Instance().Icon(kIcons, QLatin1String(key)) : QIcon();
}

template <size_t N>
void Add(PopupMenu& menu, const Entry (&entries)[N])
{
    QHash<QString, int> parents;
    for (const Entry& e : entries) {
        const int parent = *e.under ? parents.value(QLatin1String(e.under)) : 0;
        const QString caption = QLatin1String(e.caption);
        const int index = menu.AddItem(caption, QString(), 0, parent, IconOf(e.icon), false, true, QLatin1String(e.key));
        parents.insert(caption.section(QLatin1Char('\t'), 0, 0), index);
    }
}

} // namespace

void ProcMenus::BuildPopupMenus(PopupMenu& menu)
{
    menu.Clear();
    Add(menu, kEditor);
    menu.Store(QStringLiteral("editor"));
    menu.Clear();
    Add(menu, kTab);
    menu.Store(QStringLiteral("tab"));
}

void ProcMenus::BuildScriptMenu(PopupMenu& menu, bool saveEnabled, const QStringList& recent, const QString& saveFilename)
{
    menu.Clear();
    Add(menu, kScript);
    menu.SetEnabled(menu.IndexForKey(QStringLiteral("sSave")), saveEnabled);
    const int parent = menu.IndexForKey(QStringLiteral("sRecentScript"));
    int counter = 0;
    for (const QString& line : recent) {
        if (line.isEmpty())
            continue;
        menu.AddItem(line, QString(), 0, parent, QIcon(), line == saveFilename, true,
                     QStringLiteral("sc_") + QString::number(counter++));
    }
    menu.Store(QStringLiteral("script"));
}

void ProcMenus::SetEditorStates(PopupMenu& menu, const EditorState& s)
{
    for (const char* key : {"Copy", "Paste", "Cut", "Compile", "InsertTable", "InsertColumn", "InsertFunction",
                            "InsertControl", "SelToUpper", "SelToLower"})
        menu.SetEnabled(menu.IndexForKey(QLatin1String(key)), !s.locked);
    menu.SetChecked(menu.IndexForKey(QStringLiteral("Whitespaces")), s.whitespace);
    menu.SetChecked(menu.IndexForKey(QStringLiteral("LeftMargin")), s.leftMargin);
    menu.SetChecked(menu.IndexForKey(QStringLiteral("LineNumber")), s.lineNumbers);
    menu.SetChecked(menu.IndexForKey(QStringLiteral("BraceMatching")), s.braceMatching);
    menu.SetChecked(menu.IndexForKey(QStringLiteral("NormalizeCase")), s.normalizeCase);
    if (s.autoIndentMode < 0 || s.autoIndentMode > 2)
        return;
    menu.SetChecked(menu.IndexForKey(QStringLiteral("AutoIndentOff")), s.autoIndentMode == 0);
    menu.SetChecked(menu.IndexForKey(QStringLiteral("AutoIndent")), s.autoIndentMode != 0);
    menu.SetChecked(menu.IndexForKey(QStringLiteral("AutoIndentScope")), s.autoIndentMode == 1);
    menu.SetChecked(menu.IndexForKey(QStringLiteral("AutoIndentLine")), s.autoIndentMode == 2);
}
