// The text hosts take from the browser: selections over the demo instance's dictionary.
#include "DemoPanels.h"
#include "FakeHost.h"
#include "common/RecentLists.h"
#include "objects/ArgumentLookup.h"
#include "objects/SelectionText.h"
#include "objects/frmViewObj.h"
#include "ora/OraDatabase.h"
#include "platform/ProgramFolder.h"
#include "platform/WorkerThread.h"
#include "support/RecordingDialogs.h"

#include <QTimer>

#include <QFile>
#include <QItemSelectionModel>
#include <QThread>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {
using Obj = BrowserSelection::Object;
using Field = BrowserSelection::Field;

QString Lines(const QStringList& lines)
{
    return lines.join(QStringLiteral("\r\n"));
}

QStringList Shown(const QTreeWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(0).trimmed();
    return out;
}

QStringList RecentNames(const QString& path)
{
    QFile f(path);
    QStringList out;
    if (f.open(QIODevice::ReadOnly))
        for (const QString& line : QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            out << line.section(QLatin1Char('\t'), 0, 1);
    return out;
}

BrowserSelection Sel(int mode, const QString& kind, const QString& schema, QVector<Obj> objects, QVector<Field> fields = {},
                     int current = -1)
{
    BrowserSelection s;
    s.dragMode = mode;
    s.kindWord = kind;
    s.schema = schema;
    s.objects = std::move(objects);
    s.fields = std::move(fields);
    s.current = current;
    return s;
}

// The field list of the demo's package: member rows tagged name TAB overload, then their arguments.
QVector<Field> PackageFields(const QStringList& selected)
{
    const QStringList rows{"HIRE|HIRE\t1", "P_LAST_NAME", "P_DEPT_ID", "HIRE#2|HIRE\t2", "P_LAST_NAME#2", "P_DEPT_ID#2",
                           "P_HIRE_DATE", "SALARY_OF|SALARY_OF\t999", "P_EMP_ID"};
    QVector<Field> out;
    for (const QString& r : rows) {
        const bool member = r.contains(QLatin1Char('|'));
        const QString id = r.section(QLatin1Char('|'), 0, 0);
        const QString name = id.section(QLatin1Char('#'), 0, 0);
        out.push_back({name, member ? QStringLiteral("PROCEDURE") : QStringLiteral("ARGUMENT"),
                       member ? r.section(QLatin1Char('|'), 1) : name, selected.contains(id)});
    }
    return out;
}

const QString kEnd = QStringLiteral("\r\n\r\n");

// A query as the formatter lays it out.
QString Query(const QString& columns, const QString& from)
{
    return "SELECT\r\n  " + columns + " \r\nFROM\r\n  " + from;
}
const QString kHire2Filtered = Lines({"BEGIN", "    DEMO.EMP_API.HIRE(", "      P_DEPT_ID => :P_DEPT_ID,",
                                      "      P_HIRE_DATE => :P_HIRE_DATE);", "      --\t<<ARG>>", "      --\tP_DEPT_ID\tNUMBER\tIN",
                                      "      --\tP_HIRE_DATE\tDATE\tIN", "END;"});
} // namespace

TEST(SelectionText, GivesQueriesAndTestBlocksForTheSelection)
{
    auto db = Demo();
    auto system = OraSession::Create()->OpenDatabase("DEMO", "system/manager");
    system->ExecuteSQL("CREATE PUBLIC SYNONYM DEPTS FOR DEMO.DEPARTMENTS");
    system->ExecuteSQL("CREATE PUBLIC SYNONYM REPORT FOR DEMO.EMP_REPORT");
    const QString recent = ProgramFolder::Path() + QStringLiteral("/objects.rct");
    const QString report = Lines({"DECLARE", "    -- NON-SCALAR PARAMETERS NEED FURTHER PROCESSING", "    P_REPORT CLOB;", "BEGIN",
                                  "    %1(", "      P_DEPT_ID => :P_DEPT_ID,", "      P_COUNT => :P_COUNT,",
                                  "      P_REPORT => P_REPORT);", "      --\t<<ARG>>", "      --\tP_DEPT_ID\tNUMBER\tIN",
                                  "      --\tP_COUNT\tNUMBER\tOUT", "END;"});
    struct Case {
        const char* what;
        BrowserSelection s;
        QString text;
        QStringList recorded; // newest first
    };
    const Case cases[] = {
        {"two tables in list order",
         Sel(1, "TABLE", "DEMO", {{"EMPLOYEES", "", true}, {"AUDIT_LOG", "", false}, {"DEPARTMENTS", "", true}}),
         Query("*", "DEMO.EMPLOYEES") + kEnd + Query("*", "DEMO.DEPARTMENTS") + kEnd,
         {"DEPARTMENTS\tTABLE", "EMPLOYEES\tTABLE"}},
        {"names that are not plain are quoted", Sel(1, "TABLE", "Mixed", {{"emp", "", true}}),
         Query("*", "\"Mixed\".\"emp\"") + kEnd, {"emp\tTABLE"}},
        {"public synonyms: the table's by its name, the procedure's block called by it",
         Sel(1, "SYNONYM", "PUBLIC", {{"DEPTS", "TABLE", true}, {"REPORT", "PROCEDURE", true}}),
         Query("*", "DEPTS") + kEnd + report.arg("REPORT") + kEnd, {"REPORT\tSYNONYM", "DEPTS\tSYNONYM"}},
        {"a private synonym of a function; one whose target is gone adds nothing",
         Sel(1, "SYNONYM", "DEMO", {{"DEPT_SUM", "FUNCTION", true}, {"LOST", "", true}}),
         Lines({"BEGIN", "    :RTN := DEMO.DEPT_SUM(", "      P_DEPT_ID => :P_DEPT_ID);", "      --\t<<ARG>>",
                "      --\tRTN\tNUMBER\tOUT", "      --\tP_DEPT_ID\tNUMBER\tIN", "END;"}) + kEnd,
         {"LOST\tSYNONYM", "DEPT_SUM\tSYNONYM"}},
        {"a trigger adds nothing but is recorded", Sel(1, "TRIGGER", "DEMO", {{"EMP_SALARY_AUDIT", "", true}}), "",
         {"EMP_SALARY_AUDIT\tTRIGGER"}},
        {"a quoted procedure without rows", Sel(1, "PROCEDURE", "DEMO", {{"run it", "", true}}),
         Lines({"BEGIN", "    DEMO.\"run it\";", "END;"}) + kEnd, {"run it\tPROCEDURE"}},
        {"chosen columns", Sel(2, "TABLE", "DEMO", {{"EMPLOYEES", "", true}},
                               {{"EMP_ID", "", "", false}, {"LAST_NAME", "", "", true}, {"Notes x", "", "", true}}, 0),
         Query("LAST_NAME, \"Notes x\"", "DEMO.EMPLOYEES") + kEnd, {"EMPLOYEES\tTABLE"}},
        {"no column chosen", Sel(2, "VIEW", "DEMO", {{"EMP_DETAILS", "", true}}, {{"EMP_ID", "", "", false}}, 0),
         Query("*", "DEMO.EMP_DETAILS") + kEnd, {"EMP_DETAILS\tVIEW"}},
        {"a procedure's chosen arguments",
         Sel(2, "PROCEDURE", "DEMO", {{"EMP_REPORT", "", true}},
             {{"P_DEPT_ID", "", "P_DEPT_ID", false}, {"P_COUNT", "", "P_COUNT", true}, {"P_REPORT", "", "P_REPORT", true}}, 0),
         Lines({"DECLARE", "    -- NON-SCALAR PARAMETERS NEED FURTHER PROCESSING", "    P_REPORT CLOB;", "BEGIN",
                "    DEMO.EMP_REPORT(", "      P_COUNT => :P_COUNT,", "      P_REPORT => P_REPORT);", "      --\t<<ARG>>",
                "      --\tP_COUNT\tNUMBER\tOUT", "END;"}) + kEnd,
         {"EMP_REPORT\tPROCEDURE"}},
        {"two arguments of one member give its block once",
         Sel(2, "PACKAGE", "DEMO", {{"EMP_API", "", true}}, PackageFields({"P_DEPT_ID#2", "P_HIRE_DATE"}), 0),
         kHire2Filtered + kEnd, {"EMP_API\tPACKAGE"}},
        {"a member and one of its arguments give its block twice",
         Sel(2, "PACKAGE", "DEMO", {{"EMP_API", "", true}}, PackageFields({"HIRE", "P_LAST_NAME", "P_EMP_ID"}), 0),
         Lines({"BEGIN", "    DEMO.EMP_API.HIRE(", "      P_LAST_NAME => :P_LAST_NAME,", "      P_DEPT_ID => :P_DEPT_ID);",
                "      --\t<<ARG>>", "      --\tP_LAST_NAME\tVARCHAR2\tIN", "      --\tP_DEPT_ID\tNUMBER\tIN", "END;"}) + kEnd
             + Lines({"BEGIN", "    DEMO.EMP_API.HIRE(", "      P_LAST_NAME => :P_LAST_NAME);", "      --\t<<ARG>>",
                      "      --\tP_LAST_NAME\tVARCHAR2\tIN", "END;"}) + kEnd
             + Lines({"BEGIN", "    :RTN := DEMO.EMP_API.SALARY_OF(", "      P_EMP_ID => :P_EMP_ID);", "      --\t<<ARG>>",
                      "      --\tRTN\tNUMBER\tOUT", "      --\tP_EMP_ID\tNUMBER\tIN", "END;"}) + kEnd,
         {"EMP_API\tPACKAGE"}},
        {"no list worked in yet", Sel(0, "TABLE", "DEMO", {{"EMPLOYEES", "", true}}), "", {}},
        {"the full layout has no kind word", Sel(1, "", "DEMO", {{"EMPLOYEES", "", true}}), "", {}},
    };
    for (const Case& c : cases) {
        QFile::remove(recent);
        ArgumentLookup lookup(db);
        EXPECT_EQ(SelectionText(lookup, recent).GetSQL(c.s), c.text) << c.what;
        EXPECT_EQ(RecentNames(recent), c.recorded) << c.what;
    }
    // A package from the object list gives a block per member.
    ArgumentLookup lookup(db);
    const QString blocks = SelectionText(lookup, recent).GetSQL(Sel(1, "PACKAGE", "DEMO", {{"EMP_API", "", true}}));
    EXPECT_TRUE(blocks.startsWith(Lines({"BEGIN", "    DEMO.EMP_API.CLEAR_AUDIT;", "END;"}) + kEnd)) << blocks.toStdString();
    EXPECT_EQ(blocks.count(QStringLiteral("BEGIN\r\n")), 5);
}

TEST(SelectionText, ThePanelHandsItsSelectionToHostsAndDrags)
{
    RecordingDialogs dialogs;
    auto db = Demo();
    auto p = Panel(0, db, "SQLWIN");
    ASSERT_EQ(p->ObjectType(), "TABLE");
    EXPECT_EQ(p->ObjectOwner(), "DEMO");
    const int dept = int(Names(*p).indexOf("DEPARTMENTS")), emp = int(Names(*p).indexOf("EMPLOYEES"));
    auto* sel = p->lvObjects->selectionModel();
    sel->clearSelection();
    sel->select(p->Model()->index(emp, 0), QItemSelectionModel::Select);
    sel->select(p->Model()->index(dept, 0), QItemSelectionModel::Select);
    p->lastDragMode = 1;
    // What a drop receives is what GetSQL gives then.
    EXPECT_EQ(p->DropText(), Query("*", "DEMO.DEPARTMENTS") + kEnd + Query("*", "DEMO.EMPLOYEES") + kEnd);
    EXPECT_EQ(p->SelectedObjects(), "DEPARTMENTS\tEMPLOYEES");
    EXPECT_EQ(RecentNames(p->RecentFile()).mid(0, 2), QStringList({"EMPLOYEES\tTABLE", "DEPARTMENTS\tTABLE"}));
    EXPECT_TRUE(dialogs.shown.isEmpty());

    // From the field list: the package member of a chosen argument, with that argument.
    auto pkg = Selector(db, "SQLWIN", "PACKAGE");
    Click(*pkg, "EMP_API");
    QTreeWidgetItem* hireDate = nullptr;
    for (int i = 0; i < pkg->ListView2->topLevelItemCount(); ++i)
        if (pkg->ListView2->topLevelItem(i)->text(0).trimmed().startsWith("P_HIRE_DATE"))
            hireDate = pkg->ListView2->topLevelItem(i);
    ASSERT_NE(hireDate, nullptr);
    pkg->ListView2->clearSelection();
    hireDate->setSelected(true);
    pkg->lastDragMode = 2;
    EXPECT_EQ(pkg->GetSQL(), Lines({"BEGIN", "    DEMO.EMP_API.HIRE(", "      P_HIRE_DATE => :P_HIRE_DATE);", "      --\t<<ARG>>",
                                    "      --\tP_HIRE_DATE\tDATE\tIN", "END;"}) + kEnd);

    // While the session runs a statement, the look-ups wait their turn behind it and give
    // the same text, with no box.
    FakeHost host;
    pkg->gParent = &host;
    ASSERT_TRUE(host.worker.Start([] { QThread::msleep(300); }));
    const QString behind = pkg->GetSQL();
    EXPECT_FALSE(host.worker.IsRunning());
    EXPECT_EQ(behind, Lines({"BEGIN", "    DEMO.EMP_API.HIRE(", "      P_HIRE_DATE => :P_HIRE_DATE);", "      --\t<<ARG>>",
                             "      --\tP_HIRE_DATE\tDATE\tIN", "END;"}) + kEnd);
    EXPECT_EQ(host.executing, QList<bool>({true, false}));
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
    pkg->gParent = nullptr;
}

TEST(SelectionText, TheFieldListGoesWithTheObjectItWasLoadedFor)
{
    RecordingDialogs dialogs;
    auto db = Demo();
    OraSession::Create()->OpenDatabase("DEMO", "system/manager")->ExecuteSQL("CREATE TABLE SYSTEM.DEPARTMENTS (X NUMBER)");
    auto p = Selector(db, "SQLWIN", "TABLE");
    const int dept = int(Names(*p).indexOf("DEPARTMENTS")), emp = int(Names(*p).indexOf("EMPLOYEES"));
    const auto chooseLocation = [&] {
        p->ListView2->clearSelection();
        for (int i = 0; i < p->ListView2->topLevelItemCount(); ++i)
            p->ListView2->topLevelItem(i)->setSelected(p->ListView2->topLevelItem(i)->text(0) == "LOCATION");
        p->lastDragMode = 2;
    };

    // A schema typed but not loaded: the fields are the listed schema's table's.
    p->cmbSchemaN->setEditText("SYSTEM");
    Click(*p, "DEPARTMENTS");
    EXPECT_EQ(Shown(p->ListView2), QStringList({"DEPT_ID", "LOCATION", "NAME"}));
    chooseLocation();
    EXPECT_EQ(p->GetSQL(), Query("LOCATION", "DEMO.DEPARTMENTS") + kEnd);
    p->cmbSchemaN->setEditText("DEMO");

    // The object list moves without a reload of the fields (a Ctrl-click, the arrow keys):
    // the fields still name their own table.
    struct Case {
        const char* what;
        int current;
        QList<int> selected;
    };
    const Case moves[] = {
        {"the loaded row deselected, another selected", dept, {emp}},
        {"another row current and selected", emp, {emp}},
        {"another row current, the loaded one selected", emp, {dept}},
    };
    auto* sel = p->lvObjects->selectionModel();
    for (const Case& c : moves) {
        sel->setCurrentIndex(p->Model()->index(c.current, 0), QItemSelectionModel::NoUpdate);
        sel->clearSelection();
        for (int r : c.selected)
            sel->select(p->Model()->index(r, 0), QItemSelectionModel::Select);
        EXPECT_EQ(p->GetSQL(), Query("LOCATION", "DEMO.DEPARTMENTS") + kEnd) << c.what;
    }

    // A click while the session runs a statement waits its turn, then shows the fields of the
    // table clicked, with no box.
    FakeHost host;
    p->gParent = &host;
    ASSERT_TRUE(host.worker.Start([] { QThread::msleep(300); }));
    Click(*p, "EMPLOYEES");
    EXPECT_FALSE(host.worker.IsRunning());
    EXPECT_EQ(Shown(p->ListView2).mid(0, 2), QStringList({"DEPT_ID", "EMAIL"}));

    // A click made while the object list reloads behind that statement is not refused: its
    // fields come in their turn, after the list's statement.
    ASSERT_TRUE(host.worker.Start([] { QThread::msleep(300); }));
    QTimer click;
    QObject::connect(&click, &QTimer::timeout, [&] {
        if (!p->IsLoading())
            return;
        click.stop();
        Click(*p, "DEPARTMENTS");
    });
    click.start(0);
    p->LoadObjectList(0);
    EXPECT_FALSE(click.isActive());
    EXPECT_EQ(Shown(p->ListView2), QStringList({"DEPT_ID", "LOCATION", "NAME"}));
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
    p->gParent = nullptr;
}

TEST(SelectionText, AFailedLookUpShowsItsMessageAndGivesNoText)
{
    RecordingDialogs dialogs;
    auto db = Demo();
    auto p = Selector(db, "SQLWIN", "PROCEDURE");
    Click(*p, "EMP_REPORT");
    p->lastDragMode = 1;
    db->ExecuteSQL("DROP VIEW temp.\"ALL_ARGUMENTS\"");
    EXPECT_EQ(p->GetSQL(), QString());
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.Last().text.startsWith("ORA-00942")) << dialogs.Last().text.toStdString();
}
