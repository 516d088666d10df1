// The browser's toolbar and context menus as data: every kind and host, and what is left out
// while a command's dialog is missing.
#include "RecordingOpeners.h"
#include "objects/ObjectMenuLayout.h"
#include "objects/ObjectToolbarLayout.h"
#include "platform/PopupMenu.h"

#include <gtest/gtest.h>

namespace {
// Keys in order; separators as "-", the keyed one by its key; a pressed check button as "Field*".
QString Keys(const QVector<ObjectToolbarLayout::Button>& buttons)
{
    QStringList out;
    for (const auto& b : buttons) {
        if (b.style == ObjectToolbarLayout::Style::Separator)
            out << (b.key.isEmpty() ? QStringLiteral("-") : b.key);
        else
            out << b.key + (b.pressed ? QStringLiteral("*") : QString());
    }
    return out.join(',');
}

QString Captions(const QVector<ObjectMenuLayout::Item>& items)
{
    QStringList out;
    for (const auto& i : items)
        out << i.caption;
    return out.join('|');
}

QString Shown(PopupMenu& m)
{
    QStringList out;
    for (int i = 1; i <= m.Count(); ++i)
        if (m.ItemAt(i)->visible)
            out << m.ItemAt(i)->caption + (m.ItemAt(i)->checked ? QStringLiteral("[x]") : QString());
    return out.join('|');
}
} // namespace

TEST(ObjectToolbarLayout, EveryKindAndHost)
{
    // The kind part after "favadd,open,-,NewObj,DropObj", for the object window (and any other
    // host), the procedure window and the debugger.
    struct Row {
        int kind;
        const char* other;
        const char* proWin;
        const char* debWin;
    };
    const Row rows[] = {
        {0, ",Truncate,-,Analyze,AnalyzeAll,createsyn", nullptr, nullptr},
        {1, ",-,Analyze,AnalyzeAll,rebuild", nullptr, nullptr},
        {2, ",sep01,createsyn", ",Open,sep01,createsyn", nullptr},
        {3, ",-,Compile,CompileInvalid", ",Open,RunS", ",-,lvCompile,lvCompileDebug"},
        {4, ",-,Compile,CompileInvalid", ",Open,RunS", ",-,lvCompile,lvCompileDebug"},
        {5, ",-,Compile,CompileInvalid", ",Open,OpenBody,RunS", ",-,lvCompile,lvCompileDebug"},
        {6, ",-,Compile,CompileInvalid,enabletri,disabletri", ",-,Open,enabletri,disabletri", nullptr},
        {7, ",enablecon,disablecon", nullptr, nullptr},
        {8, "", nullptr, nullptr},
        {9, "", nullptr, nullptr},
        {10, "", nullptr, nullptr},
        {11, "", nullptr, nullptr},
        {12, ",-,Compile,CompileInvalid", ",Open,OpenBody", nullptr},
    };
    const QString opening = ",favadd,open,-,NewObj,DropObj";
    for (const Row& r : rows) {
        for (const char* host : {"", "SQLWIN", "PROWIN", "DEBWIN", "OBJWIN", "ELSE"}) {
            const QString h = QString::fromLatin1(host);
            const char* tail = h == "PROWIN" && r.proWin ? r.proWin : h == "DEBWIN" && r.debWin ? r.debWin : r.other;
            for (bool detail : {false, true}) {
                QString head = h == "OBJWIN" ? "Refresh,Filter" : detail ? "Refresh,Filter,Field*" : "Refresh,Filter,Field";
                if (h == "SQLWIN")
                    head += ",-,Run,CopyScript,-";
                EXPECT_EQ(Keys(ObjectToolbarLayout::Build(r.kind, h, detail)), head + opening + tail)
                    << "kind " << r.kind << " host " << host << " detail " << detail;
            }
        }
    }
    // Outside 0 to 12 the head stands alone.
    for (int kind : {-1, 13}) {
        EXPECT_EQ(Keys(ObjectToolbarLayout::Build(kind, "", false)), "Refresh,Filter,Field");
        EXPECT_EQ(Keys(ObjectToolbarLayout::Build(kind, "SQLWIN", true)), "Refresh,Filter,Field*,-,Run,CopyScript,-");
    }
    // The two worked examples, tooltips and images included where they are named.
    EXPECT_EQ(Keys(ObjectToolbarLayout::Build(5, "PROWIN", false)), "Refresh,Filter,Field,favadd,open,-,NewObj,DropObj,Open,OpenBody,RunS");
    EXPECT_EQ(Keys(ObjectToolbarLayout::Build(5, "SQLWIN", false)),
              "Refresh,Filter,Field,-,Run,CopyScript,-,favadd,open,-,NewObj,DropObj,-,Compile,CompileInvalid");
    const auto sqlPackages = ObjectToolbarLayout::Build(5, "SQLWIN", false);
    EXPECT_EQ(sqlPackages[13].image, "COMPILEPAC");
    EXPECT_EQ(sqlPackages[14].image, "COMPILEALLPAC");
    EXPECT_EQ(sqlPackages[2].style, ObjectToolbarLayout::Style::Check);
    EXPECT_EQ(ObjectToolbarLayout::Build(4, "PROWIN", false).last().tip, "Execute        ");
}

TEST(ObjectToolbarLayout, CommandsWithoutTheirDialogAreLeftOut)
{
    // Nothing registered: what stays works in the browser or its host alone.
    EXPECT_EQ(Keys(ObjectToolbarLayout::Offered(0, "", false)), "Refresh,Filter,Field,favadd");
    EXPECT_EQ(Keys(ObjectToolbarLayout::Offered(5, "PROWIN", false)), "Refresh,Filter,Field,favadd,-,NewObj,Open,OpenBody,RunS");
    EXPECT_EQ(Keys(ObjectToolbarLayout::Offered(3, "DEBWIN", false)), "Refresh,Filter,Field,favadd,-,lvCompile,lvCompileDebug");
    EXPECT_EQ(Keys(ObjectToolbarLayout::Offered(2, "SQLWIN", false)), "Refresh,Filter,Field,-,Run,CopyScript,-,favadd");
    {
        RecordingOpeners all;
        for (int kind = 0; kind <= 11; ++kind)
            EXPECT_EQ(Keys(ObjectToolbarLayout::Offered(kind, "", false)), Keys(ObjectToolbarLayout::Build(kind, "", false))) << kind;
    }
    // One dialog at a time: the batch dialog brings every batch button, not the creators.
    DialogOpeners::Register("ShowDropObjects", [](const DialogRequest&) {});
    EXPECT_EQ(Keys(ObjectToolbarLayout::Offered(0, "", false)),
              "Refresh,Filter,Field,favadd,-,DropObj,Truncate,-,Analyze,AnalyzeAll,createsyn");
    DialogOpeners::Register("ShowDropObjects", {});

    // The menus follow the same rule.
    EXPECT_EQ(Captions(ObjectMenuLayout::Offered(ObjectMenuLayout::ObjectList("", 0), 0, "")), "");
    EXPECT_EQ(Captions(ObjectMenuLayout::Offered(ObjectMenuLayout::ObjectList("SQLWIN", 0), 0, "SQLWIN")),
              "Execute SQL|Copy SQL to Workspace");
    RecordingOpeners all;
    EXPECT_EQ(ObjectMenuLayout::Offered(ObjectMenuLayout::ObjectList("", 0), 0, ""), ObjectMenuLayout::ObjectList("", 0));
}

TEST(ObjectMenuLayout, MenusPerHostAndKind)
{
    EXPECT_EQ(Captions(ObjectMenuLayout::ObjectList("SQLWIN", 0)).section('|', 0, 3), "Execute SQL|Copy SQL to Workspace|-|Create Table");
    EXPECT_EQ(Captions(ObjectMenuLayout::ObjectList("", 9)), "Create Synonym|Open Synonyms in New Windows|-|Drop Synonyms");
    for (int kind : {10, 11, 12})
        EXPECT_TRUE(ObjectMenuLayout::ObjectList("", kind).isEmpty()) << kind;
    EXPECT_EQ(Captions(ObjectMenuLayout::ObjectList("DEBWIN", 3)), "View|-|Recompile|Recompile with Debug Information|-|Test");
    EXPECT_EQ(Captions(ObjectMenuLayout::DetailList("SQLWIN", 0)), "Execute SQL|Sort by Column ID|-|Copy SQL to Workspace");
    EXPECT_EQ(Captions(ObjectMenuLayout::DetailList("", 5)), "-|Hide Argument Name");
    EXPECT_TRUE(ObjectMenuLayout::DetailList("", 0).isEmpty());

    // The procedure window names the chosen kind in its captions.
    const auto fill = [](PopupMenu& m, const QVector<ObjectMenuLayout::Item>& items) {
        m.Clear();
        for (const auto& i : items)
            m.AddItem(i.caption, QString(), 0, 0, QIcon(), false, true, i.key);
    };
    PopupMenu m;
    fill(m, ObjectMenuLayout::ObjectList("PROWIN", 6));
    ObjectMenuLayout::Adapt(m, "ObjMenu6", "PROWIN", "TRIGGER", 6, false, false);
    EXPECT_EQ(Shown(m), "Refresh|Filter|-|Edit - TRIGGER|Open [ReadOnly] - TRIGGER|New - TRIGGER|Drop - TRIGGER");
    fill(m, ObjectMenuLayout::ObjectList("PROWIN", 5));
    ObjectMenuLayout::Adapt(m, "ObjMenu5", "PROWIN", "PACKAGE", 5, false, false);
    EXPECT_EQ(Shown(m), "Refresh|Filter|Execute|-|Edit - PACKAGE SPECIFICATION|Open [ReadOnly] - PACKAGE SPECIFICATION|"
                        "New - PACKAGE SPECIFICATION|Drop - PACKAGE|-|Edit - PACKAGE BODY|Open [ReadOnly] - PACKAGE BODY|"
                        "New - PACKAGE BODY|Drop - PACKAGE BODY");
    // The field list: members hide "Sort"; the package's switch shows its check mark.
    fill(m, ObjectMenuLayout::DetailList("SQLWIN", 5));
    ObjectMenuLayout::Adapt(m, "ObjMenuD5", "SQLWIN", "PACKAGE", 5, true, true);
    EXPECT_EQ(Shown(m), "Execute SQL|-|Copy SQL to Workspace|-|Hide Argument Name[x]");
    fill(m, ObjectMenuLayout::DetailList("SQLWIN", 0));
    ObjectMenuLayout::Adapt(m, "ObjMenuD0", "SQLWIN", "TABLE", 0, true, false);
    EXPECT_EQ(Shown(m), "Execute SQL|Sort by Column ID[x]|-|Copy SQL to Workspace");
}
