// Objects, collections and REF CURSOR binds on the demo instance; REF values in memory.
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraParameters.h"
#include "ora/OraSession.h"
#include "ora/core/OraCollection.h"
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
