// Objects, collections and REF CURSOR binds on the demo instance; REF values in memory.
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraParameters.h"
#include "ora/OraSession.h"
#include "ora/core/OraCollection.h"
#include "ora/core/OraLob.h"
#include "ora/core/OraMemoryObjects.h"
#include "ora/core/OraObject.h"
#include "ora/core/OraRef.h"
#include "ora/core/OraTypes.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
OraDatabasePtr Logon()
{
    return OraSession::Create()->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
}

int ErrorCode(const std::function<void()>& f)
{
    try {
        f();
    } catch (const OraError& e) {
        return e.ServerCode() ? e.ServerCode() : -1;
    }
    return 0;
}

// A database of its own whose work is undone at the end: the seed rows stay as they are.
struct Contacts {
    OraSessionPtr session = OraSession::Create();
    OraDatabasePtr db = session->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
    Contacts() { session->BeginTrans(); }
    ~Contacts() { session->Rollback(); }
    OraDynasetPtr Row(int id)
    {
        auto dyn = db->CreateDynaset(QStringLiteral("SELECT * FROM CONTACTS WHERE CONTACT_ID = %1").arg(id));
        EXPECT_FALSE(dyn->IsEOF());
        return dyn;
    }
};

qint64 First(const OraDatabasePtr& db)
{
    return db->CreateDynaset(QStringLiteral("SELECT COUNT(*) FROM DEPARTMENTS"), OraDyn::ReadOnly)->Fields()[0].Value().ToInt64();
}

QStringList Texts(const OraCollectionPtr& c)
{
    QStringList out;
    for (int i = 1; i <= c->size(); ++i)
        out << c->ElementValue(i).ToString();
    return out;
}
} // namespace

TEST(StructuredValues, ContactsColumnsDescribeTheirTypes)
{
    auto db = Logon();
    auto dyn = db->CreateDynaset(QStringLiteral("SELECT * FROM CONTACTS ORDER BY CONTACT_ID"), OraDyn::ReadOnly);
    OraFields& f = dyn->Fields();
    EXPECT_EQ(f[2].OraIDataType(), OraType::Object);
    EXPECT_EQ(f[3].OraIDataType(), OraType::Varray);
    EXPECT_EQ(f[4].OraIDataType(), OraType::Table);

    const auto address = f[2].Value().Object();
    ASSERT_TRUE(address);
    EXPECT_FALSE(address->IsNull());
    EXPECT_EQ(address->TypeName(), QStringLiteral("DEMO.ADDRESS_T"));
    ASSERT_EQ(address->count(), 3);
    EXPECT_EQ(address->Attribute(2).Name(), QStringLiteral("CITY"));
    EXPECT_EQ(address->Attribute(2).Type(), OraType::Varchar2);
    EXPECT_EQ(address->Attribute(QStringLiteral("city")).Value().ToString(), QStringLiteral("BOSTON"));

    const auto phones = f[3].Value().Collection();
    EXPECT_EQ(phones->maxSize(), 5);
    EXPECT_EQ(phones->ElementType(), OraType::Varchar2);
    EXPECT_EQ(Texts(phones), (QStringList{QStringLiteral("555-0100"), QStringLiteral("555-0101")}));

    const auto notes = f[4].Value().Collection();
    EXPECT_EQ(notes->CollectionType(), OraType::Table);
    EXPECT_EQ(notes->ElementType(), OraType::Object);
    ASSERT_EQ(notes->size(), 2);
    const auto note = notes->ElementValue(2).Object();
    EXPECT_EQ(note->Attribute(1).Type(), OraType::Date);
    EXPECT_EQ(note->Attribute(1).Value().ToInvariantString(), QStringLiteral("2024-04-15 00:00:00"));
    EXPECT_EQ(note->Attribute(2).Value().ToString(), QStringLiteral("Sent the catalogue"));

    // Row 3 holds Nulls that still know their types; the element type's attributes give
    // a Null nested table its columns.
    dyn->MoveLast();
    EXPECT_TRUE(f[2].Value().IsNull());
    EXPECT_EQ(f[2].Value().Object()->TypeName(), QStringLiteral("DEMO.ADDRESS_T"));
    EXPECT_TRUE(f[3].Value().Collection()->IsNull());
    const auto nullNotes = f[4].Value().Collection();
    EXPECT_TRUE(nullNotes->IsNull());
    ASSERT_TRUE(nullNotes->Element().type);
    EXPECT_EQ(nullNotes->Element().type->attributes.size(), 2);
    EXPECT_EQ(nullNotes->Element().type->attributes[1].name, QStringLiteral("TEXT"));
}

TEST(StructuredValues, DictionaryListsTheTypes)
{
    auto db = Logon();
    auto types = db->CreateDynaset(QStringLiteral("SELECT TYPE_NAME, TYPECODE, ATTRIBUTES FROM USER_TYPES ORDER BY TYPE_NAME"), OraDyn::ReadOnly);
    QStringList seen;
    for (; !types->IsEOF(); types->MoveNext())
        seen << types->Fields()[0].Value().ToString() + QLatin1Char('/') + types->Fields()[1].Value().ToString() + QLatin1Char('/')
                    + types->Fields()[2].Value().ToString();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("ADDRESS_T/OBJECT/3"), QStringLiteral("NOTE_T/OBJECT/2"),
                                 QStringLiteral("NOTE_TAB_T/COLLECTION/0"), QStringLiteral("PHONE_LIST_T/COLLECTION/0")}));

    auto attrs = db->CreateDynaset(QStringLiteral("SELECT ATTR_NAME, ATTR_TYPE_NAME, LENGTH FROM ALL_TYPE_ATTRS"
                                                  " WHERE OWNER = 'DEMO' AND TYPE_NAME = 'ADDRESS_T' ORDER BY ATTR_NO"), OraDyn::ReadOnly);
    ASSERT_FALSE(attrs->IsEOF());
    attrs->MoveNext();
    EXPECT_EQ(attrs->Fields()[0].Value().ToString(), QStringLiteral("CITY"));
    EXPECT_EQ(attrs->Fields()[1].Value().ToString(), QStringLiteral("VARCHAR2"));
    EXPECT_EQ(attrs->Fields()[2].Value().ToInt64(), 30);

    auto colls = db->CreateDynaset(QStringLiteral("SELECT TYPE_NAME, COLL_TYPE, UPPER_BOUND, ELEM_TYPE_OWNER, ELEM_TYPE_NAME"
                                                  " FROM ALL_COLL_TYPES WHERE OWNER = 'DEMO' ORDER BY TYPE_NAME"), OraDyn::ReadOnly);
    ASSERT_FALSE(colls->IsEOF());
    EXPECT_EQ(colls->Fields()[1].Value().ToString(), QStringLiteral("TABLE"));
    EXPECT_EQ(colls->Fields()[3].Value().ToString(), QStringLiteral("DEMO"));
    EXPECT_EQ(colls->Fields()[4].Value().ToString(), QStringLiteral("NOTE_T"));
    colls->MoveNext();
    EXPECT_EQ(colls->Fields()[1].Value().ToString(), QStringLiteral("VARYING ARRAY"));
    EXPECT_EQ(colls->Fields()[2].Value().ToInt64(), 5);
    EXPECT_TRUE(colls->Fields()[3].Value().IsNull());
    EXPECT_EQ(colls->Fields()[4].Value().ToString(), QStringLiteral("VARCHAR2"));
}

TEST(StructuredValues, ChangesInPlaceAreWrittenAndReadBackAfterCommit)
{
    {
        Contacts c;
        auto dyn = c.Row(1);
        dyn->Edit();
        // The field's value is shared: changes through it reach the row that Update writes.
        dyn->Fields()[2].Value().Object()->Attribute(QStringLiteral("CITY")).SetValue(OraValue("SALEM"));
        const auto phones = dyn->Fields()[3].Value().Collection();
        phones->Append(OraValue("555-0199"));
        const auto notes = dyn->Fields()[4].Value().Collection();
        notes->Delete(1);
        dyn->Update();
        c.session->CommitTrans();

        auto again = Logon()->CreateDynaset(QStringLiteral("SELECT ADDRESS, PHONES, NOTES FROM CONTACTS WHERE CONTACT_ID = 1"),
                                            OraDyn::ReadOnly);
        EXPECT_EQ(again->Fields()[0].Value().Object()->Attribute(2).Value().ToString(), QStringLiteral("SALEM"));
        EXPECT_EQ(Texts(again->Fields()[1].Value().Collection()),
                  (QStringList{QStringLiteral("555-0100"), QStringLiteral("555-0101"), QStringLiteral("555-0199")}));
        const auto left = again->Fields()[2].Value().Collection();
        ASSERT_EQ(left->size(), 1);
        EXPECT_EQ(left->ElementValue(1).Object()->Attribute(2).Value().ToString(), QStringLiteral("Sent the catalogue"));

        // Back as the seed has it, for the other tests.
        c.session->BeginTrans();
        dyn->Edit();
        dyn->Fields()[2].Value().Object()->Attribute(2).SetValue(OraValue("BOSTON"));
        phones->Trim(2);
        auto first = c.db->CreateOraObject(QStringLiteral("NOTE_T"));
        first->Attribute(1).SetValue(OraValue("2024-03-01"));
        first->Attribute(2).SetValue(OraValue("Met at the spring fair"));
        notes->Append(OraValue::FromObject(first));
        dyn->Update();
        c.session->CommitTrans();
        c.session->BeginTrans();
    }
    auto seed = Logon()->CreateDynaset(QStringLiteral("SELECT PHONES, NOTES FROM CONTACTS WHERE CONTACT_ID = 1"), OraDyn::ReadOnly);
    EXPECT_EQ(seed->Fields()[0].Value().Collection()->size(), 2);
    EXPECT_EQ(seed->Fields()[1].Value().Collection()->size(), 2);
}

TEST(StructuredValues, NullObjectReplacedByANewOne)
{
    Contacts c;
    auto dyn = c.Row(3);
    const OraValue held = dyn->Fields()[2].Value();
    ASSERT_TRUE(held.IsNull());
    // A Null object has no attributes to set.
    EXPECT_EQ(ErrorCode([&] { held.Object()->Attribute(1).SetValue(OraValue("x")); }), 6530);

    auto fresh = c.db->CreateOraObject(held.Object()->TypeName());
    EXPECT_FALSE(fresh->IsNull());
    EXPECT_TRUE(fresh->Attribute(1).Value().IsNull());
    dyn->Edit();
    dyn->Fields()[2].SetValue(OraValue::FromObject(fresh));
    dyn->Update();
    dyn->Edit();
    fresh->Attribute(QStringLiteral("ZIP")).SetValue(OraValue("01970"));
    dyn->Update();

    auto back = c.db->CreateDynaset(QStringLiteral("SELECT ADDRESS FROM CONTACTS WHERE CONTACT_ID = 3"), OraDyn::ReadOnly);
    const auto stored = back->Fields()[0].Value().Object();
    EXPECT_FALSE(stored->IsNull());
    EXPECT_TRUE(stored->Attribute(1).Value().IsNull());
    EXPECT_EQ(stored->Attribute(3).Value().ToString(), QStringLiteral("01970"));

    // A text typed for the object is refused before it reaches the column.
    dyn->Edit();
    dyn->Fields()[2].SetValue(OraValue("12 Mill Lane"));
    EXPECT_EQ(ErrorCode([&] { dyn->Update(); }), 932);
    dyn->CancelUpdate();
    back->Refresh();
    EXPECT_EQ(back->Fields()[0].Value().Object()->Attribute(3).Value().ToString(), QStringLiteral("01970"));
}

TEST(StructuredValues, NullCollectionStaysNullUntilAnElementIsAdded)
{
    Contacts c;
    auto dyn = c.Row(3);
    const auto phones = dyn->Fields()[3].Value().Collection();
    ASSERT_TRUE(phones->IsNull());
    // Reading its description and writing the row leave it Null.
    EXPECT_EQ(phones->maxSize(), 5);
    dyn->Edit();
    dyn->Fields()[1].SetValue(OraValue("Cleo Dunn-Ray"));
    dyn->Update();
    auto back = c.db->CreateDynaset(QStringLiteral("SELECT PHONES FROM CONTACTS WHERE CONTACT_ID = 3"), OraDyn::ReadOnly);
    EXPECT_TRUE(back->Fields()[0].Value().IsNull());

    dyn->Edit();
    phones->Append(OraValue("555-0300"));
    dyn->Update();
    back->Refresh();
    EXPECT_EQ(Texts(back->Fields()[0].Value().Collection()), QStringList{QStringLiteral("555-0300")});
}

TEST(StructuredValues, CollectionLimitsAndIndexesRaiseTheServersErrors)
{
    Contacts c;
    auto dyn = c.Row(1);
    const auto phones = dyn->Fields()[3].Value().Collection();
    const auto notes = dyn->Fields()[4].Value().Collection();
    struct Case {
        const char* what;
        std::function<void()> call;
        int code;
    } cases[] = {
        {"element past the end", [&] { phones->ElementValue(3); }, 6533},
        {"element 0", [&] { phones->SetElementValue(0, OraValue("1")); }, 6533},
        {"delete from a VARRAY", [&] { phones->Delete(1); }, 6550},
        {"trim to more than there are", [&] { phones->Trim(3); }, 6533},
        {"element too long", [&] { phones->Append(OraValue("555-0100-0101-0102-0103")); }, 6502},
        {"delete past the end", [&] { notes->Delete(5); }, 6533},
        {"a text for an object element", [&] { notes->Append(OraValue("note")); }, 932},
        {"a date that is none", [&] { notes->ElementValue(1).Object()->Attribute(1).SetValue(OraValue("soon")); }, 1861},
    };
    for (const Case& k : cases)
        EXPECT_EQ(ErrorCode(k.call), k.code) << k.what;
    EXPECT_EQ(phones->size(), 2) << "a failed change leaves the value as it was";
    EXPECT_EQ(notes->size(), 2);

    phones->Append(OraValue("1"));
    phones->Append(OraValue("2"));
    phones->Append(OraValue("3"));
    EXPECT_EQ(ErrorCode([&] { phones->Append(OraValue("4")); }), 6532);
    phones->Trim(1);
    EXPECT_EQ(Texts(phones), QStringList{QStringLiteral("555-0100")});
}

TEST(StructuredValues, CreateOraObjectNamesAnObjectType)
{
    auto db = Logon();
    EXPECT_EQ(db->CreateOraObject(QStringLiteral("demo.address_t"))->TypeName(), QStringLiteral("DEMO.ADDRESS_T"));
    for (const char* name : {"NO_SUCH_T", "PHONE_LIST_T", ""}) {
        db->LastServerErrReset();
        EXPECT_EQ(ErrorCode([&] { db->CreateOraObject(QString::fromLatin1(name)); }), 4043) << name;
        EXPECT_TRUE(db->LastServerErrText().startsWith(QStringLiteral("ORA-04043"))) << name;
    }
}

TEST(StructuredValues, TypesAreCheckedWhenCreatedAndDropped)
{
    auto db = Logon();
    // A nested table column needs its storage table named.
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(QStringLiteral("CREATE TABLE TVK_NT (ID NUMBER, N NOTE_TAB_T)")); }), 22913);
    // A type that a table uses stays.
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(QStringLiteral("DROP TYPE ADDRESS_T")); }), 2303);
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(QStringLiteral("DROP TYPE NOTE_T")); }), 2303) << "NOTE_TAB_T is of it";
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(QStringLiteral("CREATE OR REPLACE TYPE ADDRESS_T AS OBJECT (LINE VARCHAR2(9))")); }), 2303);
    EXPECT_EQ(db->CreateOraObject(QStringLiteral("ADDRESS_T"))->count(), 3) << "the type stays as it was";

    // An attribute of a type that does not exist: created with compilation errors, not usable.
    db->ExecuteSQL(QStringLiteral("CREATE OR REPLACE TYPE TVK_BAD_T AS OBJECT (A NO_SUCH_T)"));
    EXPECT_EQ(db->LastServerErr(), 24344);
    auto err = db->CreateDynaset(QStringLiteral("SELECT TEXT FROM USER_ERRORS WHERE NAME = 'TVK_BAD_T'"), OraDyn::ReadOnly);
    ASSERT_FALSE(err->IsEOF());
    EXPECT_TRUE(err->Fields()[0].Value().ToString().contains(QStringLiteral("PLS-00201: identifier 'NO_SUCH_T' must be declared")));
    EXPECT_EQ(ErrorCode([&] { db->CreateOraObject(QStringLiteral("TVK_BAD_T")); }), 4043);
    db->ExecuteSQL(QStringLiteral("DROP TYPE TVK_BAD_T"));

    db->ExecuteSQL(QStringLiteral("CREATE TYPE TVK_PT AS OBJECT (X NUMBER(5,1), Y NUMBER, AT TIMESTAMP(3))"));
    db->ExecuteSQL(QStringLiteral("CREATE TYPE TVK_PTS AS TABLE OF TVK_PT"));
    db->ExecuteSQL(QStringLiteral("CREATE TABLE TVK_SHAPES (ID NUMBER, P TVK_PT, PTS TVK_PTS) NESTED TABLE PTS STORE AS TVK_SHAPES_PTS"));
    db->ExecuteSQL(QStringLiteral("INSERT INTO TVK_SHAPES VALUES (1, TVK_PT(1.25, -2, '2024-05-06 07:08:09.123456'),"
                                  " TVK_PTS(TVK_PT(0, 0, NULL), NULL))"));
    auto dyn = db->CreateDynaset(QStringLiteral("SELECT P, PTS FROM TVK_SHAPES"), OraDyn::ReadOnly);
    const auto p = dyn->Fields()[0].Value().Object();
    EXPECT_EQ(p->Attribute(1).Value().ToInvariantString(), QStringLiteral("1.3")) << "kept at the attribute's scale";
    EXPECT_EQ(p->Attribute(2).Value().ToInt64(), -2);
    EXPECT_EQ(p->Attribute(3).Type(), OraType::TimeStamp);
    ASSERT_TRUE(p->Attribute(3).Value().DateTimeValue());
    EXPECT_EQ(p->Attribute(3).Value().DateTimeValue()->Value(), QStringLiteral("2024-05-06 07:08:09.123"));
    const auto pts = dyn->Fields()[1].Value().Collection();
    ASSERT_EQ(pts->size(), 2);
    EXPECT_FALSE(pts->ElementValue(1).IsNull());
    EXPECT_TRUE(pts->ElementValue(2).IsNull());
    EXPECT_EQ(pts->ElementValue(2).Object()->TypeName(), QStringLiteral("DEMO.TVK_PT"));
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(QStringLiteral("INSERT INTO TVK_SHAPES VALUES (2, TVK_PT('a', 1, NULL), NULL)")); }), 1722);
    dyn.reset();
    db->ExecuteSQL(QStringLiteral("DROP TABLE TVK_SHAPES"));
    db->ExecuteSQL(QStringLiteral("DROP TYPE TVK_PTS"));
    db->ExecuteSQL(QStringLiteral("DROP TYPE TVK_PT"));
    EXPECT_EQ(ErrorCode([&] { db->CreateOraObject(QStringLiteral("TVK_PT")); }), 4043);
}

TEST(StructuredValues, BlockOpensACursorReadThroughTheLayer)
{
    auto db = Logon();
    db->Parameters().Add(QStringLiteral("d"), OraValue(20), OraParamDir::Input, OraType::Number);
    db->Parameters().Add(QStringLiteral("c"), OraValue(), OraParamDir::Output, OraType::Cursor);
    db->ExecuteSQL(QStringLiteral("BEGIN OPEN :c FOR SELECT DEPT_ID, NAME FROM DEPARTMENTS WHERE DEPT_ID >= :d ORDER BY DEPT_ID; END;"));
    const auto rows = db->Parameters()[QStringLiteral("c")].Value().Dynaset();
    ASSERT_NE(rows, nullptr);
    EXPECT_FALSE(rows->Updatable());
    ASSERT_EQ(rows->Fields().Count(), 2);
    EXPECT_EQ(rows->Fields()[1].Name(), QStringLiteral("NAME"));
    EXPECT_EQ(rows->Fields()[0].Value().ToInt64(), 20);
    EXPECT_EQ(rows->RecordCount(), 3);
    rows->MoveLast();
    EXPECT_EQ(rows->Fields()[1].Value().ToString(), QStringLiteral("OPERATIONS"));

    // A cursor with no rows is a result all the same.
    db->ExecuteSQL(QStringLiteral("BEGIN OPEN :c FOR SELECT * FROM DEPARTMENTS WHERE 1 = 0; END;"));
    const auto none = db->Parameters()[QStringLiteral("c")].Value().Dynaset();
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->IsEOF());
    EXPECT_EQ(none->Fields().Count(), 3);

    struct Case {
        const char* block;
        int code;
    } cases[] = {
        {"BEGIN OPEN :d FOR SELECT 1 FROM DUAL; END;", 6550},          // not a cursor variable
        {"BEGIN OPEN :c FOR DELETE FROM DEPARTMENTS; END;", 6550},     // not a query
        {"BEGIN OPEN :c FOR SELECT * FROM NO_SUCH_TABLE; END;", 6550}, // the block does not compile
        {"BEGIN OPEN :x FOR SELECT 1 FROM DUAL; END;", 1008},
    };
    for (const Case& k : cases)
        EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(QString::fromLatin1(k.block)); }), k.code) << k.block;
    EXPECT_EQ(First(db), 4) << "nothing was deleted";
}

namespace {
OraTypeDescPtr PersonType()
{
    auto city = std::make_shared<OraTypeDesc>();
    city->owner = QStringLiteral("APP");
    city->name = QStringLiteral("CITY_T");
    city->attributes = {{QStringLiteral("NAME"), OraType::Varchar2, 20, 0, 0, QStringLiteral("VARCHAR2"), nullptr}};
    auto person = std::make_shared<OraTypeDesc>();
    person->owner = QStringLiteral("APP");
    person->name = QStringLiteral("PERSON_T");
    person->attributes = {{QStringLiteral("NAME"), OraType::Varchar2, 30, 0, 0, QStringLiteral("VARCHAR2"), nullptr},
                          {QStringLiteral("AGE"), OraType::Number, 0, 3, 0, QStringLiteral("NUMBER"), nullptr},
                          {QStringLiteral("HOME"), OraType::Object, 0, 0, 0, QStringLiteral("CITY_T"), city}};
    return person;
}
} // namespace

TEST(StructuredValues, RefsReadAndWriteTheObjectTheyPointTo)
{
    auto store = std::make_shared<OraMemoryObjects>();
    auto ann = OraObject::New(PersonType());
    ann->Attribute(1).SetValue(OraValue("Ann"));
    ann->Attribute(2).SetValue(OraValue("41"));
    const OraValue value = store->Add(*ann);
    const auto ref = value.Ref();
    ASSERT_TRUE(ref);
    EXPECT_FALSE(value.IsNull());
    EXPECT_FALSE(ref->IsRefNull());
    EXPECT_EQ(ref->TypeName(), QStringLiteral("APP.PERSON_T"));
    EXPECT_EQ(ref->count(), 3);
    EXPECT_EQ(ref->Attribute(2).Value().ToInt64(), 41) << "a text became the attribute's number";
    EXPECT_EQ(ref->Attribute(3).Type(), OraType::Object);
    EXPECT_TRUE(ref->Attribute(3).Value().IsNull());

    // Outside Edit the referenced object does not change.
    EXPECT_NE(ErrorCode([&] { ref->Attribute(1).SetValue(OraValue("Anna")); }), 0);
    EXPECT_NE(ErrorCode([&] { ref->Update(); }), 0);
    ref->setEditOption(2);
    ref->Edit();
    EXPECT_EQ(ref->editOption(), 2);
    ref->Attribute(1).SetValue(OraValue("Anna"));
    EXPECT_EQ(store->Stored(ref->RefId())->Attribute(1).Value().ToString(), QStringLiteral("Ann")) << "not before Update";
    ref->Update();
    EXPECT_EQ(store->Stored(ref->RefId())->Attribute(1).Value().ToString(), QStringLiteral("Anna"));
    EXPECT_FALSE(ref->IsEditing());

    // The stored object was copied: changing the original changes nothing there.
    ann->Attribute(1).SetValue(OraValue("Other"));
    EXPECT_EQ(store->Stored(ref->RefId())->Attribute(1).Value().ToString(), QStringLiteral("Anna"));

    const OraValue none = OraMemoryObjects::NullRef(PersonType());
    EXPECT_TRUE(none.IsNull());
    EXPECT_TRUE(none.Ref()->IsRefNull());
    EXPECT_EQ(none.Ref()->TypeName(), QStringLiteral("APP.PERSON_T"));
    EXPECT_NE(ErrorCode([&] { none.Ref()->Attribute(1); }), 0);
    EXPECT_NE(ErrorCode([&] { none.Ref()->Edit(); }), 0);

    // A REF whose object is gone raises when it is read.
    const OraValue gone = store->Add(*ann);
    store->Remove(gone.Ref()->RefId());
    EXPECT_EQ(ErrorCode([&] { gone.Ref()->Attribute(1).Value(); }), 21700);
}

TEST(StructuredValues, AttributesKeepValuesAsTheirTypesDo)
{
    auto person = OraObject::New(PersonType());
    struct Case {
        int attribute;
        OraValue given;
        const char* kept; // empty: refused
        int code;
    } cases[] = {
        {1, OraValue("Bea"), "Bea", 0},
        {1, OraValue(""), "", 0},
        {1, OraValue(QString(31, QLatin1Char('x'))), nullptr, 6502},
        {2, OraValue("007"), "7", 0},
        {2, OraValue("1000"), nullptr, 6502},
        {2, OraValue("seven"), nullptr, 1722},
        {2, OraValue("4.6"), "5", 0},
        {3, OraValue("Paris"), nullptr, 932},
    };
    for (const Case& k : cases) {
        if (k.attribute != 3)
            person->Attribute(k.attribute).SetValue(OraValue("1"));
        const int code = ErrorCode([&] { person->Attribute(k.attribute).SetValue(k.given); });
        EXPECT_EQ(code, k.code) << k.given.ToString().toStdString();
        if (k.kept) {
            EXPECT_EQ(person->Attribute(k.attribute).Value().ToInvariantString(), QString::fromLatin1(k.kept));
        } else if (k.attribute != 3) {
            EXPECT_EQ(person->Attribute(k.attribute).Value().ToInvariantString(), QStringLiteral("1")) << "unchanged";
        }
    }
    // A Null nested object keeps its type, so it can be filled in later.
    person->Attribute(3).SetValue(OraValue());
    EXPECT_EQ(person->Attribute(3).Value().Object()->TypeName(), QStringLiteral("APP.CITY_T"));
    // Copies are deep: a clone's changes stay its own.
    auto copy = person->Clone();
    copy->Attribute(1).SetValue(OraValue("Cy"));
    EXPECT_EQ(person->Attribute(1).Value().ToString(), QStringLiteral("1"));
}

TEST(StructuredValues, LobAttributesChangeInPlaceAndKeepEmptyApartFromNull)
{
    auto db = Logon();
    db->ExecuteSQL(QStringLiteral("CREATE TYPE TVK_DOC_T AS OBJECT (TITLE VARCHAR2(20), BODY CLOB, PIC BLOB)"));
    db->ExecuteSQL(QStringLiteral("CREATE TABLE TVK_DOCS (ID NUMBER, DOC TVK_DOC_T)"));
    db->ExecuteSQL(QStringLiteral("INSERT INTO TVK_DOCS VALUES (1, TVK_DOC_T('a', 'first text', NULL))"));
    {
        auto dyn = db->CreateDynaset(QStringLiteral("SELECT * FROM TVK_DOCS"));
        const auto doc = dyn->Fields()[1].Value().Object();
        const auto body = doc->Attribute(2).Value().Lob();
        ASSERT_TRUE(body);
        EXPECT_EQ(body->ReadAllText(), QStringLiteral("first text"));
        EXPECT_TRUE(doc->Attribute(3).Value().IsNull());
        dyn->Edit();
        body->WriteText(0, QStringLiteral("FIRST"));
        doc->Attribute(3).SetValue(OraValue(QString())); // the empty value: an empty LOB
        dyn->Update();
    }
    auto back = db->CreateDynaset(QStringLiteral("SELECT DOC FROM TVK_DOCS"), OraDyn::ReadOnly);
    const auto doc = back->Fields()[0].Value().Object();
    EXPECT_EQ(doc->Attribute(2).Value().Lob()->ReadAllText(), QStringLiteral("FIRST text"));
    const OraValue pic = doc->Attribute(3).Value();
    ASSERT_TRUE(pic.Lob());
    EXPECT_FALSE(pic.Lob()->IsNull());
    EXPECT_EQ(pic.Lob()->Size(), 0);
    back.reset();
    db->ExecuteSQL(QStringLiteral("DROP TABLE TVK_DOCS"));
    db->ExecuteSQL(QStringLiteral("DROP TYPE TVK_DOC_T"));
}

TEST(StructuredValues, ATypeMadeInOneSessionIsConstructedInAnother)
{
    auto first = Logon();
    auto second = Logon(); // connected before the type exists
    first->ExecuteSQL(QStringLiteral("CREATE TYPE TVK_PAIR_T AS OBJECT (A NUMBER, B VARCHAR2(5))"));
    auto dyn = second->CreateDynaset(QStringLiteral("SELECT TVK_PAIR_T(1, 'x') FROM DUAL"), OraDyn::ReadOnly);
    EXPECT_FALSE(dyn->Fields()[0].Value().IsNull());
    dyn.reset();
    first->ExecuteSQL(QStringLiteral("DROP TYPE TVK_PAIR_T"));
}
