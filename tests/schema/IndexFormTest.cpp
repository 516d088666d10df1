// The index editor's field model: the loader's mapping from ALL_INDEXES, the option rules,
// and the clause items written for changed fields.
#include "schema/IndexForm.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
QString Check(const LoadedField& f)
{
    return QStringLiteral("%1%2/%3").arg(f.checked ? "x" : "-", f.enabled ? "" : "(off)", f.tag);
}
QString Text(const LoadedField& f)
{
    return QStringLiteral("%1%2/%3").arg(f.text, f.enabled ? "" : "(off)", f.tag);
}

// One column of the row shown in the fields it sets.
struct Mapping {
    const char* column;
    const char* value; // nullptr: no such column (a null, or no row)
    std::function<QString(const IndexForm&)> shown;
    const char* expected;
};

QString Sizes(const IndexForm& f)
{
    return Text(f.attributes.txtINITIAL) + u' ' + f.attributes.cmbInit.text;
}
QString MaxExtents(const IndexForm& f)
{
    return Check(f.attributes.chkUnlimited) + u' ' + Text(f.attributes.txtMAXEXTENTS);
}
QString Degree(const IndexForm& f)
{
    return Check(f.chkParallel) + u' ' + Check(f.optPallDefault) + u' ' + Check(f.optPallValue) + u' ' + Text(f.txtPallValue);
}
QString Logging(const IndexForm& f)
{
    return Check(f.attributes.chkLogging) + u' ' + Check(f.attributes.chkNoLogging);
}
QString Kind(const IndexForm& f)
{
    return Check(f.chkUnique) + u' ' + Check(f.chkReverse) + u' ' + Check(f.chkBitmap) + u' ' + Check(f.chkUnsorted);
}
} // namespace

TEST(IndexForm, LoaderMapsEachColumnOfTheDictionaryRow)
{
    const Mapping rows[] = {
        {"INITIAL_EXTENT", "65536", Sizes, "64/64 KBytes"},
        {"INITIAL_EXTENT", "1536", Sizes, "2/2 KBytes"},
        {"INITIAL_EXTENT", "2560", Sizes, "2/2 KBytes"},
        {"INITIAL_EXTENT", nullptr, Sizes, "/ KBytes"},
        {"NEXT_EXTENT", "2097152", [](const IndexForm& f) { return Text(f.attributes.txtNEXT) + u' ' + f.attributes.cmbNext.text; },
         "2048/2048 KBytes"},
        {"MAX_EXTENTS", "2147483645", MaxExtents, "x/1 (off)/"},
        {"MAX_EXTENTS", "2147483644", MaxExtents, "-/0 2147483644/2147483644"},
        {"DEGREE", "         1", Degree, "-/0 -(off)/False -(off)/False (off)/"},
        {"DEGREE", "4", Degree, "-/0 -/False x/True 4/4"},
        {"DEGREE", "DEFAULT", Degree, "-/0 -/False x/True DEFAULT/DEFAULT"},
        {"DEGREE", nullptr, Degree, "-/0 -/False x/True /"},
        {"LOGGING", "YES", Logging, "x/1 -/0"},
        {"LOGGING", "NO", Logging, "-/0 x/1"},
        {"LOGGING", "NONE", Logging, "-/0 -/0"},
        {"BUFFER_POOL", "KEEP", [](const IndexForm& f) { return Text(f.attributes.cmbBuffer); }, "KEEP/KEEP"},
        {"BUFFER_POOL", nullptr, [](const IndexForm& f) { return Text(f.attributes.cmbBuffer); }, "DEFAULT/DEFAULT"},
        {"PCT_FREE", "10", [](const IndexForm& f) { return Text(f.attributes.txtPCTFREE); }, "10/10"},
        {"FREELISTS", nullptr, [](const IndexForm& f) { return Text(f.attributes.txtFREELISTS); }, "/"},
        {"TABLESPACE_NAME", "USERS", [](const IndexForm& f) { return Text(f.cmbTablespace); }, "USERS/USERS"},
        {"UNIQUENESS", "UNIQUE", Kind, "x/ -/ -/ -/"},
        {"INDEX_TYPE", "NORMAL/REV", Kind, "-/ x/ -/ -/"},
        {"INDEX_TYPE", "BITMAP", Kind, "-/ -/ x/ -/"},
        {"INDEX_TYPE", "FUNCTION-BASED NORMAL/REV", Kind, "-/ -/ -/ -/"},
    };
    for (const Mapping& m : rows) {
        IndexForm f;
        QHash<QString, QString> row;
        if (m.value)
            row.insert(QLatin1String(m.column), QLatin1String(m.value));
        f.Load(row);
        EXPECT_EQ(m.shown(f), QLatin1String(m.expected)) << m.column << " = " << (m.value ? m.value : "(null)");
    }
}

TEST(IndexForm, ReverseLoadedUnchecksUnsortedAndATagIsWhatTheLoadLeft)
{
    IndexForm f;
    f.chkUnsorted.checked = f.chkBitmap.checked = true;
    f.Load({{"INDEX_TYPE", "NORMAL/REV"}, {"MAX_EXTENTS", "121"}, {"PCT_FREE", "10"}});
    EXPECT_FALSE(f.chkUnsorted.checked);
    EXPECT_FALSE(f.chkBitmap.checked);
    // right after loading nothing differs from its loaded value
    EXPECT_FALSE(f.attributes.txtPCTFREE.TextChanged());
    EXPECT_FALSE(f.attributes.chkUnlimited.CheckChanged("Unlimited"));
    EXPECT_FALSE(f.optPallDefault.OptionChanged("Default"));
}

TEST(IndexForm, OptionRulesKeepThePagesConsistent)
{
    IndexForm f;
    f.Load({{"DEGREE", "4"}, {"LOGGING", "YES"}, {"MAX_EXTENTS", "121"}});

    f.ClickNoLogging(true);
    EXPECT_EQ(Logging(f), "-/1 x/0");
    f.ClickNoLogging(false); // unchecking leaves the other alone
    EXPECT_EQ(Logging(f), "-/1 -/0");

    f.ClickParallel(true);
    EXPECT_EQ(Degree(f), "x/0 -/False x/True 4/4");
    f.ChooseDefault();
    EXPECT_EQ(Degree(f), "x/0 x/False -/True (off)/4");
    f.SetDegreeText(QStringLiteral("8")); // typing a degree selects Value again
    EXPECT_EQ(Degree(f), "x/0 -/False x/True 8/4");
    f.ClickParallel(false);
    EXPECT_EQ(Degree(f), "-/0 x(off)/False -(off)/True (off)/4");

    f.ClickUnlimited(true);
    EXPECT_EQ(MaxExtents(f), "x/0 (off)/121");
    f.ClickUnlimited(false);
    EXPECT_EQ(MaxExtents(f), "-/0 /121");

    f.chkBitmap.checked = f.chkUnsorted.checked = true;
    f.ClickReverse(true);
    EXPECT_EQ(Kind(f).section(u' ', 1), "x/ -/ -/");
    f.chkBitmap.checked = true;
    f.ClickUnsorted(true);
    EXPECT_EQ(Kind(f).section(u' ', 1), "-/ -/ x/");
}

TEST(PhysicalAttributes, ItemsOfTheChangedFieldsOnly)
{
    const struct Case {
        const char* name;
        std::function<void(PhysicalAttributes&)> edit;
        bool withPctUsed;
        const char* attributes;
        const char* storage;
    } cases[] = {
        {"nothing", [](PhysicalAttributes&) {}, true, "", ""},
        {"PCTFREE emptied", [](PhysicalAttributes& a) { a.txtPCTFREE.text.clear(); }, false, " PCTFREE  0 ", ""},
        {"INITRANS retyped with a blank", [](PhysicalAttributes& a) { a.txtINITRANS.text = "2 "; }, false, " INITRANS 2  ", ""},
        {"PCTUSED emptied, table builders", [](PhysicalAttributes& a) { a.txtPCTUSED.text.clear(); }, true, " PCTUSED 0 ", ""},
        {"PCTUSED emptied, index builders", [](PhysicalAttributes& a) { a.txtPCTUSED.text.clear(); }, false, "", ""},
        {"PCTFREE and MAXTRANS", [](PhysicalAttributes& a) { a.txtPCTFREE.text = "20"; a.txtMAXTRANS.text = "100"; }, false,
         " PCTFREE 20  MAXTRANS 100 ", ""},
        {"INITIAL in megabytes",
         [](PhysicalAttributes& a) {
             a.txtINITIAL.text = "512";
             a.cmbInit.text = "MBytes";
         },
         false, "", " INITIAL 512M "},
        {"INITIAL in bytes",
         [](PhysicalAttributes& a) {
             a.txtINITIAL.text = "4096";
             a.cmbInit.text = "Bytes";
         },
         false, "", " INITIAL 4096 "},
        {"the unit of NEXT alone", [](PhysicalAttributes& a) { a.cmbNext.text = "MBytes"; }, false, "", ""},
        {"NEXT emptied", [](PhysicalAttributes& a) { a.txtNEXT.text.clear(); }, false, "", " NEXT 0 "},
        {"Unlimited checked over 121",
         [](PhysicalAttributes& a) {
             a.chkUnlimited.checked = true;
             a.txtMAXEXTENTS.text = "121";
         },
         false, "", " MAXEXTENTS UNLIMITED "},
        {"Unlimited unchecked, field empty",
         [](PhysicalAttributes& a) {
             a.chkUnlimited.tag = "1";
             a.txtMAXEXTENTS.tag.clear();
             a.txtMAXEXTENTS.text.clear();
         },
         false, "", " MAXEXTENTS 0 "},
        {"every storage item",
         [](PhysicalAttributes& a) {
             a.txtMINEXTENTS.text = "2";
             a.txtMAXEXTENTS.text = "50";
             a.txtPCTINCREASE.text = "5";
             a.txtFREELISTS.text = "3";
             a.txtFREELISTGROUPS.text = "4";
             a.cmbBuffer.text = "KEEP";
         },
         false, "", " MINEXTENTS 2  MAXEXTENTS 50  PCTINCREASE 5  FREELISTS 3  FREELIST GROUPS 4  BUFFER_POOL KEEP "},
    };
    for (const Case& c : cases) {
        PhysicalAttributes a;
        for (LoadedField* f : {&a.txtPCTFREE, &a.txtPCTUSED, &a.txtINITRANS, &a.txtMAXTRANS, &a.txtINITIAL, &a.txtNEXT,
                               &a.txtMINEXTENTS, &a.txtMAXEXTENTS, &a.txtPCTINCREASE, &a.txtFREELISTS, &a.txtFREELISTGROUPS})
            f->text = f->tag = "10";
        a.txtINITRANS.text = a.txtINITRANS.tag = "2";
        a.txtMAXEXTENTS.text = a.txtMAXEXTENTS.tag = "121";
        a.cmbInit.text = a.cmbNext.text = "KBytes";
        a.cmbBuffer.text = a.cmbBuffer.tag = "DEFAULT";
        a.chkUnlimited.tag = a.chkLogging.tag = a.chkNoLogging.tag = "0";
        c.edit(a);
        EXPECT_EQ(a.GetAttributeItems(c.withPctUsed), QLatin1String(c.attributes)) << c.name;
        EXPECT_EQ(a.GetStorageItems(), QLatin1String(c.storage)) << c.name;
    }
}

TEST(PhysicalAttributes, LoggingItemsAndAFormNeverLoaded)
{
    PhysicalAttributes a;
    a.chkLogging.tag = "1";
    a.chkNoLogging.tag = "0";
    a.chkLogging.checked = true;
    EXPECT_FALSE(a.LoggingDue());
    a.chkLogging.checked = false; // unchecking writes nothing: the opposite is never inferred
    EXPECT_FALSE(a.LoggingDue());
    EXPECT_FALSE(a.NoLoggingDue());
    a.chkNoLogging.checked = true;
    EXPECT_TRUE(a.NoLoggingDue());
    // check boxes whose loaded state is unknown fail the build rather than guess
    PhysicalAttributes unloaded;
    EXPECT_THROW(unloaded.GetStorageItems(), std::runtime_error);
    EXPECT_THROW(unloaded.LoggingDue(), std::runtime_error);
}
