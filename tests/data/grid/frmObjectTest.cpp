// The object attributes window over values kept in memory: layouts, locks and toolbar by
// kind of value, typing into attributes and elements, the toolbar's add, delete and trim, a
// Null collection that only looking leaves Null, and a change made two windows deep.
#include "ObjectTypes.h"

#include "controls/editor/frmValue.h"
#include "controls/editor/rtCM.h"
#include "controls/shared/CellToolbar.h"
#include "controls/shared/EditGridModel.h"
#include "controls/shared/KeyedToolbar.h"
#include "controls/shared/ucEditGrid.h"
#include "data/grid/frmObject.h"
#include "ora/core/OraAttribute.h"
#include "common/FieldText.h"
#include "common/MainOptions.h"
#include "common/OraValueDisplay.h"
#include "ora/core/OraLob.h"
#include "ora/core/OraMemoryObjects.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraSession.h"
#include "support/ModalAnswer.h"
#include "support/RecordingDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <functional>

#include <gtest/gtest.h>

using namespace ObjectTypes;

namespace {

// Runs act on the next modal window other than skip once it is up; act must close it.
void OnNextModal(std::function<void(QWidget*)> act, QWidget* skip = nullptr)
{
    QTimer::singleShot(5, [act, skip] {
        QWidget* w = QApplication::activeModalWidget();
        if (w && w != skip && w->isVisible())
            act(w);
        else
            OnNextModal(act, skip);
    });
}

class ObjectWindow : public ::testing::Test {
protected:
    static void Open(frmObject& win, const OraValue& value, int type, bool editable)
    {
        win.gObject = value;
        win.gObjType = type;
        win.Editable = editable;
        win.RefreshAttributes();
    }
    void Open(const OraValue& value, int type, bool editable) { Open(w, value, type, editable); }
    int Lock(int col) { return w.ucEditGrid1->ColData(col); }
    QString Cell(int r, int c) { return w.ucEditGrid1->TextMatrix(r, c); }
    // Types text into a cell as the grid commits it.
    void Type(int r, int c, const QString& text)
    {
        const QString org = Cell(r, c);
        w.ucEditGrid1->SetTextMatrix(r, c, text);
        w.CellChange(r, c, text, org);
    }
    void Current(int r, int c) { w.ucEditGrid1->Model()->SetCurrent(r, c); }

    static OraCollectionPtr Phones(int count, int maxSize = 3)
    {
        auto c = OraCollection::New(CollectionType("PHONES_T", OraType::Varray, Element(OraType::Varchar2, nullptr, 20), maxSize));
        for (int i = 1; i <= count; ++i)
            c->Append(OraValue(QStringLiteral("555-000") + QString::number(i)));
        return c;
    }
    static OraCollectionPtr Addresses(int kind, int count, int maxSize = 2)
    {
        auto c = OraCollection::New(CollectionType("ADDRLIST_T", kind, Element(OraType::Object, Address()), maxSize));
        for (int i = 1; i <= count; ++i)
            c->Append(OraValue::FromObject(NewAddress(QStringLiteral("City") + QString::number(i))));
        return c;
    }

    RecordingDialogs dialogs;
    frmObject w;
};

} // namespace

TEST_F(ObjectWindow, LayoutLocksAndToolbarFollowTheKindOfValue)
{
    auto nestedOfNumbers = [] {
        auto c = OraCollection::New(CollectionType("ITEMS_T", OraType::Table, Element(OraType::Number)));
        c->Append(OraValue(7));
        return OraValue::FromCollection(c);
    };
    auto listOfLists = [] {
        auto inner = CollectionType("PHONES_T", OraType::Varray, Element(OraType::Varchar2, nullptr, 20), 3);
        return OraValue::FromCollection(OraCollection::New(CollectionType("LISTS_T", OraType::Varray, Element(OraType::Collection, inner), 5)));
    };
    const struct Case {
        const char* what;
        std::function<OraValue()> value;
        int type;
        bool editable;
        QStringList headers; // columns 1 and up
        QList<int> locks;    // ColData of columns 1 and up
        bool toolbarShown, toolbarEnabled, deleteEnabled;
    } cases[] = {
        {"object, read-only", [] { return OraValue::FromObject(NewAddress("Oslo")); }, OraType::Object, false,
         {"Name", "Value"}, {-1, -1}, false, false, false},
        {"object, editing", [] { return OraValue::FromObject(NewAddress("Oslo")); }, OraType::Object, true,
         {"Name", "Value"}, {-1, 0}, false, false, false},
        {"varray of text, editing", [] { return OraValue::FromCollection(Phones(2)); }, OraType::Varray, true,
         {"Value"}, {0}, true, true, false},
        {"varray of text, read-only", [] { return OraValue::FromCollection(Phones(2)); }, OraType::Varray, false,
         {"Value"}, {-1}, false, false, false},
        {"nested table of numbers, editing", nestedOfNumbers, OraType::Table, true, {"Value"}, {-1}, true, true, true},
        {"varray of collections, editing", listOfLists, OraType::Varray, true, {"Value"}, {-1}, false, true, false},
        {"varray of objects, editing", [] { return OraValue::FromCollection(Addresses(OraType::Varray, 1)); },
         OraType::Varray, true, {"STREET", "CITY", "ZIP", "POS"}, {0, 0, 0, 0}, true, true, false},
        {"table of objects, read-only", [] { return OraValue::FromCollection(Addresses(OraType::Table, 1)); },
         OraType::Table, false, {"STREET", "CITY", "ZIP", "POS"}, {-1, -1, -1, -1}, false, false, true},
    };
    for (const Case& c : cases) {
        frmObject win;
        Open(win, c.value(), c.type, c.editable);
        win.resize(500, 300);
        QStringList headers;
        QList<int> locks;
        for (int col = 1; col < win.ucEditGrid1->cols(); ++col) {
            headers << win.ucEditGrid1->TextMatrix(0, col);
            locks << win.ucEditGrid1->ColData(col);
        }
        EXPECT_EQ(headers, c.headers) << c.what;
        EXPECT_EQ(locks, c.locks) << c.what;
        EXPECT_EQ(win.Toolbar1->isVisibleTo(&win), c.toolbarShown) << c.what;
        EXPECT_EQ(win.Toolbar1->isEnabled(), c.toolbarEnabled) << c.what;
        EXPECT_EQ(win.Toolbar1->Button(QStringLiteral("delete"))->isEnabledTo(win.Toolbar1), c.deleteEnabled) << c.what;
    }
}

TEST_F(ObjectWindow, AnObjectListsItsAttributesWithTheirMarkers)
{
    OraObjectPtr person = OraObject::New(Person());
    person->SetAttributeValue(1, OraValue(QStringLiteral("Ada")));
    Open(OraValue::FromObject(person), OraType::Object, false);
    ASSERT_EQ(w.ucEditGrid1->rows(), 4);
    const QStringList expected[] = {{"NAME", "Ada"}, {"HOME", "<OBJECT-NULL>    "}, {"NOTE", ""}};
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ((QStringList{Cell(r, 1), Cell(r, 2)}), expected[r - 1]) << r;

    // a Null object shows its attribute names and no values
    frmObject nullWindow;
    nullWindow.gObject = OraValue::FromObject(OraObject::NullOf(Address()));
    nullWindow.gObjType = OraType::Object;
    nullWindow.RefreshAttributes();
    ASSERT_EQ(nullWindow.ucEditGrid1->rows(), 5);
    EXPECT_EQ(nullWindow.ucEditGrid1->TextMatrix(2, 1), QStringLiteral("CITY"));
    EXPECT_EQ(nullWindow.ucEditGrid1->TextMatrix(2, 2), QString());
}

TEST_F(ObjectWindow, TypedAttributeTextIsKeptOrRefused)
{
    const struct {
        int row;
        const char* text;
        QVariant stored; // the attribute afterwards
        bool isUpdate;
        const char* message; // empty: none
    } cases[] = {
        {2, "Paris", QStringLiteral("Paris"), true, ""},
        // the number reads back as 7: refused, the old value back; the opener still writes
        // the row, as after any failed change
        {3, "007", 75001, true, "Invalid value!"},
        {3, "abc", 75001, true, "ORA-01722: invalid number"},
        {2, "a city name far too long for it", QStringLiteral("Oslo"), true,
         "ORA-06502: PL/SQL: numeric or value error: character string buffer too small"},
    };
    for (const auto& c : cases) {
        OraObjectPtr a = NewAddress(QStringLiteral("Oslo"));
        frmObject win;
        Open(win, OraValue::FromObject(a), OraType::Object, true);
        const QString before = win.ucEditGrid1->TextMatrix(c.row, 2);
        dialogs.shown.clear();
        const QString org = win.ucEditGrid1->TextMatrix(c.row, 2);
        win.ucEditGrid1->SetTextMatrix(c.row, 2, QLatin1String(c.text));
        win.CellChange(c.row, 2, QLatin1String(c.text), org);
        EXPECT_EQ(a->AttributeValue(c.row).ToVariant().toString(), c.stored.toString()) << c.text;
        EXPECT_EQ(win.isUpdate, c.isUpdate) << c.text;
        if (*c.message) {
            ASSERT_FALSE(dialogs.shown.isEmpty()) << c.text;
            EXPECT_EQ(dialogs.Last().text, QLatin1String(c.message)) << c.text;
            EXPECT_EQ(win.ucEditGrid1->TextMatrix(c.row, 2), before) << c.text;
        } else {
            EXPECT_TRUE(dialogs.shown.isEmpty()) << c.text;
        }
    }
}

TEST_F(ObjectWindow, ElementsAreRetypedAndAttributesOfElementsChanged)
{
    OraCollectionPtr phones = Phones(2);
    Open(OraValue::FromCollection(phones), OraType::Varray, true);
    Type(2, 1, QStringLiteral("555-9999"));
    EXPECT_EQ(phones->ElementValue(2).ToString(), QStringLiteral("555-9999"));
    EXPECT_TRUE(w.isUpdate);

    frmObject list;
    OraCollectionPtr addresses = Addresses(OraType::Table, 2);
    Open(list, OraValue::FromCollection(addresses), OraType::Table, true);
    EXPECT_EQ(list.ucEditGrid1->TextMatrix(2, 2), QStringLiteral("City2"));
    list.ucEditGrid1->SetTextMatrix(2, 2, QStringLiteral("Rome"));
    list.CellChange(2, 2, QStringLiteral("Rome"), QStringLiteral("City2"));
    EXPECT_EQ(addresses->ElementValue(2).Object()->AttributeValue(2).ToString(), QStringLiteral("Rome"));
    EXPECT_TRUE(list.isUpdate);

    // an element's attribute keeps the form it stored the text in, and says so
    dialogs.shown.clear();
    list.ucEditGrid1->SetTextMatrix(1, 3, QStringLiteral("007"));
    list.CellChange(1, 3, QStringLiteral("007"), QStringLiteral("75001"));
    EXPECT_EQ(addresses->ElementValue(1).Object()->AttributeValue(3).ToString(), QStringLiteral("7"));
    EXPECT_EQ(list.ucEditGrid1->TextMatrix(1, 3), QStringLiteral("7"));
    ASSERT_FALSE(dialogs.shown.isEmpty());
    EXPECT_EQ(dialogs.Last().text, QStringLiteral("Invalid value!"));

    // a plain element has no attribute to set Null: said, and the element stays
    w.ucEditGrid1->Model()->SetCurrent(1, 1);
    w.isUpdate = false;
    dialogs.shown.clear();
    dialogs.Answer(int(Mb::Yes));
    w.MoreMenuClick(QStringLiteral("setNull"));
    EXPECT_EQ(phones->ElementValue(1).ToString(), QStringLiteral("555-0001"));
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.Last().title, QStringLiteral("Trelvic"));
    EXPECT_FALSE(dialogs.Last().text.isEmpty());
    EXPECT_TRUE(w.isUpdate);
}

TEST_F(ObjectWindow, ANullCollectionViewedStaysNullUntilAnElementIsAdded)
{
    for (bool editable : {false, true}) {
        OraCollectionPtr c = OraCollection::NullOf(CollectionType("ADDRLIST_T", OraType::Varray, Element(OraType::Object, Address()), 2));
        frmObject win;
        Open(win, OraValue::FromCollection(c), OraType::Varray, editable);
        EXPECT_TRUE(c->IsNull()) << editable;
        EXPECT_EQ(win.ucEditGrid1->rows(), 1) << editable;
        // the columns come from the element type
        EXPECT_EQ(win.ucEditGrid1->TextMatrix(0, 2), QStringLiteral("CITY")) << editable;
        EXPECT_FALSE(win.isUpdate) << editable;
        win.close();
        EXPECT_TRUE(c->IsNull()) << editable;
        if (!editable)
            continue;
        win.Editable = true;
        win.oraDatabase.reset();
        // adding needs a database to make the object; without one nothing changes
        win.ToolbarClick(QStringLiteral("add"));
        EXPECT_TRUE(c->IsNull());
        EXPECT_FALSE(win.isUpdate);
    }
}

TEST_F(ObjectWindow, AddDeleteAndTrimChangeTheCollection)
{
    OraCollectionPtr phones = Phones(3);
    Open(OraValue::FromCollection(phones), OraType::Varray, true);
    // a full VARRAY of text refuses the append with the layer's error
    w.ToolbarClick(QStringLiteral("add"));
    EXPECT_EQ(phones->size(), 3);
    EXPECT_FALSE(w.isUpdate);
    EXPECT_TRUE(dialogs.Last().text.startsWith(QStringLiteral("ORA-06532"))) << dialogs.Last().text.toStdString();

    const struct {
        const char* answer; // null: cancelled
        int size;
        bool isUpdate;
        const char* message;
    } trims[] = {
        {nullptr, 3, false, ""},
        {"abc", 3, false, ""},
        {"3", 3, false, ""},
        {"0", 3, false, "The collection size must greater than zero."},
        {"1.4", 1, true, ""},
    };
    for (const auto& t : trims) {
        dialogs.shown.clear();
        dialogs.Answer(t.answer ? QVariant(QLatin1String(t.answer)) : QVariant(QString()));
        w.ToolbarClick(QStringLiteral("trim"));
        ASSERT_FALSE(dialogs.shown.isEmpty());
        EXPECT_EQ(dialogs.shown.first().text, QStringLiteral("Trim the collection size to:"));
        EXPECT_EQ(phones->size(), t.size) << t.answer;
        EXPECT_EQ(w.isUpdate, t.isUpdate) << t.answer;
        EXPECT_EQ(dialogs.shown.size() > 1 ? dialogs.Last().text : QString(), QLatin1String(t.message)) << t.answer;
    }
    EXPECT_EQ(phones->ElementValue(1).ToString(), QStringLiteral("555-0001"));
    EXPECT_EQ(w.ucEditGrid1->rows(), 2);

    // delete takes the current element of a nested table
    frmObject list;
    OraCollectionPtr addresses = Addresses(OraType::Table, 3);
    Open(list, OraValue::FromCollection(addresses), OraType::Table, true);
    list.ucEditGrid1->Model()->SetCurrent(2, 1);
    list.ToolbarClick(QStringLiteral("delete"));
    ASSERT_EQ(addresses->size(), 2);
    EXPECT_EQ(addresses->ElementValue(2).Object()->AttributeValue(2).ToString(), QStringLiteral("City3"));
    EXPECT_EQ(list.ucEditGrid1->rows(), 3);
    EXPECT_TRUE(list.isUpdate);

    // a VARRAY of objects at its limit says so
    frmObject full;
    OraCollectionPtr two = Addresses(OraType::Varray, 2, 2);
    Open(full, OraValue::FromCollection(two), OraType::Varray, true);
    full.ToolbarClick(QStringLiteral("add"));
    EXPECT_EQ(dialogs.Last().text, QStringLiteral("Maxsize of collection reach !"));
    EXPECT_EQ(two->size(), 2);
    EXPECT_FALSE(full.isUpdate);
}

TEST_F(ObjectWindow, AChangeTwoWindowsDeepReachesTheFirstAndBrowsingReportsNone)
{
    for (bool change : {false, true}) {
        OraObjectPtr person = OraObject::New(Person());
        OraObjectPtr home = NewAddress(QStringLiteral("Oslo"));
        home->SetAttributeValue(4, OraValue::FromObject(OraObject::New(Geo())));
        person->SetAttributeValue(2, OraValue::FromObject(home));
        frmObject top;
        Open(top, OraValue::FromObject(person), OraType::Object, true);
        QStringList captions;
        bool nestedUpdate = true;
        OnNextModal([&](QWidget* first) {
            auto* homeWindow = qobject_cast<frmObject*>(first);
            ASSERT_TRUE(homeWindow);
            captions << homeWindow->windowTitle();
            OnNextModal([&](QWidget* second) {
                auto* posWindow = qobject_cast<frmObject*>(second);
                captions << posWindow->windowTitle();
                if (change) {
                    posWindow->ucEditGrid1->SetTextMatrix(1, 2, QStringLiteral("59.9"));
                    posWindow->CellChange(1, 2, QStringLiteral("59.9"), QString());
                }
                posWindow->close();
            }, first);
            homeWindow->ucEditGrid1->Model()->SetCurrent(4, 2);
            homeWindow->ClickMore();
            nestedUpdate = homeWindow->isUpdate;
            homeWindow->close();
        });
        top.ucEditGrid1->Model()->SetCurrent(2, 2);
        top.ClickMore();
        EXPECT_EQ(captions, (QStringList{QStringLiteral("Object - HOME"), QStringLiteral("Object - POS")})) << change;
        EXPECT_EQ(nestedUpdate, change);
        EXPECT_EQ(top.isUpdate, change);
        EXPECT_EQ(home->AttributeValue(4).Object()->AttributeValue(1).ToString(), change ? QStringLiteral("59.9") : QString());
    }
}

TEST_F(ObjectWindow, TheCellButtonOffersWhatTheCellAllows)
{
    const struct {
        int row; // of a person: 1 NAME, 2 HOME, 3 NOTE (CLOB)
        bool editable;
        const char* button;
        QStringList visibleItems;
        int style;
    } cases[] = {
        {1, true, "object", {"edit", "setNull"}, CellToolbar::kDropDown},
        {1, false, "object", {}, CellToolbar::kPlain},
        {3, true, "lob", {"open", "openwith", "saveAs", "update", "sep", "setNull", "setEmpty"}, CellToolbar::kDropDown},
        {3, false, "lob", {"open", "openwith", "saveAs"}, CellToolbar::kDropDown},
    };
    for (const auto& c : cases) {
        frmObject win;
        Open(win, OraValue::FromObject(OraObject::New(Person())), OraType::Object, c.editable);
        win.ucEditGrid1->Model()->SetCurrent(c.row, 2);
        win.CellEntered();
        KeyedToolbar* bar = win.ucEditGrid1->MoreButton();
        EXPECT_TRUE(bar->ButtonVisible(QLatin1String(c.button))) << c.row << c.editable;
        QStringList items;
        for (QAction* a : bar->ButtonMenu(QLatin1String(c.button))->actions())
            if (a->isVisible())
                items << a->data().toString();
        EXPECT_EQ(items, c.visibleItems) << c.row << c.editable;
        EXPECT_EQ(CellToolbar::ButtonStyle(bar, c.button), c.style) << c.row << c.editable;
    }
}

TEST_F(ObjectWindow, ARefsObjectChangedInTheWindowIsWrittenWhereItPoints)
{
    auto store = std::make_shared<OraMemoryObjects>();
    const OraValue ref = store->Add(*NewAddress(QStringLiteral("Oslo")));
    const QString id = ref.Ref()->RefId();
    for (bool editable : {false, true}) {
        frmObject win;
        Open(win, ref, OraType::Ref, editable);
        EXPECT_EQ(win.ucEditGrid1->TextMatrix(2, 2), QStringLiteral("Oslo"));
        EXPECT_EQ(ref.Ref()->IsEditing(), editable);
        if (editable) {
            EXPECT_EQ(ref.Ref()->editOption(), 2);
            win.ucEditGrid1->SetTextMatrix(2, 2, QStringLiteral("Bergen"));
            win.CellChange(2, 2, QStringLiteral("Bergen"), QStringLiteral("Oslo"));
        }
        win.reject();
        EXPECT_EQ(store->Stored(id)->AttributeValue(2).ToString(), editable ? QStringLiteral("Bergen") : QStringLiteral("Oslo"));
    }
    // a Null REF shows its attribute names and no values
    frmObject nullRef;
    nullRef.gObject = OraMemoryObjects::NullRef(Address());
    nullRef.gObjType = OraType::Ref;
    nullRef.RefreshAttributes();
    ASSERT_EQ(nullRef.ucEditGrid1->rows(), 5);
    EXPECT_EQ(nullRef.ucEditGrid1->TextMatrix(1, 1), QStringLiteral("STREET"));
    EXPECT_EQ(nullRef.ucEditGrid1->TextMatrix(1, 2), QString());
}

TEST_F(ObjectWindow, ANestedWindowOnAnElementsAttributeWritesTheRowOnlyAfterAChange)
{
    OraSessionPtr session = OraSession::Create();
    OraDatabasePtr db = session->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
    auto name = [&] {
        return db->CreateDynaset(QStringLiteral("select name from departments where dept_id = 10"), OraDyn::ReadOnly)
            ->Fields()[0].Value().ToString();
    };
    const struct {
        bool editable, change;
        const char* name; // of the opener's row afterwards: written or not
    } cases[] = {{false, false, "ACCOUNTING"}, {true, false, "ACCOUNTING"}, {true, true, "CHANGED"}};
    for (const auto& c : cases) {
        OraDynasetPtr row = db->CreateDynaset(QStringLiteral("select dept_id, name from departments where dept_id = 10"), 0);
        if (c.editable) {
            // the opener's row in edit state with a change of its own: a write shows in the table
            row->Edit();
            row->Fields()[1].SetValue(OraValue(QStringLiteral("CHANGED")));
        }
        OraCollectionPtr places = Addresses(OraType::Table, 1);
        places->ElementValue(1).Object()->SetAttributeValue(4, OraValue::FromObject(OraObject::New(Geo())));
        frmObject list;
        list.gObject = OraValue::FromCollection(places);
        list.gObjType = OraType::Table;
        list.Editable = c.editable;
        list.sqldynaset = row;
        list.oraDatabase = db;
        list.RefreshAttributes();
        dialogs.shown.clear();
        OnNextModal([&](QWidget* m) {
            auto* pos = qobject_cast<frmObject*>(m);
            if (pos && c.change) {
                pos->ucEditGrid1->SetTextMatrix(2, 2, QStringLiteral("10.5"));
                pos->CellChange(2, 2, QStringLiteral("10.5"), QString());
            }
            m->close();
        });
        list.ucEditGrid1->Model()->SetCurrent(1, 4);
        list.ClickMore();
        EXPECT_TRUE(dialogs.shown.isEmpty()) << c.editable << c.change << dialogs.Last().text.toStdString();
        EXPECT_EQ(list.isUpdate, c.change) << c.editable << c.change;
        EXPECT_EQ(name(), QLatin1String(c.name)) << c.editable << c.change;
        if (c.editable)
            row->CancelUpdate();
        db->ExecuteSQL(QStringLiteral("update departments set name = 'ACCOUNTING' where dept_id = 10"));
    }
}

TEST_F(ObjectWindow, LobAttributesUseTheGridsLobRoutines)
{
    QTemporaryDir lobs, files;
    gLobTempFolder = lobs.path();
    const QString input = files.filePath(QStringLiteral("in.txt"));
    {
        QFile f(input);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("from a file");
    }
    const struct {
        const char* what;
        bool noteNull; // the CLOB attribute NOTE starts Null
        int row;       // 1 NAME, 3 NOTE
        const char* key;
        QVariant answer;
        const char* note; // NOTE afterwards; "<null>" for Null
        bool isUpdate;
        const char* message; // the last message, empty for none
    } cases[] = {
        {"update from a file", false, 3, "update", input, "from a file", true, ""},
        {"update of a Null LOB", true, 3, "update", input, "<null>", false, "Cannot update Null LOB !"},
        {"set empty", false, 3, "setEmpty", int(Mb::Yes), "", true, "Do you want to set the field to Empty?"},
        {"set empty on a Null LOB", true, 3, "setEmpty", int(Mb::Yes), "", true, "Do you want to set the field to Empty?"},
        // nothing to empty, yet reported as a change
        {"set empty on text", false, 1, "setEmpty", int(Mb::Yes), "kept", true, "Do you want to set the field to Empty?"},
        {"set Null", false, 3, "setNull", int(Mb::Yes), "<null>", true, "Do you want to set the field to Null?"},
        {"set Null answered No", false, 3, "setNull", int(Mb::No), "kept", false, "Do you want to set the field to Null?"},
    };
    for (const auto& c : cases) {
        OraObjectPtr person = OraObject::New(Person());
        person->SetAttributeValue(1, OraValue(QStringLiteral("Ada")));
        if (!c.noteNull)
            person->SetAttributeValue(3, OraValue(QStringLiteral("kept")));
        frmObject win;
        Open(win, OraValue::FromObject(person), OraType::Object, true);
        win.ucEditGrid1->Model()->SetCurrent(c.row, 2);
        dialogs.shown.clear();
        dialogs.Answer(c.answer);
        win.MoreMenuClick(QLatin1String(c.key));
        const OraValue note = person->AttributeValue(3);
        EXPECT_EQ(note.IsNull() ? QStringLiteral("<null>") : note.Lob()->IsNull() ? QStringLiteral("<null lob>") : note.Lob()->ReadAllText(),
                  QLatin1String(c.note)) << c.what;
        EXPECT_EQ(win.isUpdate, c.isUpdate) << c.what;
        EXPECT_EQ(dialogs.shown.isEmpty() ? QString() : dialogs.Last().text, QLatin1String(c.message)) << c.what;
        EXPECT_EQ(win.ucEditGrid1->TextMatrix(3, 2),
                  GetAttributeText(OraValueDisplay(note), OraType::Clob)) << c.what;
    }

    // a Null BLOB set to Empty holds an empty LOB, no longer Null
    {
        OraObjectPtr doc = OraObject::New(ObjectTypes::ObjectType("DOC_T", {Scalar("PIC", OraType::Blob)}));
        frmObject win;
        Open(win, OraValue::FromObject(doc), OraType::Object, true);
        win.ucEditGrid1->Model()->SetCurrent(1, 2);
        dialogs.Answer(int(Mb::Yes));
        win.MoreMenuClick(QStringLiteral("setEmpty"));
        const OraValue pic = doc->AttributeValue(1);
        ASSERT_TRUE(pic.Lob());
        EXPECT_FALSE(pic.Lob()->IsNull());
        EXPECT_EQ(pic.Lob()->Size(), 0);
        EXPECT_TRUE(win.isUpdate);
    }

    // opening: a name from the database never picks a program that runs the content
    OraObjectPtr person = OraObject::New(Person());
    person->SetAttributeValue(3, OraValue(QStringLiteral("#!/bin/sh")));
    Open(OraValue::FromObject(person), OraType::Object, false);
    Current(3, 2);
    dialogs.shown.clear();
    dialogs.Answer(int(Mb::Cancel));
    w.MoreMenuClick(QStringLiteral("open"));
    ASSERT_FALSE(dialogs.shown.isEmpty());
    EXPECT_TRUE(dialogs.Last().text.startsWith(QStringLiteral("A file of type \"NOTE\" may run a program"))) << dialogs.Last().text.toStdString();
    EXPECT_TRUE(QDir(lobs.path()).entryList(QDir::Files).isEmpty());
    gLobTempFolder.clear();
}

TEST_F(ObjectWindow, DateTimeAttributesAreTypedOnlyWithANewEnoughClient)
{
    struct Version {
        int old = gOO4OMajorVersion;
        ~Version() { gOO4OMajorVersion = old; }
    } restore;
    auto visitType = ObjectTypes::ObjectType("VISIT_T", {Scalar("PLACE", OraType::Varchar2, 20), Scalar("SEEN", OraType::TimeStamp)});
    OraObjectPtr visit = OraObject::New(visitType);
    visit->SetAttributeValue(2, OraValue(QStringLiteral("2024-01-02 03:04:05")));
    Open(OraValue::FromObject(visit), OraType::Object, true);

    gOO4OMajorVersion = 9;
    Current(2, 2);
    EXPECT_TRUE(w.IsLockedDateCell());
    // the viewer still writes it, and any form the conversion takes is kept without a word
    OnNextModal([](QWidget* m) {
        if (auto* viewer = qobject_cast<frmValue*>(m)) {
            viewer->Text1->SetText(QStringLiteral("2023-05-06 07:08:09.5"));
            viewer->cmdChange->click();
        } else {
            m->close();
        }
    });
    w.ClickMore();
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
    EXPECT_EQ(Cell(2, 2), GetAttributeText(OraValueDisplay(visit->AttributeValue(2)), OraType::TimeStamp));
    EXPECT_TRUE(w.isUpdate);
    EXPECT_TRUE(visit->AttributeValue(2).ToString().contains(QStringLiteral("2023"))) << visit->AttributeValue(2).ToString().toStdString();
    w.isUpdate = false;
    Current(1, 2);
    EXPECT_FALSE(w.IsLockedDateCell());

    gOO4OMajorVersion = 10;
    Current(2, 2);
    EXPECT_FALSE(w.IsLockedDateCell());
    const QString shown = GetAttributeText(OraValueDisplay(visit->AttributeValue(2)), OraType::TimeStamp);
    // the same form as shown: kept without a word
    QString typed = shown;
    typed.replace(QStringLiteral("2024"), QStringLiteral("2025"));
    Type(2, 2, typed);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
    EXPECT_EQ(GetAttributeText(OraValueDisplay(visit->AttributeValue(2)), OraType::TimeStamp), typed);
    EXPECT_TRUE(w.isUpdate);
    // another form of a good time is kept too, and the difference pointed out
    Type(2, 2, QStringLiteral("2026-07-08 09:10:11.5"));
    ASSERT_FALSE(dialogs.shown.isEmpty()) << Cell(2, 2).toStdString();
    EXPECT_EQ(dialogs.Last().text, QStringLiteral("Invalid value."));
    EXPECT_TRUE(GetAttributeText(OraValueDisplay(visit->AttributeValue(2)), OraType::TimeStamp).contains(QStringLiteral("2026")));
    EXPECT_EQ(Cell(2, 2), GetAttributeText(OraValueDisplay(visit->AttributeValue(2)), OraType::TimeStamp));
}

TEST_F(ObjectWindow, TheValueViewerWritesWhatItsUpdateButtonGivesBack)
{
    const struct {
        const char* what;
        bool elements; // a table of addresses, else one address
        bool editable;
        int row;
        const char* button; // "update", "cancel" or "hide" (read-only: no buttons)
        const char* text;
        const char* caption;
        const char* cell;    // afterwards, and the attribute's text
        bool isUpdate;
        const char* message; // empty: none
    } cases[] = {
        {"attribute updated", false, true, 2, "update", "Paris", "Value - CITY", "Paris", true, ""},
        {"attribute refused", false, true, 3, "update", "007", "Value - ZIP", "75001", true, "Invalid value!"},
        {"attribute cancelled", false, true, 2, "cancel", "Paris", "Value - CITY", "City1", false, ""},
        {"read-only", false, false, 2, "hide", "Paris", "Value - CITY", "City1", false, ""},
        {"element's attribute updated", true, true, 2, "update", "Rome", "Value - CITY", "Rome", true, ""},
        // an element's attribute keeps the stored form
        {"element's attribute in another form", true, true, 3, "update", "007", "Value - ZIP", "7", true, "Invalid value !"},
    };
    for (const auto& c : cases) {
        OraObjectPtr address = NewAddress(QStringLiteral("City1"));
        OraCollectionPtr list = Addresses(OraType::Table, 1);
        frmObject win;
        if (c.elements) {
            address = list->ElementValue(1).Object();
            Open(win, OraValue::FromCollection(list), OraType::Table, c.editable);
            win.ucEditGrid1->Model()->SetCurrent(1, c.row);
        } else {
            Open(win, OraValue::FromObject(address), OraType::Object, c.editable);
            win.ucEditGrid1->Model()->SetCurrent(c.row, 2);
        }
        const int attribute = c.row;
        const int cellRow = c.elements ? 1 : c.row, cellCol = c.elements ? c.row : 2;
        dialogs.shown.clear();
        QString caption, shownText;
        QWidget* owner = nullptr;
        OnNextModal([&](QWidget* m) {
            auto* viewer = qobject_cast<frmValue*>(m);
            if (!viewer) {
                m->close();
                return;
            }
            caption = viewer->windowTitle();
            owner = viewer->parentWidget();
            shownText = viewer->Text1->Text();
            viewer->Text1->SetText(QLatin1String(c.text));
            if (QLatin1String(c.button) == QLatin1String("update"))
                viewer->cmdChange->click();
            else if (QLatin1String(c.button) == QLatin1String("cancel"))
                viewer->cmdClose->click();
            else
                viewer->hide();
        });
        win.ClickMore();
        EXPECT_EQ(caption, QLatin1String(c.caption)) << c.what;
        EXPECT_EQ(owner, &win) << c.what;
        EXPECT_EQ(shownText, c.row == 2 ? QStringLiteral("City1") : QStringLiteral("75001")) << c.what;
        EXPECT_EQ(address->AttributeValue(attribute).ToString(), QLatin1String(c.cell)) << c.what;
        EXPECT_EQ(win.ucEditGrid1->TextMatrix(cellRow, cellCol), QLatin1String(c.cell)) << c.what;
        EXPECT_EQ(win.isUpdate, c.isUpdate) << c.what;
        EXPECT_EQ(dialogs.shown.isEmpty() ? QString() : dialogs.Last().text, QLatin1String(c.message)) << c.what;
    }
    // the shared viewer outlives the windows that owned it
    EXPECT_EQ(frmValue::Get()->parentWidget(), nullptr);
}

TEST_F(ObjectWindow, AChangeMadeIsReportedEvenWhenTheRowWriteFails)
{
    struct Version {
        int old = gOO4OMajorVersion;
        ~Version() { gOO4OMajorVersion = old; }
    } restore;
    gOO4OMajorVersion = 10;
    OraSessionPtr session = OraSession::Create();
    OraDatabasePtr db = session->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
    db->ExecuteSQL(QStringLiteral("CREATE TABLE TVK_HELD (ID NUMBER)"));
    // The opener's row in edit state with a change of its own, gone from the table
    // meanwhile: writing it fails.
    auto vanishedRow = [&] {
        db->ExecuteSQL(QStringLiteral("INSERT INTO TVK_HELD VALUES (1)"));
        OraDynasetPtr row = db->CreateDynaset(QStringLiteral("select id from tvk_held"), 0);
        row->Edit();
        row->Fields()[0].SetValue(OraValue(2));
        db->ExecuteSQL(QStringLiteral("DELETE FROM TVK_HELD"));
        return row;
    };
    const QString rowGone = QStringLiteral("the row was changed or deleted by another session");

    // a date-time attribute typed: the value holds the text, so the cell does too
    auto visitType = ObjectTypes::ObjectType("VISIT_T", {Scalar("PLACE", OraType::Varchar2, 20), Scalar("SEEN", OraType::TimeStamp)});
    OraObjectPtr visit = OraObject::New(visitType);
    visit->SetAttributeValue(2, OraValue(QStringLiteral("2024-01-02 03:04:05")));
    w.sqldynaset = vanishedRow();
    Open(OraValue::FromObject(visit), OraType::Object, true);
    QString typed = GetAttributeText(OraValueDisplay(visit->AttributeValue(2)), OraType::TimeStamp);
    typed.replace(QStringLiteral("2024"), QStringLiteral("2025"));
    Type(2, 2, typed);
    EXPECT_EQ(GetAttributeText(OraValueDisplay(visit->AttributeValue(2)), OraType::TimeStamp), typed);
    EXPECT_EQ(Cell(2, 2), typed);
    EXPECT_TRUE(w.isUpdate);
    ASSERT_FALSE(dialogs.shown.isEmpty());
    EXPECT_EQ(dialogs.Last().text, rowGone);

    // an element deleted: gone from the value and from the grid
    frmObject list;
    OraCollectionPtr addresses = Addresses(OraType::Table, 3);
    list.sqldynaset = vanishedRow();
    Open(list, OraValue::FromCollection(addresses), OraType::Table, true);
    list.ucEditGrid1->Model()->SetCurrent(2, 1);
    dialogs.shown.clear();
    list.ToolbarClick(QStringLiteral("delete"));
    EXPECT_EQ(addresses->size(), 2);
    EXPECT_EQ(list.ucEditGrid1->rows(), 3);
    EXPECT_EQ(list.ucEditGrid1->TextMatrix(2, 2), QStringLiteral("City3"));
    EXPECT_TRUE(list.isUpdate);
    ASSERT_FALSE(dialogs.shown.isEmpty());
    EXPECT_EQ(dialogs.Last().text, rowGone);

    w.sqldynaset.reset();
    list.sqldynaset.reset();
    db->ExecuteSQL(QStringLiteral("DROP TABLE TVK_HELD"));
}

TEST_F(ObjectWindow, ElementsOfOneAttributeKeepTheirFittedWidthOnResize)
{
    auto oneName = ObjectTypes::ObjectType("TAG_T", {Scalar("NAME", OraType::Varchar2, 10)});
    auto tags = OraCollection::New(CollectionType("TAGS_T", OraType::Table, Element(OraType::Object, oneName)));
    OraObjectPtr tag = OraObject::New(oneName);
    tag->SetAttributeValue(1, OraValue(QStringLiteral("red")));
    tags->Append(OraValue::FromObject(tag));
    w.resize(400, 300);
    w.show();
    Open(OraValue::FromCollection(tags), OraType::Table, false);
    ASSERT_EQ(w.ucEditGrid1->cols(), 2);
    const int fitted = w.ucEditGrid1->ColWidth(1);
    w.resize(900, 400);
    QApplication::processEvents();
    ASSERT_GT(w.ucEditGrid1->width(), 600);
    EXPECT_EQ(w.ucEditGrid1->ColWidth(1), fitted);
    EXPECT_LT(fitted, w.ucEditGrid1->width() / 2);
}

TEST_F(ObjectWindow, ARefAttributeOpensWhereItPointsAndANullOneIsRefused)
{
    auto store = std::make_shared<OraMemoryObjects>();
    auto staffType = ObjectTypes::ObjectType("STAFF_T", {Scalar("NAME", OraType::Varchar2, 20), Nested("BOSS", OraType::Ref, Address())});
    const struct {
        bool null;
        const char* message; // empty: none
        const char* caption; // of the nested window, empty: none
    } cases[] = {{true, "Cannot edit NULL REF", ""}, {false, "", "Object - BOSS"}};
    for (const auto& c : cases) {
        OraObjectPtr staff = OraObject::New(staffType);
        staff->SetAttributeValue(2, c.null ? OraMemoryObjects::NullRef(Address()) : store->Add(*NewAddress(QStringLiteral("Oslo"))));
        frmObject win;
        Open(win, OraValue::FromObject(staff), OraType::Object, true);
        win.ucEditGrid1->Model()->SetCurrent(2, 2);
        dialogs.shown.clear();
        QString caption;
        ModalAnswer answer([&](QWidget* m) {
            caption = m->windowTitle();
            m->close();
        });
        win.ClickMore();
        EXPECT_EQ(caption, QLatin1String(c.caption)) << c.null;
        EXPECT_EQ(dialogs.shown.isEmpty() ? QString() : dialogs.Last().text, QLatin1String(c.message)) << c.null;
        EXPECT_FALSE(win.isUpdate) << c.null;
    }
}

TEST_F(ObjectWindow, TheFirstElementIsCurrentWhenTheWindowShows)
{
    // what a user sees selected is what delete and "..." work on, from the first click
    OraCollectionPtr addresses = Addresses(OraType::Table, 2);
    Open(OraValue::FromCollection(addresses), OraType::Table, true);
    int row = -1;
    bool button = false;
    OnNextModal([&](QWidget* m) {
        QApplication::processEvents();
        row = w.ucEditGrid1->Row();
        button = w.ucEditGrid1->MoreButton()->isVisible();
        if (QToolButton* b = w.Toolbar1->Button(QStringLiteral("delete")))
            b->click();
        m->close();
    });
    w.exec();
    EXPECT_EQ(row, 1);
    EXPECT_TRUE(button);
    ASSERT_EQ(addresses->size(), 1);
    EXPECT_EQ(addresses->ElementValue(1).Object()->AttributeValue(2).ToString(), QStringLiteral("City2"));
}
