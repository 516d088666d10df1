#include "objects/ObjectCommands.h"

#include "common/DialogOpeners.h"
#include "common/FieldText.h"
#include "common/ObjectKinds.h"
#include "objects/ObjectListModel.h"
#include "objects/ObjectToolbarLayout.h"
#include "objects/frmObjFilter.h"
#include "objects/ucObjFm.h"
#include "ora/OraCall.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/core/OraError.h"
#include "ora/core/OraValue.h"
#include "platform/Dialogs.h"
#include "platform/WaitCursor.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>

namespace {
bool In(int kind, std::initializer_list<int> kinds)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// The menu's batch items: key -> operation.
QString MenuOperation(const QString& key)
{
    const QString tail = key.mid(3);
    if (tail == QLatin1String("Drop"))
        return QStringLiteral("DROP");
    if (key == QLatin1String("tabTruncate"))
        return QStringLiteral("TRUNCATE");
    if (key == QLatin1String("tabAnalyze") || key == QLatin1String("indAnalyze"))
        return QStringLiteral("ANALYZE");
    if (key == QLatin1String("indRebuild"))
        return QStringLiteral("REBUILD");
    if (tail == QLatin1String("Synonym"))
        return QStringLiteral("CREATE PUBLIC SYNONYM");
    if (tail == QLatin1String("Enable"))
        return QStringLiteral("ENABLE");
    if (tail == QLatin1String("Disable"))
        return QStringLiteral("DISABLE");
    if (tail == QLatin1String("Compile"))
        return QStringLiteral("COMPILE");
    return QString();
}
} // namespace

ObjectCommands::ObjectCommands(ucObjFm& panel) : p(panel) {}
ObjectCommands::~ObjectCommands() = default;

QString ObjectCommands::SelectedNames() const
{
    QString out;
    for (const QString& n : p.SelectedNames())
        out += n + QLatin1Char('\t');
    return out;
}

QString ObjectCommands::GhostedNames() const
{
    QString out;
    for (const ObjectListRow& r : p.m_model->Rows())
        if (r.ghosted)
            out += r.name + QLatin1Char('\t');
    return out;
}

frmObjFilter& ObjectCommands::FilterDialog()
{
    if (!m_filter)
        m_filter = std::make_unique<frmObjFilter>(p.window());
    return *m_filter;
}

DialogRequest ObjectCommands::Request() const
{
    DialogRequest r;
    r.session = p.oraSession;
    r.database = p.oraDatabase;
    r.dynaset = p.sqldynaset;
    r.servername = p.servername;
    r.username = p.username;
    r.password = p.password;
    r.objectType = GetObjectTypeName(p.m_kind);
    // Commands act on the schema of the shown list, never on schema box text not yet loaded.
    r.schema = p.sUser;
    r.colorIndex = p.ColorIndex;
    r.selectAnyTable = p.isSelectAnyTable;
    r.sessionWorker = &p.Worker();
    return r;
}

void ObjectCommands::Do(const QString& key)
{
    WaitCursor wait;
    if (p.RaiseButtonAction(key))
        return;
    try {
        Act(key);
    } catch (const OraError& e) {
        MsgBox(e.Description());
    } catch (const std::exception& e) {
        MsgBox(QString::fromLocal8Bit(e.what()));
    }
}

void ObjectCommands::Act(const QString& key)
{
    const int kind = p.m_kind;
    const QString tab = p.SelectedTabKey();
    if (key == QLatin1String("CopyScript")) {
        emit p.CopyScript();
    } else if (key == QLatin1String("Field")) {
        if (QAction* field = p.ToolButton(key))
            p.gShowDetail = field->isChecked();
        if (p.ListView2)
            p.ListView2->setVisible(p.gShowDetail && kind != 12);
        p.OnListClick();
    } else if (key == QLatin1String("Open") || key == QLatin1String("OpenRead") || key == QLatin1String("OpenBody")
               || key == QLatin1String("OpenReadBody") || key == QLatin1String("NewBody")) {
        // the host's answer is the whole command
    } else if (key == QLatin1String("favadd")) {
        if (tab == QLatin1String("Favorites"))
            p.RemoveFromFavorites();
        else
            p.AddToFavorites();
    } else if (key == QLatin1String("open")) {
        p.OpenObjects();
    } else if (key == QLatin1String("Refresh")) {
        if (tab == QLatin1String("Objects"))
            p.LoadObjectList(kind);
        else if (tab == QLatin1String("Recent"))
            p.LoadRecentList();
        else if (tab == QLatin1String("Search"))
            p.SearchByName();
    } else if (key == QLatin1String("Filter")) {
        if (tab == QLatin1String("Objects"))
            NameFilter();
        else if (tab == QLatin1String("Search"))
            p.SearchByName();
    } else if (key == QLatin1String("NewObj")) {
        if (p.gParentType == QLatin1String("PROWIN"))
            p.RaiseButtonAction(QStringLiteral("New"));
        else
            NewObject();
    } else if (key == QLatin1String("DropObj")) {
        if (p.m_model->rowCount() > 0)
            DropSelectedObjects(p.sUser.toUpper(), GetObjectTypeName(kind), SelectedNames());
    } else if (key == QLatin1String("DropBody")) {
        // The body of the listed kind, as the menu item names it: "PACKAGE BODY" for a type
        // would drop a same-named package's body, or fail.
        if (p.m_model->rowCount() > 0)
            DropSelectedObjects(p.sUser.toUpper(), kind == 12 ? QStringLiteral("TYPE BODY") : QStringLiteral("PACKAGE BODY"),
                                SelectedNames());
    } else if (key == QLatin1String("enablecon") || key == QLatin1String("enabletri")) {
        Batch(QStringLiteral("ENABLE"), SelectedNames());
    } else if (key == QLatin1String("disablecon") || key == QLatin1String("disabletri")) {
        Batch(QStringLiteral("DISABLE"), SelectedNames());
    } else if (key == QLatin1String("Compile")) {
        if (In(kind, {3, 4, 5, 6}))
            Batch(QStringLiteral("COMPILE"), SelectedNames());
    } else if (key == QLatin1String("CompileInvalid")) {
        // Triggers too: their toolbar offers it.
        if (In(kind, {3, 4, 5, 6}))
            Batch(QStringLiteral("COMPILE"), GhostedNames());
    } else if (key == QLatin1String("rebuild")) {
        if (kind == 1)
            Batch(QStringLiteral("REBUILD"), SelectedNames());
    } else if (key == QLatin1String("createsyn")) {
        if (In(kind, {0, 2}))
            Batch(QStringLiteral("CREATE PUBLIC SYNONYM"), SelectedNames());
    } else if (key == QLatin1String("Analyze")) {
        if (In(kind, {0, 1}))
            Batch(QStringLiteral("ANALYZE"), SelectedNames());
    } else if (key == QLatin1String("AnalyzeAll")) {
        if (In(kind, {0, 1}))
            Batch(QStringLiteral("ANALYZE"), SelectedNames(), true);
    } else if (key == QLatin1String("Truncate")) {
        if (kind == 0)
            Batch(QStringLiteral("TRUNCATE"), SelectedNames());
    }
    // Any other key ("Run", "RunS", "lvTest", "lvCompile", ...) is the host's alone.
}

void ObjectCommands::RunMenuCommand(const QString& key)
{
    WaitCursor wait;
    static const QStringList same = {"lvTest",   "lvCompileDebug", "lvCompile", "lvView",   "RunS",
                                     "Refresh",  "Filter",         "Open",      "OpenRead", "NewBody",
                                     "OpenBody", "OpenReadBody",   "DropBody"};
    try {
        if (key == QLatin1String("Sort")) {
            p.isSortMembers = !p.isSortMembers;
            p.OnListClick();
        } else if (key == QLatin1String("lvHideArg")) {
            p.isHideArgs = !p.isHideArgs;
            p.OnListClick();
        } else if (key == QLatin1String("Run")) {
            p.RaiseButtonAction(key);
        } else if (key == QLatin1String("CopyScript")) {
            emit p.CopyScript();
        } else if (same.contains(key)) {
            Do(key);
        } else if (key == QLatin1String("New")) {
            Do(QStringLiteral("NewObj"));
        } else if (key == QLatin1String("Drop")) {
            Do(QStringLiteral("DropObj"));
        } else if (key == QLatin1String("tabOpen")) {
            p.OpenObjects();
        } else if (key == QLatin1String("tabCreate")) {
            OpenCreator(QStringLiteral("frmCreateTable"));
        } else if (key == QLatin1String("indCreate")) {
            OpenCreator(QStringLiteral("frmCreateIndex"));
        } else if (key == QLatin1String("seqCreate")) {
            OpenCreator(QStringLiteral("frmCreateSequence"));
        } else if (key == QLatin1String("synCreate")) {
            OpenCreator(QStringLiteral("frmCreateSynonym"));
        } else if (key == QLatin1String("tabIndex")) {
            OpenCreator(QStringLiteral("frmCreateIndex"), p.SelectedNames().value(0));
        } else if (key.endsWith(QLatin1String("Create"))) {
            DialogOpeners::Open(QStringLiteral("CreateProcWin"), Request());
        } else if (key.endsWith(QLatin1String("Grant"))) {
            DialogRequest r = Request();
            r.names = p.SelectedNames().value(0);
            DialogOpeners::Open(QStringLiteral("ShowGrantDialog"), r);
        } else if (const QString op = MenuOperation(key); !op.isEmpty()) {
            if (op == QLatin1String("DROP"))
                DropSelectedObjects(p.sUser.toUpper(), GetObjectTypeName(p.m_kind), SelectedNames());
            else
                Batch(op, SelectedNames());
        }
    } catch (const OraError&) {
        // the dialogs report their own failures
    }
}

void ObjectCommands::DropSelectedObjects(const QString& schema, const QString& kindWord, const QString& names)
{
    DialogRequest r = Request();
    r.objectType = kindWord;
    r.schema = schema;
    r.names = names;
    r.operation = QStringLiteral("DROP");
    DialogOpeners::Open(QStringLiteral("ShowDropObjects"), r);
}

void ObjectCommands::Batch(const QString& operation, const QString& names, bool allObjects)
{
    DialogRequest r = Request();
    r.names = names;
    r.operation = operation;
    r.allObjects = allObjects;
    DialogOpeners::Open(QStringLiteral("ShowDropObjects"), r);
}

void ObjectCommands::OpenCreator(const QString& opener, const QString& extra)
{
    DialogRequest r = Request();
    r.schema = p.sUser.toUpper();
    r.extra = extra;
    DialogOpeners::Open(opener, r);
}

std::optional<QString> ObjectCommands::SelectedIndexTable()
{
    const QString index = p.SelectedNames().value(0);
    const OraDatabasePtr db = p.oraDatabase;
    if (index.isEmpty() || !db)
        return QString();
    QString table;
    // the worker's statement brings its own binds: other jobs share the database
    OraCall call(QStringLiteral("SELECT TABLE_NAME FROM ALL_INDEXES WHERE OWNER = :owner AND INDEX_NAME = :index_name"),
                 {{QStringLiteral("owner"), OraValue(p.sUser)}, {QStringLiteral("index_name"), OraValue(index)}});
    const ucObjFm::WorkerRun run = p.RunOnWorker([&] {
        try {
            OraDynasetPtr dyn = db->CreateDynaset(call, 0);
            if (!dyn->IsEOF())
                table = GetFieldText(*dyn, 0);
        } catch (const OraError&) {
            // no table: the dialog starts without one
        }
    });
    if (run == ucObjFm::WorkerRun::Gone)
        return std::nullopt;
    return table;
}

void ObjectCommands::NewObject()
{
    const int kind = p.m_kind;
    const QString opener = ObjectToolbarLayout::CreatorOf(kind);
    if (opener == QLatin1String("CreateProcWin")) {
        DialogOpeners::Open(opener, Request());
    } else if (opener == QLatin1String("AddConstraint") || opener == QLatin1String("AddMView")
               || opener == QLatin1String("AddMViewLog")) {
        OpenCreator(opener); // an empty table name
    } else if (kind == 1) {
        // A new index on the table of the selected one; nothing when the panel went meanwhile.
        if (const std::optional<QString> table = SelectedIndexTable())
            OpenCreator(opener, *table);
    } else if (opener != QLatin1String("-")) {
        OpenCreator(opener);
    }
}

void ObjectCommands::NameFilter()
{
    frmObjFilter& d = FilterDialog();
    d.SetOperator(QStringLiteral(" LIKE "));
    d.txtText->clear();
    d.lbName->setText(GetObjectTypeName(p.m_kind) + QStringLiteral(" NAME:"));
    d.rtn = false;
    d.exec();
    p.sFilterOp.clear();
    p.sFilterText.clear();
    const QString op = d.cmbFilter->currentText().trimmed();
    const QString text = d.txtText->text();
    if (!d.rtn || op.isEmpty() || text.isEmpty())
        return;
    p.sFilterOp = op;
    p.sFilterText = text; // a bound value, exactly as typed
    p.LoadObjectList(p.m_kind);
    p.sFilterOp.clear();
    p.sFilterText.clear();
}
