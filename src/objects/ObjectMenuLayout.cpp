/*
 * Builds the context menus of the object list and its field list as plain item lists, and adjusts
 * a live menu before it is shown. ObjectList and DetailList give the full list for a host and a
 * kind; Offered filters such a list, asking NeededOpener for each command and DialogOpeners
 * whether that opener is registered. Adapt works on a PopupMenu and finds its items by key, so a
 * key changed in a list must also change wherever NeededOpener or Adapt names it.
 */
#include "objects/ObjectMenuLayout.h"

#include "common/DialogOpeners.h"
#include "objects/ObjectToolbarLayout.h"
#include "platform/PopupMenu.h"

#include <QStringList>

namespace {
using Item = ObjectMenuLayout::Item;

Item I(const char* caption, const char* icon, const char* key)
{
    return {QString::fromLatin1(caption), QString::fromLatin1(icon), QString::fromLatin1(key)};
}
// The "-" caption is what marks a separator in Offered. A key makes it one that Adapt can find and
// show or hide; without a key Offered may remove it.
Item Sep(const char* key = "")
{
    return {QStringLiteral("-"), QString(), QString::fromLatin1(key)};
}

// The kind part of the object-list menu outside the procedure window and the debugger.
QVector<Item> KindItems(int kind)
{
    // Keys are a three-letter kind prefix and an action, and EndsWith relies on that length.
    // "tabOpen" is shared by all the kinds listed here, so a single test in NeededOpener covers
    // them.
    switch (kind) {
    case 0:
        return {I("Create Table", "NEW", "tabCreate"), I("Open Tables in New Windows", "OPENOBJ", "tabOpen"), Sep(),
                I("Create Index", "", "tabIndex"), I("Analyze Tables", "", "tabAnalyze"), Sep(),
                I("Drop Tables", "DROP", "tabDrop"), I("Truncate Tables", "", "tabTruncate"),
                I("Create Public Synonyms", "CREATESYN", "tabSynonym"), I("Grant Privileges", "", "tabGrant")};
    case 1:
        return {I("Create Index", "NEW", "indCreate"), I("Open Indexes in New Windows", "OPENOBJ", "tabOpen"), Sep(),
                I("Analyze Indexes", "", "indAnalyze"), Sep(), I("Drop Indexes", "DROP", "indDrop"), Sep(),
                I("Rebuild Indexes", "REBUILD", "indRebuild")};
    case 2:
        return {I("Create View", "NEW", "vieCreate"), I("Open Views in New Windows", "OPENOBJ", "tabOpen"), Sep(),
                I("Drop Views", "DROP", "vieDrop"), Sep(), I("Create Public Synonyms", "CREATESYN", "vieSynonym"),
                I("Grant Privileges", "", "vieGrant")};
    case 3:
        return {I("Create Procedure", "NEW", "proCreate"), I("Open Procedures in New Windows", "OPENOBJ", "tabOpen"), Sep(),
                I("Drop Procedures", "DROP", "proDrop"), Sep(), I("Compile Procedures", "", "proCompile"),
                I("Create Public Synonyms", "CREATESYN", "proSynonym"), I("Grant Privileges", "", "proGrant")};
    case 4:
        return {I("Create Function", "NEW", "funCreate"), I("Open Functions in New Windows", "OPENOBJ", "tabOpen"), Sep(),
                I("Drop Functions", "DROP", "funDrop"), Sep(), I("Compile Functions", "", "funCompile"),
                I("Create Public Synonyms", "CREATESYN", "funSynonym"), I("Grant Privileges", "", "funGrant")};
    case 5:
        return {I("Create Package", "NEW", "pacCreate"), I("Open Packages in New Windows", "OPENOBJ", "tabOpen"), Sep(),
                I("Drop Packages", "DROP", "pacDrop"), Sep(), I("Compile Packages", "", "pacCompile"),
                I("Create Public Synonyms", "CREATESYN", "pacSynonym"), I("Grant Privileges", "", "pacGrant")};
    case 6:
        return {I("Create Trigger", "NEW", "triCreate"), I("Open Triggers in New Windows", "OPENOBJ", "tabOpen"), Sep(),
                I("Drop Triggers", "DROP", "triDrop"), Sep(), I("Compile Triggers", "", "triCompile"),
                I("Enable Triggers", "", "triEnable"), I("Disable Triggers", "", "triDisable")};
    case 7:
        return {I("Open Constraints in New Windows", "OPENOBJ", "tabOpen"), Sep(), I("Drop Constraints", "DROP", "conDrop"),
                Sep(), I("Enable Constraints", "ENABLECON", "conEnable"), I("Disable Constraints", "DISABLECON", "conDisable")};
    case 8:
        return {I("Create Sequence", "NEW", "seqCreate"), I("Open Sequences in New Windows", "OPENOBJ", "tabOpen"), Sep(),
                I("Drop Sequences", "DROP", "seqDrop"), Sep(), I("Create Public Synonyms", "CREATESYN", "seqSynonym"),
                I("Grant Privileges", "", "seqGrant")};
    case 9:
        return {I("Create Synonym", "NEW", "synCreate"), I("Open Synonyms in New Windows", "OPENOBJ", "tabOpen"), Sep(),
                I("Drop Synonyms", "DROP", "synDrop")};
    // Kinds 10 to 12 add nothing of their own, so in the "SQLWIN" host the list ends with the
    // separator put before this part; Offered trims it.
    default:
        return {};
    }
}

// The exact length test limits the suffix match to keys with a three-character prefix.
// "proCompile" has 10 characters, 3 + 7, and matches "Compile"; "lvCompile" has 9 and does not, so
// NeededOpener gives it no opener.
bool EndsWith(const QString& key, const char* suffix)
{
    return key.size() == 3 + int(qstrlen(suffix)) && key.endsWith(QLatin1String(suffix));
}
} // namespace

QVector<Item> ObjectMenuLayout::ObjectList(const QString& hostKind, int kind)
{
    // One list serves every kind in this host, so kind is not read. The "NormalBar" and "Spec"
    // separators stand side by side because Adapt shows just one of them, depending on whether the
    // chosen kind word has a body part.
    if (hostKind == QLatin1String("PROWIN"))
        return {I("Refresh", "REFRESH", "Refresh"), I("Filter", "FILTER", "Filter"), I("Execute", "RUNS", "RunS"),
                Sep("NormalBar"), Sep("Spec"), I("Edit", "EDITSQL", "Open"), I("Open [Read Only]", "READONLY", "OpenRead"),
                I("New", "NEW", "New"), I("Drop", "DROP", "Drop"), Sep("Body"), I("Edit", "EDITDETAIL", "OpenBody"),
                I("Open [Read Only]", "READONLY", "OpenReadBody"), I("New", "NEW", "NewBody"), I("Drop", "DROP", "DropBody")};
    if (hostKind == QLatin1String("DEBWIN"))
        return {I("View", "", "lvView"), Sep(), I("Recompile", "COMPILE", "lvCompile"),
                I("Recompile with Debug Information", "COMPILEDEBUG", "lvCompileDebug"), Sep(), I("Test", "", "lvTest")};
    QVector<Item> out;
    if (hostKind == QLatin1String("SQLWIN"))
        out << I("Execute SQL", "RUN", "Run") << I("Copy SQL to Workspace", "COPYSCRIPT", "CopyScript") << Sep();
    out << KindItems(kind);
    return out;
}

QVector<Item> ObjectMenuLayout::DetailList(const QString& hostKind, int kind)
{
    QVector<Item> out;
    if (hostKind == QLatin1String("SQLWIN"))
        out << I("Execute SQL", "RUN", "Run") << I("Sort by Column ID", "", "Sort") << Sep()
            << I("Copy SQL to Workspace", "COPYSCRIPT", "CopyScript");
    else if (hostKind == QLatin1String("PROWIN"))
        out << I("Execute", "RUNS", "RunS");
    else if (hostKind == QLatin1String("DEBWIN"))
        out << I("Test", "", "lvTest");
    // With an empty host kind this separator is the first entry; Offered drops a separator that
    // has nothing before it.
    if (kind == 5)
        out << Sep() << I("Hide Argument Name", "", "lvHideArg");
    return out;
}

// Turns a menu key into the name that Offered looks up. Exact keys are tested before suffixes, and
// the order matters: "tabCreate", "indCreate", "seqCreate" and "synCreate" would all match the
// "Create" suffix below and get "CreateProcWin" instead of their own form. Only "New" depends on
// kind and hostKind.
QString ObjectMenuLayout::NeededOpener(const QString& key, int kind, const QString& hostKind)
{
    // The toolbar's rule for its "NewObj" button is reused, so the menu and the toolbar agree on
    // when creating is possible.
    if (key == QLatin1String("New"))
        return ObjectToolbarLayout::NeededOpener(QStringLiteral("NewObj"), kind, hostKind);
    // These keys must be matched whole: "Drop" has no prefix, so EndsWith(key, "Drop") below would
    // reject it.
    if (key == QLatin1String("Drop") || key == QLatin1String("DropBody"))
        return QStringLiteral("ShowDropObjects");
    if (key == QLatin1String("tabOpen"))
        return QStringLiteral("ShowDescribeObject");
    if (key == QLatin1String("tabCreate"))
        return QStringLiteral("frmCreateTable");
    if (key == QLatin1String("indCreate") || key == QLatin1String("tabIndex"))
        return QStringLiteral("frmCreateIndex");
    if (key == QLatin1String("seqCreate"))
        return QStringLiteral("frmCreateSequence");
    if (key == QLatin1String("synCreate"))
        return QStringLiteral("frmCreateSynonym");
    if (EndsWith(key, "Create"))
        return QStringLiteral("CreateProcWin"); // views, procedures, functions, packages, triggers
    if (EndsWith(key, "Grant"))
        return QStringLiteral("ShowGrantDialog");
    // These four are listed by name because none of the suffixes tested here covers them.
    static const QStringList batch = {QStringLiteral("tabTruncate"), QStringLiteral("tabAnalyze"), QStringLiteral("indAnalyze"),
                                      QStringLiteral("indRebuild")};
    if (batch.contains(key) || EndsWith(key, "Drop") || EndsWith(key, "Synonym") || EndsWith(key, "Enable")
        || EndsWith(key, "Disable") || EndsWith(key, "Compile"))
        return QStringLiteral("ShowDropObjects");
    return QString();
}

QVector<Item> ObjectMenuLayout::Offered(const QVector<Item>& items, int kind, const QString& hostKind)
{
    QVector<Item> out;
    for (const Item& it : items) {
        const bool separator = it.caption == QLatin1String("-");
        // Only unkeyed separators are tidied. One is dropped at the start of the list or straight
        // after any other separator, keyed or not; a keyed one falls through and is kept, since
        // Adapt decides later whether it shows.
        if (separator && it.key.isEmpty()) {
            if (!out.isEmpty() && out.last().caption != QLatin1String("-"))
                out << it;
            continue;
        }
        const QString opener = separator ? QString() : NeededOpener(it.key, kind, hostKind);
        if (opener.isEmpty() || DialogOpeners::Has(opener))
            out << it;
    }
    // Dropped commands can leave a separator at the end. For kind 1 without "ShowDropObjects",
    // Analyze, Drop and Rebuild go, the second and third separators are dropped as doubles, and
    // the first is left last until this loop removes it.
    while (!out.isEmpty() && out.last().caption == QLatin1String("-") && out.last().key.isEmpty())
        out.removeLast();
    return out;
}

void ObjectMenuLayout::Adapt(PopupMenu& menu, const QString& menuName, const QString& hostKind, const QString& kindWord,
                           int kind, bool sortByColumnId, bool hideArgs)
{
    // An index of 0 counts as no such item, so a key that Offered removed, or that this host's
    // list does not have, is passed over.
    const auto set = [&](const char* key, const QString& caption) {
        if (const int i = menu.IndexForKey(QString::fromLatin1(key)))
            menu.SetCaption(i, caption);
    };
    const auto show = [&](const char* key, bool visible) {
        if (const int i = menu.IndexForKey(QString::fromLatin1(key)))
            menu.SetVisible(i, visible);
    };
    // The field list's name also begins with "ObjMenu", so it is told apart by the longer
    // "ObjMenuD" and kept out here. This part goes by kindWord, not by kind.
    if (hostKind == QLatin1String("PROWIN") && !menuName.startsWith(QLatin1String("ObjMenuD"))) {
        const QString k = kindWord;
        show("RunS", k == QLatin1String("PACKAGE") || k == QLatin1String("PROCEDURE") || k == QLatin1String("FUNCTION"));
        const bool twoParts = k == QLatin1String("PACKAGE") || k == QLatin1String("TYPE");
        // Both branches set every caption that depends on the word, because the menu may still
        // carry the text of an earlier one. On the same "Open" item, "PROCEDURE" gives "Edit -
        // PROCEDURE" and "PACKAGE" gives "Edit - PACKAGE SPECIFICATION".
        if (!twoParts) {
            set("New", QStringLiteral("New - ") + k);
            set("Open", QStringLiteral("Edit - ") + k);
            set("OpenRead", QStringLiteral("Open [ReadOnly] - ") + k);
            set("Drop", QStringLiteral("Drop - ") + k);
        } else {
            set("Open", QStringLiteral("Edit - ") + k + QStringLiteral(" SPECIFICATION"));
            set("OpenRead", QStringLiteral("Open [ReadOnly] - ") + k + QStringLiteral(" SPECIFICATION"));
            set("New", QStringLiteral("New - ") + k + QStringLiteral(" SPECIFICATION"));
            set("Drop", QStringLiteral("Drop - ") + k);
            set("OpenBody", QStringLiteral("Edit - ") + k + QStringLiteral(" BODY"));
            set("OpenReadBody", QStringLiteral("Open [ReadOnly] - ") + k + QStringLiteral(" BODY"));
            set("NewBody", QStringLiteral("New - ") + k + QStringLiteral(" BODY"));
            set("DropBody", QStringLiteral("Drop - ") + k + QStringLiteral(" BODY"));
        }
        show("NormalBar", !twoParts);
        for (const char* key : {"Body", "Spec", "NewBody", "OpenBody", "OpenReadBody", "DropBody"})
            show(key, twoParts);
    }
    if (menuName.startsWith(QLatin1String("ObjMenuD"))) {
        if (kind == 5)
            if (const int i = menu.IndexForKey(QStringLiteral("lvHideArg")))
                menu.SetChecked(i, hideArgs);
        // For these kinds "Sort" is hidden, so its check mark is left alone. Outside "SQLWIN"
        // DetailList has no "Sort" item and both steps do nothing.
        const bool members = kind == 3 || kind == 4 || kind == 5;
        show("Sort", !members);
        if (!members)
            if (const int i = menu.IndexForKey(QStringLiteral("Sort")))
                menu.SetChecked(i, sortByColumnId);
    }
}
