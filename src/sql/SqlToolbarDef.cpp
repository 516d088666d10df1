#include "sql/SqlToolbarDef.h"

namespace {
using E = SqlToolbarDef::Entry;
using K = SqlToolbarDef::Kind;

E B(const char* key, const char* tip, const char* image, K kind = K::Button, const char* tag = "",
    bool off = false, bool pressed = false, QVector<SqlToolbarDef::MenuItem> items = {})
{
    E e;
    e.key = QString::fromLatin1(key);
    e.kind = kind;
    e.tag = QString::fromLatin1(tag);
    e.toolTip = QString::fromLatin1(tip);
    e.offAtOpen = off;
    e.pressedAtOpen = pressed;
    e.image = QString::fromLatin1(image);
    e.items = std::move(items);
    return e;
}
E Sep()
{
    E e;
    e.kind = K::Separator;
    return e;
}
SqlToolbarDef::MenuItem M(const char* caption, const char* key)
{
    return {QString::fromLatin1(caption), QString::fromLatin1(key)};
}
} // namespace

const QVector<SqlToolbarDef::Entry>& SqlToolbarDef::Entries()
{
    static const QVector<Entry> entries = {
        B("new", "New Workspace", "NEW"),
        B("Open", "Open Workspace", "OPEN"),
        Sep(),
        B("close", "Close Current Workspace", "CLOSE"),
        B("closeall", "Close all workspace", "CLOSEALL"),
        Sep(),
        B("Save", "Save Workspace ...", "SAVE"),
        B("saveas", "Save Workspace As ...", "SAVEAS"),
        B("saveall", "Save all workspaces", "SAVEALL"),
        Sep(),
        B("run2", "Run/Execute [Ctrl + Enter]", "RUN"),
        B("run_script", "Run as Script", "sqltext"),
        B("runreport", "Run as Report [Ctrl + R]", "RUNREPORT"),
        B("stop", "Stop execution", "STOP", K::Button, "", true),
        Sep(),
        B("first", "Goto First Record", "FIRST"),
        B("next1", "Goto Record ...", "GOTO"),
        B("all", "Goto Last Record", "LAST"),
        B("browse", "List/Browse Records", "BROWSE"),
        B("export", "Export Records ...", "EXPORT", K::DropDown, "", false, false,
          {M("Export as CSV", "csv"), M("Export as Excel", "excel"), M("Export as SQL Statement", "sql"),
           M("Export as Fixed Length", "fixed")}),
        Sep(),
        B("commit", "Commit Changes", "COMMIT", K::Button, "s", true),
        B("rollback", "Rollback Changes", "ROLLBACK", K::Button, "s", true),
        Sep(),
        B("dbmsoutput", "Set DBMS_OUTPUT", "OUTPUT_ON", K::DropDown, "s", false, false,
          {M("Set DBMS Output On", "output_on"), M("Set DBMS Output Off", "output_off"), M("-", ""),
           M("Set DBMS Output Buffer", "output_buffer")}),
        B("editable", "Enable edit of resultset (F4)", "GRIDEDIT", K::Button, "", true),
        Sep(),
        B("PLAN", "View Execution Plan", "PLAN", K::DropDown, "", false, false,
          {M("Expand all nodes", "expand"), M("Collapse all nodes", "collapse"), M("-", ""), M("Copy plan", "copy"),
           M("-", ""), M("Rerun execution plan", "runplan")}),
        B("statistic", "Run Statistics", "LIST", K::DropDown, "", false, false,
          {M("Run Statistic", "statistic"), M("-", ""), M("Delete all Statistics", "clear"),
           M("Delete the current statistic column", "delete"), M("-", ""), M("Copy statistics ", "copy")}),
        B("sqladv", "SQL Tuning Advisor", "showsql"),
        Sep(),
        B("sqldropdown", "Show SQL Quick Search", "SQLDROPDOWN", K::Check),
        Sep(),
        B("TABLE", "Show/Hide Object Selector", "sqltable", K::Check, "s"),
        B("SQLLIB", "Show/Hide SQL Library", "RAZUDARIV", K::Check, "s"),
        Sep(),
        B("ShowWorkspace", "Show VOR Urezaderu", "sqltext", K::Group, "", false, true),
        B("qbuilder", "Query Builder", "ADDTABLE", K::Group),
        B("master", "Master Detail Builder", "MASTER", K::Group),
    };
    return entries;
}

const SqlToolbarDef::Entry* SqlToolbarDef::Find(const QString& key)
{
    for (const Entry& e : Entries())
        if (e.kind != Separator && e.key == key)
            return &e;
    return nullptr;
}

const QStringList& SqlToolbarDef::EditorOnlyKeys()
{
    static const QStringList keys = {QStringLiteral("Save"),       QStringLiteral("saveas"),
                                     QStringLiteral("saveall"),    QStringLiteral("run_script"),
                                     QStringLiteral("dbmsoutput"), QStringLiteral("PLAN"),
                                     QStringLiteral("sqladv")};
    return keys;
}
