// The storage parameter and storage option sub-panels: the clause texts of their fields,
// reset, loaded and edited, what their loaders read, and the widgets over them.
#include "ora/OraDatabase.h"
#include "schema/StorageOptFields.h"
#include "schema/StorageParaFields.h"
#include "schema/ucStorageOpt.h"
#include "schema/ucStoragePara.h"
#include "support/RecordingDialogs.h"
#include "support/ora/DemoQueries.h"
#include "support/ora/ScriptedFixture.h"
#include "Typing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <functional>

namespace {
using Row = QHash<QString, QString>;

const Row kTable{{"PCT_FREE", "10"},         {"PCT_USED", "40"},       {"INI_TRANS", "1"},      {"MAX_TRANS", "255"},
                 {"INITIAL_EXTENT", "65536"}, {"NEXT_EXTENT", "1536"},  {"MIN_EXTENTS", "1"},    {"MAX_EXTENTS", "2147483645"},
                 {"PCT_INCREASE", "0"},       {"FREELISTS", "1"},       {"FREELIST_GROUPS", "1"}, {"TABLESPACE_NAME", "USERS"},
                 {"DEGREE", "         4"},    {"LOGGING", "YES"},       {"CACHE", "    Y"}};

Row With(Row r, const QString& column, const QString& value)
{
    r.insert(column, value);
    return r;
}

// The panel's state before the edits: as created, reset, or loaded from a row.
enum class Start { Created, Reset, LoadedTable, LoadedIndex };
} // namespace

TEST(StorageSubPanels, ClauseTextsOfResetLoadedAndEditedFields)
{
    const struct {
        const char* what;
        Start start;
        Row row;
        std::function<void(StorageParaFields&)> edit;
        QString create, alter;
    } para[] = {
        {"reset", Start::Reset, {}, nullptr, "", ""},
        {"PCTUSED only with SpaceInsert", Start::Reset, {}, [](auto& f) { f.a.txtPCTUSED.text = "40"; }, "", " PCTUSED 40 "},
        {"SpaceInsert on", Start::Reset, {},
         [](auto& f) {
             f.SpaceInsert(true);
             f.a.txtPCTUSED.text = "40";
         },
         "PCTUSED 40", " PCTUSED 40 "},
        {"attributes and sizes with their units", Start::Reset, {},
         [](auto& f) {
             f.a.txtPCTFREE.text = "10", f.a.txtINITRANS.text = "2", f.a.txtINITIAL.text = "64", f.a.txtNEXT.text = "1";
             f.a.cmbNext.text = "MBytes";
         },
         "PCTFREE 10  INITRANS 2  STORAGE ( INITIAL 64K  NEXT 1M )",
         " PCTFREE 10  INITRANS 2  STORAGE  (   INITIAL 64K  NEXT 1M  )"},
        {"Bytes adds no letter", Start::Reset, {},
         [](auto& f) { f.a.txtINITIAL.text = "65536", f.a.cmbInit.text = "Bytes"; },
         "STORAGE ( INITIAL 65536 )", " STORAGE  (   INITIAL 65536  )"},
        {"Unlimited after a reset", Start::Reset, {}, [](auto& f) { f.ClickUnlimited(true); },
         "STORAGE ( MAXEXTENTS UNLIMITED )", " STORAGE  (   MAXEXTENTS UNLIMITED  )"},
        {"a typed maximum after a reset", Start::Reset, {}, [](auto& f) { f.a.txtMAXEXTENTS.text = "50"; },
         "STORAGE ( MAXEXTENTS 50 )", " STORAGE  (   MAXEXTENTS 50  )"},
        {"no maximum before any reset or load", Start::Created, {},
         [](auto& f) {
             f.a.txtMAXEXTENTS.text = "50";
             f.a.txtFREELISTS.text = "2";
         },
         "STORAGE ( FREELISTS 2 )", " STORAGE  (   FREELISTS 2  )"},
        {"unchanged after a load", Start::LoadedTable, kTable, nullptr,
         "PCTFREE 10  INITRANS 1  MAXTRANS 255  STORAGE ( INITIAL 64K  NEXT 2K  MINEXTENTS 1  PCTINCREASE 0  FREELISTS 1  "
         "FREELIST GROUPS 1 )",
         ""},
        {"a loaded value changed and one emptied", Start::LoadedTable, kTable,
         [](auto& f) {
             f.a.txtPCTFREE.text = "20";
             f.a.txtFREELISTS.text.clear();
         },
         "PCTFREE 20  INITRANS 1  MAXTRANS 255  STORAGE ( INITIAL 64K  NEXT 2K  MINEXTENTS 1  PCTINCREASE 0  FREELIST GROUPS 1 )",
         " PCTFREE 20  STORAGE  (   FREELISTS 0  )"},
        {"an emptied PCTFREE is written as zero", Start::LoadedTable, kTable, [](auto& f) { f.a.txtPCTFREE.text.clear(); },
         "INITRANS 1  MAXTRANS 255  STORAGE ( INITIAL 64K  NEXT 2K  MINEXTENTS 1  PCTINCREASE 0  FREELISTS 1  FREELIST GROUPS 1 )",
         " PCTFREE  0 "},
        {"a unit alone is no change", Start::LoadedTable, kTable, [](auto& f) { f.a.cmbInit.text = "MBytes"; },
         "PCTFREE 10  INITRANS 1  MAXTRANS 255  STORAGE ( INITIAL 64M  NEXT 2K  MINEXTENTS 1  PCTINCREASE 0  FREELISTS 1  "
         "FREELIST GROUPS 1 )",
         ""},
        {"Unlimited cleared after a load", Start::LoadedTable, kTable, [](auto& f) { f.ClickUnlimited(false); },
         "PCTFREE 10  INITRANS 1  MAXTRANS 255  STORAGE ( INITIAL 64K  NEXT 2K  MINEXTENTS 1  PCTINCREASE 0  FREELISTS 1  "
         "FREELIST GROUPS 1 )",
         " STORAGE  (   MAXEXTENTS 0  )"},
    };
    for (const auto& c : para) {
        StorageParaFields f;
        if (c.start == Start::Reset)
            f.InitControl();
        else if (c.start != Start::Created)
            f.Load(c.row, c.start == Start::LoadedTable);
        if (c.edit)
            c.edit(f);
        EXPECT_EQ(f.GetSQLCreate(), c.create) << "parameters: " << c.what;
        EXPECT_EQ(f.GetSQLAlter(), c.alter) << "parameters: " << c.what;
    }

    const struct {
        const char* what;
        Start start;
        Row row;
        std::function<void(StorageOptFields&)> edit;
        QString create, alter;
    } opt[] = {
        {"reset", Start::Reset, {}, nullptr, "", ""},
        {"Parallel with Default", Start::Reset, {}, [](auto& f) { f.ClickParallel(true); }, "PARALLEL (DEGREE DEFAULT)",
         "PARALLEL (DEGREE DEFAULT)"},
        {"Parallel with an empty value", Start::Reset, {},
         [](auto& f) {
             f.ClickParallel(true);
             f.ChooseValue();
         },
         "PARALLEL (DEGREE )", "PARALLEL (DEGREE )"},
        {"Parallel 4, LOGGING and CACHE", Start::Reset, {},
         [](auto& f) {
             f.ClickParallel(true);
             f.TypeDegree("4");
             f.ClickLogging(true);
             f.ClickCache(true);
         },
         "PARALLEL (DEGREE 4) LOGGING  CACHE", "PARALLEL (DEGREE 4)  LOGGING  CACHE"},
        {"NOCACHE only in the ALTER form", Start::Reset, {}, [](auto& f) { f.ClickNoCache(true); }, "", "NOCACHE"},
        {"the pairs exclude each other", Start::Reset, {},
         [](auto& f) {
             f.ClickCache(true), f.ClickNoCache(true), f.ClickNoLogging(true), f.ClickLogging(true);
         },
         "LOGGING", "LOGGING  NOCACHE"},
        {"a load is no change", Start::LoadedTable, kTable, nullptr, "LOGGING  CACHE", ""},
        {"a loaded degree written once Parallel is checked", Start::LoadedTable, kTable, [](auto& f) { f.ClickParallel(true); },
         "PARALLEL (DEGREE 4) LOGGING  CACHE", "PARALLEL (DEGREE 4)"},
        {"NOLOGGING replacing a loaded LOGGING", Start::LoadedTable, kTable, [](auto& f) { f.ClickNoLogging(true); },
         "NOLOGGING CACHE", "NOLOGGING"},
        {"clearing loaded boxes writes nothing", Start::LoadedTable, With(kTable, "DEGREE", "DEFAULT"),
         [](auto& f) {
             f.ClickParallel(false);
             f.ClickLogging(false);
             f.ClickCache(false);
         },
         "", ""},
        {"a box never reset counts as changed", Start::Created, {}, [](auto& f) { f.ClickCache(true); }, "CACHE", "CACHE"},
    };
    for (const auto& c : opt) {
        StorageOptFields f;
        if (c.start == Start::Reset)
            f.InitControl();
        else if (c.start != Start::Created)
            f.Load(c.row);
        if (c.edit)
            c.edit(f);
        EXPECT_EQ(f.GetSQLCreate(), c.create) << "options: " << c.what;
        EXPECT_EQ(f.GetSQLAlter(), c.alter) << "options: " << c.what;
    }
}

TEST(StorageSubPanels, LoadersShowKilobytesUnlimitedAndTheDegreeAsStored)
{
    const struct {
        const char* initial;
        const char* shown;
    } sizes[] = {{"65536", "64"}, {"1536", "2"}, {"2560", "2"}, {"3584", "4"}, {"", ""}};
    for (const auto& s : sizes) {
        StorageParaFields f;
        f.Load(With(kTable, "INITIAL_EXTENT", s.initial), true);
        EXPECT_EQ(f.a.txtINITIAL.text, s.shown) << s.initial;
        EXPECT_EQ(f.a.cmbInit.text, "KBytes");
        EXPECT_FALSE(f.a.txtINITIAL.enabled);
    }
    StorageParaFields f;
    f.Load(kTable, true);
    EXPECT_TRUE(f.a.chkUnlimited.checked);
    EXPECT_EQ(f.a.txtMAXEXTENTS.text, "");
    EXPECT_EQ(f.a.txtPCTUSED.text, "40");
    EXPECT_EQ(f.TablespaceName, "USERS");
    f.Load(With(kTable, "MAX_EXTENTS", "2147483644"), true);
    EXPECT_FALSE(f.a.chkUnlimited.checked);
    EXPECT_EQ(f.a.txtMAXEXTENTS.text, "2147483644");
    // an index has no PCTUSED
    f.Load(kTable, false);
    EXPECT_EQ(f.a.txtPCTUSED.text, "");
    EXPECT_FALSE(f.a.txtPCTUSED.enabled);
    EXPECT_EQ(f.GetSQLAlter(), "");
    EXPECT_THROW(f.Load(With(kTable, "NEXT_EXTENT", "big"), true), std::runtime_error);

    StorageOptFields o;
    o.Load(With(kTable, "DEGREE", "  1 "));
    EXPECT_FALSE(o.chkParallel.checked);
    EXPECT_FALSE(o.optPallDefault.checked || o.optPallValue.checked);
    o.Load(kTable);
    EXPECT_FALSE(o.chkParallel.checked);
    EXPECT_TRUE(o.optPallValue.checked);
    EXPECT_TRUE(o.optPallValue.enabled);
    EXPECT_EQ(o.txtPallValue.text, "4");
    EXPECT_TRUE(o.chkCache.checked);
    EXPECT_TRUE(o.chkLogging.checked);
}

// ------------------------------------------------------------------------------ widgets

class ScriptedStorage : public ScriptedFixture {
protected:
    RecordingDialogs dialogs;
};

TEST_F(ScriptedStorage, WidgetsLoadWithTheirQueryAndFollowTheirRules)
{
    QStringList columns;
    QVector<OraValue> values;
    for (auto it = kTable.begin(); it != kTable.end(); ++it) {
        columns << it.key();
        values << OraValue(it.value());
    }
    const QString tables = " select *  from all_tables where owner=:owner and table_name =:name ";
    const QString indexes = " select *  from all_indexes where owner=:owner and index_name =:name ";
    driver->OnQuery(tables, columns, {values});
    driver->OnQuery(indexes, columns, {values});

    ucStoragePara p;
    p.InitControl();
    p.LoadContent(db, "APP", "ORDERS");
    EXPECT_EQ(driver->LastStatement().sql, tables);
    EXPECT_EQ(driver->LastStatement().Bound("owner").ToString(), "APP");
    EXPECT_EQ(driver->LastStatement().Bound("name").ToString(), "ORDERS");
    EXPECT_TRUE(p.isLoaded);
    EXPECT_EQ(p.TablespaceName, "USERS");
    EXPECT_EQ(p.txtINITIAL->text(), "64");
    EXPECT_FALSE(p.txtINITIAL->isEnabled());
    EXPECT_TRUE(p.chkUnlimited->isChecked());
    Type(p.txtPCTFREE, "20");
    EXPECT_EQ(p.GetSQL(false), " PCTFREE 20 ");
    // any type but exactly TABLE reads the index
    p.LoadContent(db, "APP", "ORD_IX", "table");
    EXPECT_EQ(driver->LastStatement().sql, indexes);
    EXPECT_EQ(p.txtPCTUSED->text(), "");
    EXPECT_FALSE(p.txtPCTUSED->isEnabled());
    // a failed load is said and keeps the state
    driver->OnError(tables, 942, "table or view does not exist");
    p.isLoaded = false;
    p.LoadContent(db, "APP", "GONE");
    EXPECT_EQ(dialogs.Last().text, "ORA-00942: table or view does not exist");
    EXPECT_FALSE(p.isLoaded);

    ucStoragePara fresh;
    fresh.InitControl();
    fresh.chkUnlimited->click();
    EXPECT_FALSE(fresh.txtMAXEXTENTS->isEnabled());
    fresh.chkUnlimited->click();
    EXPECT_TRUE(fresh.txtMAXEXTENTS->isEnabled());
    EXPECT_EQ(fresh.txtMAXEXTENTS->text(), "");
    fresh.EnableObjects(false);
    EXPECT_FALSE(fresh.txtPCTFREE->isEnabled());
    // a later refresh of the fields keeps everything disabled
    fresh.SpaceInsert(true);
    fresh.InitControl();
    for (QWidget* w : {static_cast<QWidget*>(fresh.txtPCTFREE), static_cast<QWidget*>(fresh.txtPCTUSED),
                       static_cast<QWidget*>(fresh.txtINITIAL), static_cast<QWidget*>(fresh.cmbInit),
                       static_cast<QWidget*>(fresh.chkUnlimited)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // enabled again, the fields follow their own rules
    fresh.EnableObjects(true);
    EXPECT_TRUE(fresh.txtPCTFREE->isEnabled());
    EXPECT_TRUE(fresh.txtPCTUSED->isEnabled());
    fresh.chkUnlimited->click();
    EXPECT_FALSE(fresh.txtMAXEXTENTS->isEnabled());
    fresh.EnableObjects(true);
    EXPECT_FALSE(fresh.txtMAXEXTENTS->isEnabled()) << "Unlimited still holds MAXEXTENTS";

    ucStorageOpt o;
    o.InitControl();
    EXPECT_FALSE(o.optPallValue->isEnabled());
    o.chkParallel->click();
    Type(o.txtPallValue, "8");
    EXPECT_TRUE(o.optPallValue->isChecked());
    EXPECT_FALSE(o.optPallDefault->isChecked());
    EXPECT_EQ(o.GetSQL(), "PARALLEL (DEGREE 8)");
    o.chkParallel->click();
    EXPECT_EQ(o.txtPallValue->text(), "");
    EXPECT_TRUE(o.optPallDefault->isChecked());
    EXPECT_FALSE(o.txtPallValue->isEnabled());
    o.chkCache->click();
    o.chkNOCACHE->click();
    EXPECT_FALSE(o.chkCache->isChecked());
    driver->OnQuery(tables, columns, {values});
    o.LoadContent(db, "APP", "ORDERS");
    EXPECT_EQ(driver->LastStatement().sql, tables);
    EXPECT_TRUE(o.isLoaded);
    EXPECT_EQ(o.txtPallValue->text(), "4");
    EXPECT_FALSE(o.chkParallel->isChecked());
    o.chkParallel->click();
    EXPECT_EQ(o.GetSQL(false), "PARALLEL (DEGREE 4)");
}

TEST(DemoStorageSubPanels, LoadATableAndAnIndexOfTheDemo)
{
    RecordingDialogs dialogs;
    OraDatabasePtr db = Logon();
    ucStoragePara p;
    p.InitControl();
    p.LoadContent(db, "DEMO", "EMPLOYEES");
    ASSERT_TRUE(p.isLoaded) << (dialogs.shown.isEmpty() ? "" : dialogs.Last().text.toStdString());
    const QStringList stored = Rows(db, "select pct_free, ini_trans, tablespace_name from user_tables where table_name = 'EMPLOYEES'");
    EXPECT_EQ(p.txtPCTFREE->text() + "|" + p.txtINITRANS->text() + "|" + p.TablespaceName, stored.value(0));
    EXPECT_EQ(p.GetSQL(false), "");
    p.LoadContent(db, "DEMO", "EMP_NAME_IX", "INDEX");
    EXPECT_EQ(p.txtPCTFREE->text(), Rows(db, "select pct_free from user_indexes where index_name = 'EMP_NAME_IX'").value(0));
    ucStorageOpt o;
    o.InitControl();
    o.LoadContent(db, "DEMO", "EMPLOYEES");
    EXPECT_TRUE(o.isLoaded);
    EXPECT_EQ(o.GetSQL(false), "");
    EXPECT_TRUE(dialogs.shown.isEmpty());
}
