#include "schema/frmCreateTable.h"

#include "common/DialogOpeners.h"
#include "common/FieldText.h"
#include "common/HelpPages.h"
#include "common/MainWindowHost.h"
#include "controls/editor/rtCM.h"
#include "ora/OraCall.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraField.h"
#include "ora/OraFields.h"
#include "ora/core/OraError.h"
#include "platform/Dialogs.h"
#include "platform/SessionQueue.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "platform/WorkerThread.h"
#include "schema/CellPicker.h"
#include "schema/CreateTableBuilder.h"
#include "schema/CreateTableRules.h"
#include "schema/IndexQueries.h"
#include "schema/LookupCombo.h"
#include "schema/PartitionPage.h"
#include "common/Versions.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>

namespace {
using R = CreateTableRules;
constexpr int kVersionRead = 1; // only the latest read of the version matters
const QString kYes = QStringLiteral("Yes");
const QColor kEditing(255, 255, 192);
const QColor kShown(192, 255, 192);

QTableWidget* Grid(QWidget* parent, const QStringList& headers)
{
    auto* g = new QTableWidget(1, headers.size(), parent);
    g->setHorizontalHeaderLabels(headers);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setSelectionBehavior(QAbstractItemView::SelectItems);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->setDefaultSectionSize(QComboBox().sizeHint().height());
    g->verticalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    g->setStyleSheet(QStringLiteral("QTableWidget { selection-background-color: #FFFFC0; selection-color: black; }"));
    return g;
}

bool AskDelete(QWidget* parent, int row)
{
    return Dialogs::Get().MsgBox(QStringLiteral("Data in Row ") + QString::number(row) + QStringLiteral(".  Delete anyway?"),
                                 Mb::YesNo, QStringLiteral("Delete Row..."), parent)
        == Mb::Yes;
}

bool RowHasData(QTableWidget* g, int row)
{
    for (int c = 0; c < g->columnCount(); ++c)
        if (g->item(row, c) && !g->item(row, c)->text().isEmpty())
            return true;
    return false;
}
} // namespace

frmCreateTable::frmCreateTable(QWidget* parent)
    : CreateObjectDialog(QStringLiteral("frmCreateTable"), QStringLiteral("crTable.html"), QStringLiteral("Table created successfully"),
                         parent)
{
    setWindowTitle(Caption());
    TabStrip1->addTab(BuildGeneral(), QStringLiteral("General"));
    TabStrip1->addTab(BuildConstraints(), QStringLiteral("Constraints"));
    TabStrip1->addTab(BuildPartitions(), QStringLiteral("Partitions"));
    Finish();
}

frmCreateTable::~frmCreateTable() = default;

QWidget* frmCreateTable::BuildGeneral()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    // a user without the DBA view sees the tablespaces open to him
    AddNameRows(page, v, [this] { return NamesRead(QStringLiteral("select username from sys.all_users order by 1")); },
                [this] {
                    return NamesRead(IndexQueries::Tablespaces(),
                                     QStringLiteral("select tablespace_name from user_tablespaces order by 1"), QStringLiteral("<DEFAULT>"));
                });

    auto* frame = new QGroupBox(QStringLiteral(" Columns "), page);
    auto* fv = new QVBoxLayout(frame);
    FlxGd = Grid(frame, {"Name", "Datatype", "Size", "Scale", "Not Null?", "Default Value"});
    FlxGd->setObjectName(QStringLiteral("FlxGd"));
    const int w = Twips::ToPixelsX(6900);
    const double fractions[] = {1 / 5.0, 1 / 4.0, 1 / 7.0, 1 / 7.0, 1 / 7.0, 1 / 3.0};
    for (int c = 0; c < 6; ++c)
        FlxGd->setColumnWidth(c, int(w * fractions[c]));
    m_typePicker = new CellPicker([](const QModelIndex&) { return R::DataTypes(); }, true, this);
    m_typePicker->OnPicked([this](const QModelIndex& at, const QString& type) {
        // the row the picker was opened on, whatever cell is current now
        const auto [size, scale] = R::TypeDefaults(type);
        SetCell(FlxGd, at.row(), 2, size);
        SetCell(FlxGd, at.row(), 3, scale);
    });
    // Esc takes back the type the cell had and its sizes; Left and Right store the text and move.
    m_typePicker->OnKey([this](const QModelIndex& at, QComboBox* combo, int key) {
        const int column = at.column();
        if (key == Qt::Key_Escape) {
            combo->setEditText(m_typePicker->Tag());
            SetCell(FlxGd, at.row(), column, m_typePicker->Tag());
            const auto [size, scale] = R::TypeDefaults(m_typePicker->Tag());
            SetCell(FlxGd, at.row(), 2, size);
            SetCell(FlxGd, at.row(), 3, scale);
            m_typePicker->Close();
            FlxGd->setFocus();
            return true;
        }
        const int to = key == Qt::Key_Left ? column - 1 : key == Qt::Key_Right ? column + 1 : -1;
        if (to < 0 || to >= FlxGd->columnCount())
            return key == Qt::Key_Left || key == Qt::Key_Right; // at the edge the key does nothing
        SetCell(FlxGd, at.row(), column, combo->currentText());
        m_typePicker->Close();
        FlxGd->setCurrentCell(at.row(), to);
        FlxGd->setFocus();
        return true;
    });
    FlxGd->setItemDelegateForColumn(1, m_typePicker);
    // Scrolling hides the type picker; its text reaches its cell when that cell is left.
    for (QScrollBar* bar : {FlxGd->verticalScrollBar(), FlxGd->horizontalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            if (QComboBox* open = m_typePicker->Editor()) {
                m_scrolledType = open->currentText();
                m_scrolledTypeRow = m_typePicker->Row();
                const QString shown = m_typePicker->Tag();
                m_typePicker->Close();
                // closing may hand the text on; the cell keeps its own until it is left
                SetCell(FlxGd, m_scrolledTypeRow, 1, shown);
            }
        });
    FlxGd->installEventFilter(this);
    fv->addWidget(FlxGd);
    v->addWidget(frame, 1);

    connect(FlxGd, &QTableWidget::cellClicked, this, &frmCreateTable::ColumnClicked);
    connect(FlxGd, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (column == 4)
            SetCell(FlxGd, row, 4, R::Toggled(Cell(FlxGd, row, 4)));
    });
    connect(FlxGd, &QTableWidget::currentCellChanged, this, [this](int row, int column, int oldRow, int oldColumn) {
        m_undo.clear();
        if (oldColumn == 1 && oldRow >= 0 && oldRow == m_scrolledTypeRow)
            SetCell(FlxGd, oldRow, 1, m_scrolledType);
        m_scrolledTypeRow = -1;
        if (oldColumn == 0 && oldRow >= 0)
            SetCell(FlxGd, oldRow, 0, Cell(FlxGd, oldRow, 0).toUpper());
        if (column == 1 && row >= 0)
            FlxGd->edit(FlxGd->model()->index(row, 1));
    });
    MnuFGridRows = new QMenu(QStringLiteral("Rows"), this);
    MnuFGridRows->addAction(QStringLiteral("Add a Row"), this, &frmCreateTable::AddColumnRow);
    MnuFGridRows->addAction(QStringLiteral("Insert a Row"), this, &frmCreateTable::InsertColumnRow);
    MnuFGridRows->addSeparator();
    MnuFGridRows->addAction(QStringLiteral("Delete a Row"), this, &frmCreateTable::DeleteColumnRow);
    // Over a row header the menu works on that row; over a column header, on the first row.
    connect(FlxGd->verticalHeader(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const int row = FlxGd->verticalHeader()->logicalIndexAt(at);
        if (row >= 0)
            FlxGd->setCurrentCell(row, 0);
        MnuFGridRows->popup(FlxGd->verticalHeader()->mapToGlobal(at));
    });
    FlxGd->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FlxGd->horizontalHeader(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const int column = FlxGd->horizontalHeader()->logicalIndexAt(at);
        FlxGd->setCurrentCell(0, qMax(0, column));
        MnuFGridRows->popup(FlxGd->horizontalHeader()->mapToGlobal(at));
    });
    return page;
}

QWidget* frmCreateTable::BuildConstraints()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    auto* f7 = new QGroupBox(QStringLiteral(" Constraint on the Table "), page);
    auto* f7v = new QVBoxLayout(f7);
    flexConTable = Grid(f7, {"Name", "Type", "Disable?", "Referenced Schema", "Referenced Table", "Cascade on Delete",
                             "Check Condition", "Deferrable?", "Initially Deferred?", "No Validate?", "Rely (Do not enforce)?"});
    flexConTable->setObjectName(QStringLiteral("flexConTable"));
    const int w = Twips::ToPixelsX(6900);
    for (int c = 0; c < 11; ++c)
        flexConTable->setColumnWidth(c, c < 3 ? w / 4 : w / 3);
    f7v->addWidget(flexConTable);
    v->addWidget(f7, 1);
    auto* f8 = new QGroupBox(QStringLiteral(" Constraint Definition "), page);
    auto* f8v = new QVBoxLayout(f8);
    flexConDef = Grid(f8, {"Table Columns", "Referenced Columns"});
    flexConDef->setObjectName(QStringLiteral("flexConDef"));
    flexConDef->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    f8v->addWidget(flexConDef);
    v->addWidget(f8, 1);
    m_constraints.resize(1);

    m_conTypePicker = new CellPicker([](const QModelIndex&) { return R::ConstraintTypes(); }, false, this);
    m_conTypePicker->OnPicked([this](const QModelIndex& at, const QString& type) { TypeChosen(at.row(), type); });
    m_schemaPicker = new CellPicker(
        [this](const QModelIndex&) {
            if (m_schemas.isEmpty()) // a failed load is tried again at the next opening
                m_schemas = LookUp(QStringLiteral("select username from sys.all_users order by 1")).value_or(QStringList());
            return m_schemas;
        },
        true, this);
    m_schemaPicker->OnPicked([this](const QModelIndex& at, const QString&) { SetCell(flexConTable, at.row(), 4, QString()); });
    m_tablePicker = new CellPicker(
        [this](const QModelIndex& at) {
            return LookUp(QStringLiteral("select table_name from all_tables where owner = :owner order by table_name"),
                          {Cell(flexConTable, at.row(), 3)})
                .value_or(QStringList());
        },
        true, this);
    flexConTable->setItemDelegateForColumn(1, m_conTypePicker);
    flexConTable->setItemDelegateForColumn(3, m_schemaPicker);
    flexConTable->setItemDelegateForColumn(4, m_tablePicker);

    m_colPicker = new CellPicker(
        [this](const QModelIndex&) {
            QStringList names;
            for (int r = 0; r < FlxGd->rowCount(); ++r)
                if (!Cell(FlxGd, r, 0).isEmpty())
                    names << Cell(FlxGd, r, 0);
            return names;
        },
        true, this);
    m_refColPicker = new CellPicker(
        [this](const QModelIndex&) {
            const int r = m_shownConstraint;
            return LookUp(QStringLiteral("select column_name from sys.all_tab_columns where owner = :owner and table_name = "
                                         ":table_name order by column_id"),
                          {Cell(flexConTable, r, 3), Cell(flexConTable, r, 4)})
                .value_or(QStringList());
        },
        true, this);
    flexConDef->setItemDelegateForColumn(0, m_colPicker);
    flexConDef->setItemDelegateForColumn(1, m_refColPicker);
    auto pairPicked = [this](const QModelIndex& at, const QString&) {
        if (at.row() == flexConDef->rowCount() - 1 && at.column() == 0)
            flexConDef->setRowCount(flexConDef->rowCount() + 1);
        SavePairs();
    };
    m_colPicker->OnPicked(pairPicked);
    m_refColPicker->OnPicked(pairPicked);
    connect(flexConDef->model(), &QAbstractItemModel::dataChanged, this, [this] {
        if (!m_painting)
            SavePairs();
    });
    flexConTable->installEventFilter(this);
    connect(flexConTable, &QTableWidget::cellClicked, this, &frmCreateTable::ConstraintClicked);
    connect(flexConTable, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row >= 0 && row != m_shownConstraint)
            ShowConstraint(row);
    });
    connect(flexConDef, &QTableWidget::cellClicked, this, [this](int row, int column) {
        const QString type = Cell(flexConTable, m_shownConstraint, 1);
        if (column == 0 && type != QLatin1String("CHECK"))
            flexConDef->edit(flexConDef->model()->index(row, 0));
        else if (column == 1 && type == QLatin1String("FOREIGN") && !Cell(flexConTable, m_shownConstraint, 3).isEmpty()
                 && !Cell(flexConTable, m_shownConstraint, 4).isEmpty())
            flexConDef->edit(flexConDef->model()->index(row, 1));
    });
    auto menuOn = [this](QTableWidget* g, const QString& title, void (frmCreateTable::*add)(), void (frmCreateTable::*del)()) {
        auto* menu = new QMenu(title, this);
        menu->addAction(QStringLiteral("Add a Row"), this, add);
        menu->addSeparator();
        menu->addAction(QStringLiteral("Delete a Row"), this, del);
        connect(g->verticalHeader(), &QWidget::customContextMenuRequested, this, [g, menu](const QPoint& at) {
            const int row = g->verticalHeader()->logicalIndexAt(at);
            if (row >= 0)
                g->setCurrentCell(row, 0);
            menu->popup(g->verticalHeader()->mapToGlobal(at));
        });
        return menu;
    };
    MnuConTable = menuOn(flexConTable, QStringLiteral("ConTable"), &frmCreateTable::AddConstraintRow, &frmCreateTable::DeleteConstraintRow);
    MnuConDef = menuOn(flexConDef, QStringLiteral("ConDef"), &frmCreateTable::AddPairRow, &frmCreateTable::DeletePairRow);
    PaintConstraintRow(0);
    return page;
}

QWidget* frmCreateTable::BuildPartitions()
{
    frmPartitions = new PartitionPage(PartitionGrids::Variant::Table);
    // the key picker offers the names typed in the column grid, in grid order
    frmPartitions->SetColumns([this] {
        QVector<QStringList> columns;
        for (int r = 0; r < FlxGd->rowCount(); ++r)
            if (!Cell(FlxGd, r, 0).isEmpty())
                columns.append(QStringList{Cell(FlxGd, r, 0), Cell(FlxGd, r, 1)});
        return columns;
    });
    frmPartitions->SetTablespaces([this] { return Tablespaces(); });
    return frmPartitions;
}

void frmCreateTable::AddSpaceRows(QWidget* box, QFormLayout* form)
{
    txtPCTUSED = NamedField(box, "txtPCTUSED");
    form->addRow(QStringLiteral("Percentage used space threshold for row insertion :"), txtPCTUSED);
}

void frmCreateTable::AddOptionGroups(QWidget* page, QVBoxLayout* v)
{
    auto* caching = new QGroupBox(QStringLiteral("Caching Option "), page);
    auto* cv = new QVBoxLayout(caching);
    chkCache = new QCheckBox(QStringLiteral("Place frequently accessed data to the top of the buffer cache. (CACHE)"), caching);
    chkNOCACHE = new QCheckBox(QStringLiteral("Place least frequently accessed data to the end of the buffer cache. (NOCACHE)"), caching);
    cv->addWidget(chkCache);
    cv->addWidget(chkNOCACHE);
    connect(chkCache, &QCheckBox::toggled, this, [this](bool on) { if (on) chkNOCACHE->setChecked(false); });
    connect(chkNOCACHE, &QCheckBox::toggled, this, [this](bool on) { if (on) chkCache->setChecked(false); });
    v->addWidget(caching);
}

void frmCreateTable::Register()
{
    RegisterDialog(QStringLiteral("frmCreateTable"), [] { return new frmCreateTable; }, false);
}

void frmCreateTable::InitObject(const QStringList& arguments)
{
    const QString server = arguments.value(0);
    const QString user = arguments.value(1);
    m_schemas.clear();
    cmbOwner->ClearList();
    cmbOwner->setEditText(sUser);
    frmPartitions->MonthView1->setSelectedDate(QDate::currentDate());
    // list partitioning waits, greyed, for the server's version, read behind the dialog
    frmPartitions->optList->setEnabled(false);
    if (oraDatabase) {
        auto major = std::make_shared<int>(0);
        m_worker->Queue().Post(
            this, [db = oraDatabase, major] { *major = GetRDBMSMajorVersion(db); },
            [this, major] { frmPartitions->optList->setEnabled(*major >= 9); }, kVersionRead);
    }
    cmbTablespace->ClearList();
    cmbTablespace->setEditText(QStringLiteral("<DEFAULT>"));
    ResetStorage();
    setWindowTitle(user + u'@' + server + QStringLiteral(" - ") + Caption());
}

std::optional<QStringList> frmCreateTable::Tablespaces()
{
    std::optional<QStringList> names = LookUp(IndexQueries::Tablespaces());
    if (!names) // a user without the DBA view sees the tablespaces open to him
        names = LookUp(QStringLiteral("select tablespace_name from user_tablespaces order by 1"));
    if (!names)
        return std::nullopt;
    return *names << QStringLiteral("<DEFAULT>");
}

std::optional<QStringList> frmCreateTable::LookUp(const QString& sql, const QStringList& binds)
{
    if (!oraDatabase)
        return std::nullopt;
    WaitCursor wait;
    OraDatabasePtr db = oraDatabase;
    auto rows = std::make_shared<std::optional<QStringList>>();
    auto dynaset = std::make_shared<OraDynasetPtr>();
    static const QStringList names{"owner", "table_name"};
    const bool ran = m_worker->Run([db, sql, binds, rows, dynaset] {
        try {
            // on the worker: the look-up's binds go with its statement
            OraCall call = db->CallFor(sql);
            for (int i = 0; i < binds.size(); ++i)
                call.Bind(names.value(i), OraValue(binds[i]), 1);
            OraDynasetPtr dyn = db->CreateDynaset(call, 0);
            QStringList out;
            for (; !dyn->IsEOF(); dyn->MoveNext())
                out << GetResultFieldText(*dyn, 0);
            *rows = out;
            *dynaset = dyn;
        } catch (const std::exception&) {
            // the list stays as it is; it is read again next time
        }
    });
    if (!ran)
        return std::nullopt;
    if (*dynaset)
        sqldynaset = *dynaset;
    return *rows;
}

QString frmCreateTable::GetResultFieldText(OraDynaset& dynaset, int index)
{
    try {
        const OraField& f = dynaset.Fields()[index];
        if (f.OraIDataType() == 24) { // LONG RAW
            const qint64 size = f.Size();
            const qint64 n = qMin<qint64>(size, 20);
            QByteArray bytes;
            if (n <= 0 || f.GetChunkByte(bytes, 0, n) <= 0)
                return QString();
            return BytesToHex(bytes, int(bytes.size())) + (size > n ? QStringLiteral("...") : QString());
        }
        if (f.Type() == 9)
            return QStringLiteral("<OBJECT>");
        const OraValue v = f.Value();
        return v.IsNull() ? QString() : v.ToInvariantString();
    } catch (const std::exception&) {
        return QString();
    }
}

QString frmCreateTable::Cell(QTableWidget* g, int row, int column) const
{
    const QTableWidgetItem* item = g->item(row, column);
    return item ? item->text() : QString();
}

void frmCreateTable::SetCell(QTableWidget* g, int row, int column, const QString& text)
{
    if (row < 0 || row >= g->rowCount())
        return;
    QTableWidgetItem* item = g->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        g->setItem(row, column, item);
    }
    item->setText(text);
}

void frmCreateTable::CommitPickers()
{
    for (CellPicker* p : {m_typePicker, m_conTypePicker, m_schemaPicker, m_tablePicker, m_colPicker, m_refColPicker})
        if (p)
            p->Commit();
    SavePairs();
}

TableDesign frmCreateTable::Design()
{
    CommitPickers();
    TableDesign d;
    d.schema = cmbOwner->currentText();
    d.name = txtTBName->text();
    for (int r = 0; r < FlxGd->rowCount(); ++r)
        d.columns.push_back({Cell(FlxGd, r, 0), Cell(FlxGd, r, 1), Cell(FlxGd, r, 2), Cell(FlxGd, r, 3), Cell(FlxGd, r, 4),
                             Cell(FlxGd, r, 5)});
    for (int r = 0; r < flexConTable->rowCount(); ++r) {
        TableConstraint c;
        for (int col = 0; col < 11; ++col)
            R::Cell(c, col + 1) = Cell(flexConTable, r, col);
        c.pairs = m_constraints.value(r).pairs;
        d.constraints.push_back(c);
    }
    StorageOptions& s = d.storage;
    s.tablespace = cmbTablespace->currentText();
    FillStorage(s);
    s.pctUsed = txtPCTUSED->text();
    s.cache = chkCache->isChecked();
    s.noCache = chkNOCACHE->isChecked();
    frmPartitions->Commit();
    d.partitioning = frmPartitions->TableDesign();
    return d;
}

QString frmCreateTable::GetCreateSQL()
{
    const TableDesign d = Design();
    return Composed(CreateTableBuilder::Refusal(d), [&d] { return CreateTableBuilder::Text(d); });
}

// ---------------------------------------------------------------- column grid

void frmCreateTable::ColumnClicked(int row, int column)
{
    if (row == FlxGd->rowCount() - 1 && column == 0 && !Cell(FlxGd, row, 0).isEmpty())
        FlxGd->setRowCount(FlxGd->rowCount() + 1);
    if (Cell(FlxGd, row, 0).isEmpty()) {
        SetCell(FlxGd, row, 1, QStringLiteral("VARCHAR2"));
        SetCell(FlxGd, row, 2, QStringLiteral("10"));
    }
    if (column == 1)
        FlxGd->edit(FlxGd->model()->index(row, 1));
}

bool frmCreateTable::ColumnKey(QKeyEvent* k)
{
    const int row = FlxGd->currentRow();
    const int col = FlxGd->currentColumn();
    if (row < 0 || col < 0)
        return false;
    const QString cell = Cell(FlxGd, row, col);
    const bool typed = col == 0 || col == 2 || col == 3 || col == 5;
    switch (k->key()) {
    case Qt::Key_Delete:
        m_undo = cell;
        SetCell(FlxGd, row, col, QString());
        return true;
    case Qt::Key_Backspace:
        if (typed && !cell.isEmpty())
            SetCell(FlxGd, row, col, cell.left(cell.size() - 1));
        return true;
    case Qt::Key_Escape:
        if (typed && !m_undo.isEmpty())
            SetCell(FlxGd, row, col, m_undo);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (col < FlxGd->columnCount() - 1)
            FlxGd->setCurrentCell(row, col + 1);
        else
            FlxGd->setCurrentCell(row < FlxGd->rowCount() - 1 ? row + 1 : 0, 0);
        return true;
    default:
        break;
    }
    const bool ctrl = k->modifiers() == Qt::ControlModifier;
    if (row == FlxGd->rowCount() - 1 && col == 0 && !cell.isEmpty() && (!k->text().isEmpty()))
        FlxGd->setRowCount(FlxGd->rowCount() + 1);
    if (ctrl && (col == 0 || col == 5) && k->key() == Qt::Key_C) {
        QApplication::clipboard()->setText(cell);
        return true;
    }
    if (ctrl && (col == 0 || col == 5) && k->key() == Qt::Key_V) {
        SetCell(FlxGd, row, col, cell + QApplication::clipboard()->text());
        return true;
    }
    if (k->text().isEmpty() || k->text().at(0).unicode() < 32)
        return false;
    QString after = cell;
    for (QChar c : k->text())
        after = R::Typed(col + 1, after, c, Cell(FlxGd, row, 1));
    SetCell(FlxGd, row, col, after);
    return true;
}

void frmCreateTable::AddColumnRow()
{
    FlxGd->setRowCount(FlxGd->rowCount() + 1);
    FlxGd->setCurrentCell(FlxGd->rowCount() - 1, qMax(0, FlxGd->currentColumn()));
}

void frmCreateTable::InsertColumnRow()
{
    // The empty row takes the current row's place; the current cell stays on it.
    const int row = qMax(0, FlxGd->currentRow());
    const int column = qMax(0, FlxGd->currentColumn());
    m_typePicker->Commit();
    FlxGd->insertRow(row);
    FlxGd->setCurrentCell(row, column);
}

void frmCreateTable::DeleteColumnRow()
{
    const int row = FlxGd->currentRow();
    if (FlxGd->rowCount() <= 1 || row < 0)
        return;
    if (RowHasData(FlxGd, row) && !AskDelete(this, row + 1))
        return;
    m_typePicker->Commit();
    FlxGd->removeRow(row);
}

// ---------------------------------------------------------------- constraint grids

void frmCreateTable::TypeChosen(int row, const QString& type)
{
    TableConstraint c;
    c.name = Cell(flexConTable, row, 0);
    R::ChooseType(c, type);
    m_constraints[row] = c;
    for (int col = 0; col < 11; ++col)
        SetCell(flexConTable, row, col, R::Cell(c, col + 1));
    if (row == flexConTable->rowCount() - 1)
        AddConstraintRow();
    m_shownConstraint = -1;
    ShowConstraint(row);
}

void frmCreateTable::PaintConstraintRow(int row)
{
    m_painting = true;
    const QString type = Cell(flexConTable, row, 1);
    for (int r = 0; r < flexConTable->rowCount(); ++r) {
        const QString t = Cell(flexConTable, r, 1);
        for (int col = 0; col < 11; ++col) {
            SetCell(flexConTable, r, col, Cell(flexConTable, r, col));
            const bool grey = !t.isEmpty() && !R::Applies(col + 1, t);
            flexConTable->item(r, col)->setBackground(grey ? palette().button() : r == row ? QBrush(kShown) : QBrush());
        }
    }
    flexConDef->setEnabled(type != QLatin1String("CHECK"));
    m_painting = false;
}

void frmCreateTable::ShowConstraint(int row)
{
    if (row < 0 || row >= flexConTable->rowCount())
        return;
    m_refColPicker->Commit();
    m_colPicker->Commit();
    m_painting = true;
    m_shownConstraint = row;
    const QVector<ColumnPair> pairs = m_constraints.value(row).pairs;
    flexConDef->clearContents();
    flexConDef->setRowCount(qMax(1, int(pairs.size()) + 1));
    for (int r = 0; r < pairs.size(); ++r) {
        SetCell(flexConDef, r, 0, pairs[r].column);
        SetCell(flexConDef, r, 1, pairs[r].refColumn);
    }
    m_painting = false;
    PaintConstraintRow(row);
}

void frmCreateTable::SavePairs()
{
    if (m_painting || m_shownConstraint < 0 || m_shownConstraint >= m_constraints.size())
        return;
    QVector<ColumnPair> pairs;
    for (int r = 0; r < flexConDef->rowCount(); ++r) {
        ColumnPair p{Cell(flexConDef, r, 0), Cell(flexConDef, r, 1)};
        if (!p.column.isEmpty() || !p.refColumn.isEmpty())
            pairs.push_back(p);
    }
    m_constraints[m_shownConstraint].pairs = pairs;
}

void frmCreateTable::ConstraintClicked(int row, int column)
{
    if (row != m_shownConstraint)
        ShowConstraint(row);
    TableConstraint c;
    for (int col = 0; col < 11; ++col)
        R::Cell(c, col + 1) = Cell(flexConTable, row, col);
    const int rule = column + 1;
    const QModelIndex at = flexConTable->model()->index(row, column);
    if (rule == R::ConType) {
        flexConTable->edit(at);
    } else if (rule == R::RefSchema && c.type == QLatin1String("FOREIGN")) {
        flexConTable->edit(at);
    } else if (rule == R::RefTable && c.type == QLatin1String("FOREIGN") && !c.refSchema.isEmpty()) {
        flexConTable->edit(at);
    } else if (rule == R::Disable || rule == R::Cascade || rule >= R::Deferrable) {
        const QString refusal = R::ToggleFlag(c, rule);
        if (!refusal.isEmpty()) {
            Dialogs::Get().MsgBox(refusal, Mb::OKOnly, QString(), this);
            return;
        }
        SetCell(flexConTable, row, R::Disable - 1, c.disable);
        SetCell(flexConTable, row, R::Cascade - 1, c.cascade);
        SetCell(flexConTable, row, column, R::Cell(c, rule));
        SetCell(flexConTable, row, R::Rely - 1, c.rely);
    }
}

bool frmCreateTable::ConstraintKey(QKeyEvent* k)
{
    const int row = flexConTable->currentRow();
    const int col = flexConTable->currentColumn();
    if (row < 0 || col < 0)
        return false;
    const QString cell = Cell(flexConTable, row, col);
    if (k->key() == Qt::Key_Delete) {
        m_conUndo = cell;
        SetCell(flexConTable, row, col, QString());
        return true;
    }
    const bool typed = col == 0 || (col == R::Check - 1 && Cell(flexConTable, row, 1) == QLatin1String("CHECK"));
    if (!typed)
        return k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab && !k->text().isEmpty();
    switch (k->key()) {
    case Qt::Key_Backspace:
        SetCell(flexConTable, row, col, cell.left(qMax(0, int(cell.size()) - 1)));
        return true;
    case Qt::Key_Escape:
        if (!m_conUndo.isEmpty())
            SetCell(flexConTable, row, col, m_conUndo);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        flexConTable->setCurrentCell(row, col + 1);
        return true;
    default:
        break;
    }
    if (k->text().isEmpty() || k->text().at(0).unicode() < 32)
        return false;
    SetCell(flexConTable, row, col, cell + (col == 0 ? k->text().toUpper() : k->text()));
    if (row == flexConTable->rowCount() - 1)
        AddConstraintRow();
    return true;
}

void frmCreateTable::AddConstraintRow()
{
    flexConTable->setRowCount(flexConTable->rowCount() + 1);
    m_constraints.resize(flexConTable->rowCount());
    PaintConstraintRow(m_shownConstraint);
}

void frmCreateTable::DeleteConstraintRow()
{
    const int row = flexConTable->currentRow();
    const bool yes = row >= 0 && AskDelete(this, row + 1);
    for (CellPicker* p : {m_conTypePicker, m_schemaPicker, m_tablePicker})
        p->Close();
    if (!yes)
        return;
    if (flexConTable->rowCount() == 1) {
        flexConTable->clearContents();
        m_constraints = {TableConstraint()};
        flexConTable->setCurrentCell(0, 0);
    } else {
        flexConTable->removeRow(row);
        m_constraints.remove(row);
    }
    m_shownConstraint = -1;
    ShowConstraint(qBound(0, flexConTable->currentRow(), flexConTable->rowCount() - 1));
}

void frmCreateTable::AddPairRow()
{
    flexConDef->setRowCount(flexConDef->rowCount() + 1);
}

void frmCreateTable::DeletePairRow()
{
    const int row = flexConDef->currentRow();
    const bool yes = row >= 0 && AskDelete(this, row + 1);
    HideConstraintPickers();
    if (!yes)
        return;
    if (flexConDef->rowCount() == 1) {
        flexConDef->clearContents();
        flexConDef->setCurrentCell(0, 0);
    } else {
        flexConDef->removeRow(row);
    }
    SavePairs();
}

void frmCreateTable::HideConstraintPickers()
{
    for (CellPicker* p : {m_conTypePicker, m_schemaPicker, m_tablePicker, m_colPicker, m_refColPicker})
        p->Close();
}

// ---------------------------------------------------------------- window

bool frmCreateTable::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // the Datatype column too, while its picker is closed (an open one takes its own keys)
        if (watched == FlxGd && ColumnKey(k))
            return true;
        if (watched == flexConTable && ConstraintKey(k))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}
