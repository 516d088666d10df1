// Object-type cells of the result grid over CONTACTS on the demo instance: the Null rules
// and their messages, the window's caption, a Null VARRAY that viewing leaves Null, and
// changes made in the window written with the row and read back after commit.
#include "DemoGridTest.h"
#include "ObjectTypes.h"

#include "controls/shared/EditGridModel.h"
#include "controls/shared/KeyedToolbar.h"
#include "controls/shared/ucEditGrid.h"
#include "data/grid/frmObject.h"
#include "ora/core/OraCollection.h"
#include "ora/core/OraCursor.h"
#include "ora/core/OraMemoryObjects.h"
#include "ora/core/OraTypes.h"

#include <QApplication>
#include <QToolButton>
#include "support/ModalAnswer.h"

#include <functional>

namespace {

// Rows of one REF column with their row ids, as a query of an object table gives them;
// the demo has no object tables, so the REFs are kept in memory.
class RefRows : public OraCursor {
public:
    explicit RefRows(const QVector<OraValue>& refs)
    {
        m_columns = {{QStringLiteral("MANAGER"), OraType::Ref}, {QStringLiteral("ROWID"), OraType::RowId}};
        for (int i = 0; i < refs.size(); ++i)
            m_rows.push_back({refs[i], OraValue(QStringLiteral("AAAR%1").arg(i + 1))});
    }
    const QVector<OraColumnInfo>& Columns() const override { return m_columns; }
    bool Fetch(int, QVector<QVector<OraValue>>& rows) override
    {
        rows += m_rows;
        m_rows.clear();
        return false;
    }
    qint64 RowsAffected() const override { return 0; }
    int RowIdColumn() const override { return 1; }
    QString BaseTable() const override { return QStringLiteral("MANAGERS"); }
    QString SourceColumn(int column) const override { return column == 0 ? QStringLiteral("MANAGER") : QString(); }

private:
    QVector<OraColumnInfo> m_columns;
    QVector<QVector<OraValue>> m_rows;
};

class ObjectCell : public DemoGridTest {
protected:
    void SetUp() override
    {
        DemoGridTest::SetUp();
        grid.resize(700, 300);
        grid.show();
    }

    // Loads one contact; columns 1 ADDRESS, 2 PHONES, 3 NOTES.
    void Load(int id, bool editing)
    {
        grid.SetDynaset(db->CreateDynaset(QStringLiteral("select address, phones, notes from contacts where contact_id = ")
                                              + QString::number(id), 0),
                        db, session);
        grid.Refresh();
        if (editing)
            grid.SetEditable(true);
        QApplication::processEvents();
    }

    // Opens the cell's value as the cell button's "Edit ..." does; inWindow (if given) acts in
    // the window, which is then closed. Returns whether a window opened.
    bool OpenCell(int col, const std::function<void(frmObject*)>& inWindow = {})
    {
        g()->setRow(1);
        g()->setCol(col);
        bool opened = false;
        ModalAnswer answer([&](QWidget* w) {
            if (auto* f = qobject_cast<frmObject*>(w)) {
                opened = true;
                caption = f->windowTitle();
                editable = f->Editable;
                if (inWindow)
                    inWindow(f);
            }
            w->close();
        });
        grid.Toolbar(QStringLiteral("tbmore"))->ChooseMenuItem(QStringLiteral("object"), QStringLiteral("edit"));
        return opened;
    }

    QString Query(const QString& sql)
    {
        auto d = db->CreateDynaset(sql, OraDyn::ReadOnly);
        return d->Fields()[0].Value().IsNull() ? QStringLiteral("<null>") : d->Fields()[0].Value().ToString();
    }

    QString caption;
    bool editable = false;
};

} // namespace

TEST_F(ObjectCell, NullValuesFollowTheirRulesAndOthersOpenWithTheirCaption)
{
    const struct Case {
        int id;
        bool editing;
        int col;
        int answer; // to the create question; 0: none expected
        const char* message; // empty: no message
        const char* caption; // empty: no window
    } cases[] = {
        {3, false, 1, 0, "Cannot read Null OBJECT.", ""},
        {3, false, 2, 0, "Cannot read Null VARRAY.", ""},
        {3, false, 3, 0, "Cannot read Null TABLE.", ""},
        {3, true, 1, Mb::No, "This is a Null object, do you want to create a new object ?", ""},
        {3, true, 2, 0, "", "VARRAY - PHONES"},
        {3, true, 3, 0, "", "TABLE - NOTES"},
        {1, false, 1, 0, "", "OBJECT - ADDRESS"},
        {1, false, 2, 0, "", "VARRAY - PHONES (MAXSIZE 5)"},
        {1, true, 3, 0, "", "TABLE - NOTES (SIZE 2)"},
    };
    for (const Case& c : cases) {
        Load(c.id, c.editing);
        dialogs.shown.clear();
        caption.clear();
        if (c.answer)
            dialogs.Answer(c.answer);
        const bool opened = OpenCell(c.col);
        const QString what = QStringLiteral("contact %1 col %2 editing %3").arg(c.id).arg(c.col).arg(c.editing);
        EXPECT_EQ(opened, *c.caption != 0) << what.toStdString();
        EXPECT_EQ(caption, QLatin1String(c.caption)) << what.toStdString();
        if (opened)
            EXPECT_EQ(editable, c.editing) << what.toStdString();
        EXPECT_EQ(dialogs.shown.isEmpty() ? QString() : dialogs.Last().text, QLatin1String(c.message)) << what.toStdString();
    }
    // nothing of that wrote a value
    EXPECT_EQ(Query(QStringLiteral("select count(*) from contacts where contact_id = 3 and address is null and phones is null and notes is null")),
              QStringLiteral("1"));
}

TEST_F(ObjectCell, ANullRefNeverOpensAWindowInEitherMode)
{
    auto store = std::make_shared<OraMemoryObjects>();
    const QVector<OraValue> refs{OraMemoryObjects::NullRef(ObjectTypes::Address()),
                                 store->Add(*ObjectTypes::NewAddress(QStringLiteral("Oslo")))};
    const struct {
        int row;
        bool editing;
        const char* message; // empty: none
        const char* caption; // empty: no window
    } cases[] = {
        {1, false, "Cannot read Null REF.", ""},
        {1, true, "Cannot edit Null REF.", ""},
        {2, false, "", "REF - MANAGER"},
    };
    for (const auto& c : cases) {
        auto rows = std::make_shared<OraDynaset>(db, QStringLiteral("select manager from managers"), 0, std::make_shared<RefRows>(refs));
        grid.SetDynaset(rows, db, session);
        grid.Refresh();
        if (c.editing)
            grid.SetEditable(true);
        QApplication::processEvents();
        ASSERT_EQ(grid.isEditing(), c.editing) << c.row;
        g()->setRow(c.row);
        g()->setCol(1);
        dialogs.shown.clear();
        caption.clear();
        bool opened = false;
        ModalAnswer answer([&](QWidget* w) {
            if (auto* f = qobject_cast<frmObject*>(w)) {
                opened = true;
                caption = f->windowTitle();
            }
            w->close();
        });
        grid.Toolbar(QStringLiteral("tbmore"))->ChooseMenuItem(QStringLiteral("object"), QStringLiteral("edit"));
        EXPECT_EQ(opened, *c.caption != 0) << c.row << c.editing;
        EXPECT_EQ(caption, QLatin1String(c.caption)) << c.row << c.editing;
        EXPECT_EQ(dialogs.shown.isEmpty() ? QString() : dialogs.Last().text, QLatin1String(c.message)) << c.row << c.editing;
    }
    EXPECT_TRUE(refs[0].Ref()->IsRefNull());
}

TEST_F(ObjectCell, ANullVarrayViewedInEditModeStaysNull)
{
    Load(3, true);
    bool nullInWindow = false;
    ASSERT_TRUE(OpenCell(2, [&](frmObject* f) { nullInWindow = f->gObject.IsNull(); }));
    EXPECT_TRUE(nullInWindow);
    EXPECT_EQ(g()->TextMatrix(1, 2), QStringLiteral("<VARRAY-NULL>"));
    EXPECT_EQ(Query(QStringLiteral("select count(*) from contacts where contact_id = 3 and phones is null")), QStringLiteral("1"));
}

TEST_F(ObjectCell, ChangesInTheWindowAreWrittenWithTheRowAndReadBackAfterCommit)
{
    Load(1, true);
    int changes = 0;
    QObject::connect(&grid, &ucEditFlex::Change, [&] { ++changes; });
    // the address: a new city typed into its Value cell
    ASSERT_TRUE(OpenCell(1, [](frmObject* f) {
        f->ucEditGrid1->SetTextMatrix(2, 2, QStringLiteral("DENVER"));
        f->CellChange(2, 2, QStringLiteral("DENVER"), QStringLiteral("BOSTON"));
    }));
    EXPECT_EQ(changes, 1);
    // the phones: one more
    ASSERT_TRUE(OpenCell(2, [](frmObject* f) {
        f->ToolbarClick(QStringLiteral("add"));
        const int r = f->ucEditGrid1->rows() - 1;
        f->ucEditGrid1->SetTextMatrix(r, 1, QStringLiteral("555-0102"));
        f->CellChange(r, 1, QStringLiteral("555-0102"), QString());
    }));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(g()->TextMatrix(1, 2), QStringLiteral("<VARRAY-SIZE 3>    "));
    // only looking at the notes writes nothing and raises no change
    ASSERT_TRUE(OpenCell(3));
    EXPECT_EQ(changes, 2);
    session->CommitTrans();

    auto d = db->CreateDynaset(QStringLiteral("select address, phones from contacts where contact_id = 1"), OraDyn::ReadOnly);
    EXPECT_EQ(d->Fields()[0].Value().Object()->AttributeValue(2).ToString(), QStringLiteral("DENVER"));
    const OraCollectionPtr phones = d->Fields()[1].Value().Collection();
    ASSERT_EQ(phones->size(), 3);
    EXPECT_EQ(phones->ElementValue(3).ToString(), QStringLiteral("555-0102"));
}

TEST_F(ObjectCell, ANullObjectReplacedByANewOneOnYes)
{
    Load(3, true);
    dialogs.Answer(Mb::Yes);
    int rows = 0;
    ASSERT_TRUE(OpenCell(1, [&](frmObject* f) { rows = f->ucEditGrid1->rows(); }));
    EXPECT_EQ(caption, QStringLiteral("OBJECT - ADDRESS"));
    EXPECT_TRUE(editable);
    EXPECT_EQ(rows, 4); // STREET, CITY, ZIP
    session->CommitTrans();
    EXPECT_EQ(Query(QStringLiteral("select count(*) from contacts where contact_id = 3 and address is not null")), QStringLiteral("1"));
}

TEST_F(ObjectCell, AFailedWriteOfTheRowIsShownAndTheCellKeepsItsMarker)
{
    Load(2, true);
    ASSERT_TRUE(OpenCell(2, [this](frmObject* f) {
        f->ToolbarClick(QStringLiteral("add"));
        // the row goes away meanwhile
        db->ExecuteSQL(QStringLiteral("delete from contacts where contact_id = 2"));
    }));
    ASSERT_FALSE(dialogs.shown.isEmpty());
    EXPECT_EQ(dialogs.Last().title, QStringLiteral("Trelvic"));
    EXPECT_EQ(dialogs.Last().buttons, int(Mb::Exclamation));
    EXPECT_EQ(dialogs.Last().text, QStringLiteral("the row was changed or deleted by another session"));
    EXPECT_EQ(g()->TextMatrix(1, 2), QStringLiteral("<VARRAY-SIZE 1>    "));
}

TEST_F(ObjectCell, TheFirstNoteSelectedWhenTheWindowOpensIsTheOneDeleted)
{
    Load(1, true);
    ASSERT_TRUE(OpenCell(3, [](frmObject* f) {
        QApplication::processEvents();
        f->Toolbar1->Button(QStringLiteral("delete"))->click();
    }));
    session->CommitTrans();
    auto d = db->CreateDynaset(QStringLiteral("select notes from contacts where contact_id = 1"), OraDyn::ReadOnly);
    const OraCollectionPtr notes = d->Fields()[0].Value().Collection();
    ASSERT_TRUE(notes);
    ASSERT_EQ(notes->size(), 1);
    EXPECT_EQ(notes->ElementValue(1).Object()->AttributeValue(2).ToString(), QStringLiteral("Sent the catalogue"));
}
