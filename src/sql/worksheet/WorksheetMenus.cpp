#include "sql/worksheet/WorksheetMenus.h"

#include "platform/IconRegistry.h"

namespace {
struct ItemDef {
    const char* caption;
    const char* icon;
    const char* key;
    const char* parent; // key of the item it hangs under, "" at the top level
};

const ItemDef kEditor[] = {
    {"-Edit", "", "", ""},
    {"Copy", "COPY", "Copy", ""},
    {"Cut", "CUT", "Cut", ""},
    {"Paste", "PASTE", "Paste", ""},
    {"-", "", "", ""},
    {"Undo\tCtrl+Z", "", "Undo", ""},
    {"Redo\tCtrl+Y", "", "Redo", ""},
    {"-", "", "", ""},
    {"RazudAriv to SQL\tF5", "RAZUDARIV", "RazudAriv", ""},
    {"Add SQL To SQL Library", "ADDSQL", "AddSQL", ""},
    {"-", "", "", ""},
    {"Insert Control", "ADDCONTROL", "InsertControl", ""},
    {"Insert Function", "ADDFUNCTION", "InsertFunction", ""},
    {"-Execution", "", "", ""},
    {"Execute\tCtrl+Enter", "RUN", "Execute", ""},
    {"-", "", "", ""},
    {"Describe Object\tCtrl+D", "", "desc", ""},
    {"List Records\tCtrl+Q", "", "list", ""},
    {"Browse Record", "", "BrowseRecord", ""},
    {"Run as Master Detail\tCtrl+M", "", "master", ""},
    {"-", "", "", ""},
    {"Execution Plan", "PLAN", "ExecutionPlan", ""},
    {"SQL Tuning Advisor", "SQLADV", "SqlAdv", ""},
    {"-Format", "", "", ""},
    {"SQL Change Case", "", "SQLChangeCase", ""},
    {"SQL To Upper Case", "", "SQLToUpper", "SQLChangeCase"},
    {"SQL To Lower Case", "", "SQLToLower", "SQLChangeCase"},
    {"Selection Change Case", "", "SelChangeCase", ""},
    {"Selection To Upper Case", "TOUPPER", "SelToUpper", "SelChangeCase"},
    {"Selection To Lower Case", "TOLOWER", "SelToLower", "SelChangeCase"},
    {"Format Current SQL\tCtrl+T", "", "FormatSQL", ""},
    {"Merge To One Line", "", "MergeToLine", ""},
    {"-Editor Properties", "", "", ""},
    {"Properties", "", "EditorProperties", ""},
    {"White Spaces", "WHITESPACE", "Whitespaces", "EditorProperties"},
    {"Line Number", "LINENUMBER", "LineNumber", "EditorProperties"},
    {"Left Margin", "LEFTMARGIN", "LeftMargin", "EditorProperties"},
    {"Brace Matching", "BRACE", "BraceMatching", "EditorProperties"},
    {"Keywords To Uppercase", "TOUPPER", "NormalizeCase", "EditorProperties"},
    {"Auto Indent", "AUTOINDENT", "AutoIndent", "EditorProperties"},
    {"Auto Indent: Off", "", "AutoIndentOff", "AutoIndent"},
    {"-", "", "", "AutoIndent"},
    {"Auto Indent: Follow Language Scope", "", "AutoIndentScope", "AutoIndent"},
    {"Auto Indent: Follow Previous Line", "", "AutoIndentLine", "AutoIndent"},
    {"More ...", "", "Properties", "EditorProperties"},
    {"-", "", "", "EditorProperties"},
    {"Save Properties as Default", "SAVE", "SaveProperties", "EditorProperties"},
    {"Reset Properties", "", "ResetProperties", "EditorProperties"},
};

const ItemDef kScript[] = {
    {"Copy", "COPY", "CopyScript", ""},
    {"Clear Messages", "", "ClearMessage", ""},
    {"-", "", "", ""},
    {"Save Messages", "SAVE", "SaveMessage", ""},
};

const ItemDef kHistory[] = {
    {"Copy", "COPY", "CopyHistory", ""},
    {"Clear History", "", "ClearHistory", ""},
};

const ItemDef kStatistic[] = {
    {"Copy", "COPY", "CopyStat", ""},
    {"-", "", "", ""},
    {"Delete All Statistics", "", "DeleteStat", ""},
    {"Delete the Current Statistics Column", "", "DeleteStatCol", ""},
    {"-", "", "", ""},
    {"Copy All Statistics", "", "CopyAllStat", ""},
};

template <size_t N>
void AddItems(PopupMenu& menu, const ItemDef (&items)[N])
{
    IconRegistry& icons = IconRegistry::Instance();
    for (const ItemDef& d : items) {
        const QString icon = QString::fromLatin1(d.icon);
        const int parent = *d.parent ? menu.IndexForKey(QString::fromLatin1(d.parent)) : 0;
        menu.AddItem(QString::fromLatin1(d.caption), QString(), 0, parent,
                     icon.isEmpty() ? QIcon() : icons.Icon(QStringLiteral("ImagePopUp"), icon), false, true,
                     QString::fromLatin1(d.key));
    }
}

void Check(PopupMenu& menu, const char* key, bool on) { menu.SetChecked(menu.IndexForKey(QString::fromLatin1(key)), on); }
} // namespace

void WorksheetMenus::Build()
{
    m_built = true;
    try {
        m_menu.Clear();
        AddItems(m_menu, kEditor);
        m_menu.Store(QStringLiteral("editor"));
        m_menu.Clear();
        AddItems(m_menu, kScript);
        m_menu.Store(QStringLiteral("script"));
        m_menu.Clear();
        AddItems(m_menu, kHistory);
        m_menu.Store(QStringLiteral("history"));
        m_menu.Clear();
        AddItems(m_menu, kStatistic);
        m_menu.Store(QStringLiteral("statistic"));
    } catch (const std::exception&) {
    }
}

PopupMenu& WorksheetMenus::Select(const QString& name)
{
    if (!m_built)
        Build();
    if (m_menu.StoredName() != name)
        m_menu.Restore(name);
    return m_menu;
}

void WorksheetMenus::ApplyEditorState(const EditorState& s)
{
    PopupMenu& m = m_menu;
    Check(m, "Whitespaces", s.whitespace);
    Check(m, "LeftMargin", s.leftMargin);
    Check(m, "LineNumber", s.lineNumber);
    Check(m, "BraceMatching", s.braceMatching);
    Check(m, "NormalizeCase", s.normalizeCase);
    m.SetEnabled(m.IndexForKey(QStringLiteral("RazudAriv")), s.razudAriv);
    // Any other mode leaves the marks as they were.
    if (s.autoIndentMode >= 0 && s.autoIndentMode <= 2) {
        Check(m, "AutoIndentOff", s.autoIndentMode == 0);
        Check(m, "AutoIndent", s.autoIndentMode != 0);
        Check(m, "AutoIndentScope", s.autoIndentMode == 1);
        Check(m, "AutoIndentLine", s.autoIndentMode == 2);
    }
    m.SetEnabled(m.IndexForKey(QStringLiteral("SqlAdv")), s.serverMajorVersion >= 10);
    m.SetEnabled(m.IndexForKey(QStringLiteral("BrowseRecord")), s.resultRow);
}

QString WorksheetMenus::Show(const QString& name, const QPoint& at, const EditorState* editor)
{
    PopupMenu& m = Select(name);
    if (editor && name == QLatin1String("editor"))
        ApplyEditorState(*editor);
    const int chosen = m.ShowAt(at);
    return chosen > 0 ? m.ItemKey(chosen) : QString();
}
