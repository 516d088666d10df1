#include "schema/frmCreateIndex.h"

#include "common/DialogOpeners.h"
#include "common/HelpPages.h"
#include "common/MainWindowHost.h"
#include "controls/editor/rtCM.h"
#include "ora/OraDatabase.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "platform/WorkerThread.h"
#include "schema/CellPicker.h"
#include "schema/CreateIndexBuilder.h"
#include "schema/IndexQueries.h"
#include "schema/LookupCombo.h"
#include "schema/PartitionPage.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
using Choice = IndexKindRules::Choice;

QString CellOf(QTableWidget* g, int row, int column)
{
    const QTableWidgetItem* item = g->item(row, column);
    return item ? item->text() : QString();
}
} // namespace

frmCreateIndex::frmCreateIndex(QWidget* parent)
    : CreateObjectDialog(QStringLiteral("frmCreateIndex"), QStringLiteral("crIndex.html"), QStringLiteral("Index created successfully"),
                         parent)
{
    setWindowTitle(Caption());
    TabStrip1->addTab(BuildGeneral(), QStringLiteral("General"));
    frmPartitions = new PartitionPage(PartitionGrids::Variant::Index);
    TabStrip1->addTab(frmPartitions, QStringLiteral("Partitions"));
    Finish();

    frmPartitions->SetColumns([this] { return FlxGd; });
    frmPartitions->SetTablespaces([this] { return Tablespaces(); });
    connect(frmPartitions, &PartitionPage::LocalClicked, this, [this] {
        m_kind.choice = Choice::Local;
        LoadLocalPartitions();
    });
    connect(frmPartitions->optRange, &QRadioButton::clicked, this, [this] { m_kind.choice = Choice::Global; });
}

frmCreateIndex::~frmCreateIndex()
{
    // the worker goes before the combo does, and ends its load with an answer this no longer takes
    disconnect(cmbUserTable, &LookupCombo::Loaded, this, nullptr);
}

QWidget* frmCreateIndex::BuildGeneral()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    const auto schemas = [this] { return NamesRead(QStringLiteral("select username from sys.all_users order by 1")); };
    // a user without the DBA view sees the tablespaces open to him
    AddNameRows(page, v, schemas, [this] {
        return NamesRead(IndexQueries::Tablespaces(), QStringLiteral("select tablespace_name from user_tablespaces order by 1"),
                         QStringLiteral("<DEFAULT>"));
    });

    auto* frame = new QGroupBox(QStringLiteral(" Index on "), page);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* fv = new QVBoxLayout(frame);
    auto* picture3 = new QFormLayout;
    cmbUser = new LookupCombo(frame);
    cmbUser->setObjectName(QStringLiteral("cmbUser"));
    cmbUser->SetReader(schemas);
    cmbUserTable = new LookupCombo(frame);
    cmbUserTable->setObjectName(QStringLiteral("cmbUserTable"));
    // the schema's tables, each with its PARTITIONED text, read behind the dialog
    cmbUserTable->SetReader([this] {
        std::optional<LookupCombo::Read> read = NamesRead(
            QStringLiteral("select table_name, partitioned from all_tables where owner = :owner order by table_name"));
        if (read) {
            read->query.binds = {{QStringLiteral("owner"), cmbUser->currentText()}};
            read->dataColumn = 1;
        }
        return read;
    });
    connect(cmbUserTable, &LookupCombo::Loaded, this, &frmCreateIndex::TableListLoaded);
    picture3->addRow(QStringLiteral("Schema:"), cmbUser);
    picture3->addRow(QStringLiteral("Table:"), cmbUserTable);
    fv->addLayout(picture3);
    connect(cmbUser, &QComboBox::activated, this, [this] { LoadTableList(QString(), true); });
    connect(cmbUserTable, &QComboBox::activated, this, &frmCreateIndex::TableChanged);

    msFlexCols = new QTableWidget(1, 2, frame);
    msFlexCols->setObjectName(QStringLiteral("msFlexCols"));
    msFlexCols->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Datatype")});
    msFlexCols->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    msFlexCols->setEditTriggers(QAbstractItemView::NoEditTriggers);
    msFlexCols->verticalHeader()->setDefaultSectionSize(QComboBox().sizeHint().height());
    msFlexCols->verticalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    msFlexCols->setStyleSheet(QStringLiteral("QTableWidget { selection-background-color: #FFFFC0; selection-color: black; }"));
    m_columnPicker = new CellPicker(
        [this](const QModelIndex&) {
            QStringList names;
            for (const QStringList& c : FlxGd)
                if (!c.value(0).isEmpty())
                    names << c.value(0);
            return names;
        },
        true, this);
    m_columnPicker->OnPicked([this](const QModelIndex& at, const QString& name) { ShowColumnType(at.row(), name); });
    // Escape puts back the name the cell had; Right stores the text and moves to the type;
    // Left only moves the caret.
    m_columnPicker->OnKey([this](const QModelIndex& at, QComboBox* combo, int key) {
        const int row = at.row();
        if (key == Qt::Key_Escape) {
            const QString tag = m_columnPicker->Tag();
            combo->setEditText(tag);
            SetName(row, tag);
            ShowColumnType(row, tag);
        } else if (key == Qt::Key_Right) {
            SetName(row, combo->currentText());
        } else {
            return false;
        }
        m_columnPicker->Close();
        if (key == Qt::Key_Right)
            msFlexCols->setCurrentCell(row, 1);
        msFlexCols->setFocus();
        return true;
    });
    msFlexCols->setItemDelegateForColumn(0, m_columnPicker);
    // Scrolling closes the editor; its text reaches its cell when that cell is left.
    for (QScrollBar* bar : {msFlexCols->verticalScrollBar(), msFlexCols->horizontalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            if (QComboBox* open = m_columnPicker->Editor()) {
                m_scrolledText = open->currentText();
                m_scrolledRow = m_columnPicker->Row();
                m_columnPicker->Close();
            }
        });
    fv->addWidget(msFlexCols, 1);
    connect(msFlexCols, &QTableWidget::cellClicked, this, [this](int row, int column) {
        // a filled Name cell of the last row keeps an empty row below it
        if (column == 0 && row == msFlexCols->rowCount() - 1 && !CellOf(msFlexCols, row, 0).isEmpty())
            msFlexCols->setRowCount(row + 2);
        if (column != 0)
            return;
        // the editor takes the cell's text as it is now and remembers it for Escape
        const QModelIndex at = msFlexCols->model()->index(row, 0);
        if (!m_columnPicker->Reopen(at)) {
            m_columnPicker->Close(); // one a page switch hid is opened afresh
            msFlexCols->edit(at);
        }
    });
    connect(msFlexCols, &QTableWidget::currentCellChanged, this, [this](int, int, int oldRow, int oldColumn) {
        if (oldColumn == 0 && oldRow >= 0 && oldRow == m_scrolledRow)
            SetName(oldRow, m_scrolledText);
        m_scrolledRow = -1;
        if (oldColumn == 0 && oldRow == msFlexCols->rowCount() - 1 && !CellOf(msFlexCols, oldRow, 0).isEmpty())
            msFlexCols->setRowCount(oldRow + 2);
    });
    // A right press on a header first moves the current cell: the row's Name, or row 1 of the column.
    connect(msFlexCols->verticalHeader(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const int row = msFlexCols->verticalHeader()->logicalIndexAt(at);
        if (row >= 0)
            msFlexCols->setCurrentCell(row, 0);
        RowsMenu(msFlexCols->verticalHeader()->mapToGlobal(at));
    });
    msFlexCols->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(msFlexCols->horizontalHeader(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const int column = msFlexCols->horizontalHeader()->logicalIndexAt(at);
        msFlexCols->setCurrentCell(0, qMax(0, column));
        RowsMenu(msFlexCols->horizontalHeader()->mapToGlobal(at));
    });

    auto* kinds = new QHBoxLayout;
    chkUnique = new QCheckBox(QStringLiteral("Unique"), frame);
    chkBitmap = new QCheckBox(QStringLiteral("Bitmap"), frame);
    chkReverse = new QCheckBox(QStringLiteral("Reverse"), frame);
    for (QCheckBox* c : {chkUnique, chkBitmap, chkReverse})
        kinds->addWidget(c);
    kinds->addStretch(1);
    fv->addLayout(kinds);
    const auto kind = [this](QCheckBox* box, void (*rule)(IndexKindRules::State&, bool)) {
        connect(box, &QCheckBox::clicked, this, [this, rule](bool ticked) {
            if (m_applying)
                return;
            rule(m_kind, ticked);
            Apply();
        });
    };
    kind(chkUnique, &IndexKindRules::ClickUnique);
    kind(chkBitmap, &IndexKindRules::ClickBitmap);
    kind(chkReverse, &IndexKindRules::ClickReverse);
    v->addWidget(frame, 1);
    return page;
}

void frmCreateIndex::Register()
{
    RegisterDialog(QStringLiteral("frmCreateIndex"), [] { return new frmCreateIndex; }, true);
}

void frmCreateIndex::InitObject(const QStringList& arguments)
{
    const bool withTable = arguments.size() >= 3;
    const QString table = withTable ? arguments.value(0) : QString();
    const QString server = arguments.value(withTable ? 1 : 0);
    const QString user = arguments.value(withTable ? 2 : 1);
    frmPartitions->MonthView1->setSelectedDate(QDate::currentDate());
    cmbOwner->ClearList();
    cmbOwner->setEditText(sUser);
    cmbUser->ClearList();
    cmbUser->setEditText(sUser);
    cmbTablespace->ClearList();
    cmbTablespace->setEditText(QStringLiteral("<DEFAULT>"));
    ResetStorage();
    setWindowTitle(user + u'@' + server + QStringLiteral(" - ") + Caption());
    LoadTableList(table);
}

std::optional<QStringList> frmCreateIndex::Tablespaces()
{
    std::optional<QStringList> names = Names(IndexQueries::Tablespaces());
    if (!names) // a user without the DBA view sees the tablespaces open to him
        names = Names(QStringLiteral("select tablespace_name from user_tablespaces order by 1"));
    if (!names)
        return std::nullopt;
    return *names << QStringLiteral("<DEFAULT>");
}

void frmCreateIndex::LoadTableList(const QString& table, bool thenChange)
{
    cmbUserTable->ClearList();
    cmbUserTable->setEditText(QString());
    m_listedTable = table;
    m_changeAfterList = thenChange;
    m_tableListAsked = true;
    cmbUserTable->LoadList();
    if (cmbUserTable->IsLoading()) {
        WaitForTables(true);
        return;
    }
    // nothing to read it from: the list stays empty
    m_tableListAsked = false;
    if (thenChange)
        TableChanged();
}

void frmCreateIndex::WaitForTables(bool on)
{
    // what the table change resets waits for it, so that nothing entered meanwhile is lost
    for (QWidget* w : std::initializer_list<QWidget*>{msFlexCols, chkUnique, chkBitmap, chkReverse, frmPartitions})
        w->setEnabled(!on);
}

void frmCreateIndex::TableListLoaded(bool ok)
{
    if (!m_tableListAsked)
        return; // a drop-down read the list again: it selects nothing
    m_tableListAsked = false;
    WaitForTables(false);
    if (!ok) {
        Dialogs::Get().MsgBox(cmbUserTable->LoadError(), Mb::OKOnly, QString(), this);
    } else {
        for (int i = 0; i < cmbUserTable->count(); ++i)
            cmbUserTable->setItemData(i, cmbUserTable->itemData(i).toString() == QLatin1String("YES") ? 1 : 0);
        SelectListedTable();
    }
    if (m_changeAfterList)
        TableChanged();
}

void frmCreateIndex::SelectListedTable()
{
    if (cmbUserTable->count() == 0)
        return;
    // the exact name, letter case and all; none: nothing is selected
    const int at = m_listedTable.isEmpty() ? 0 : cmbUserTable->findText(m_listedTable, Qt::MatchExactly | Qt::MatchCaseSensitive);
    cmbUserTable->setCurrentIndex(at);
    if (at >= 0) {
        TableChanged(); // reads the table's columns too
        return;
    }
    cmbUserTable->setEditText(QString());
    LoadColumns();
}

void frmCreateIndex::LoadColumns()
{
    FlxGd.clear();
    if (cmbUserTable->currentText().isEmpty())
        return;
    if (const auto rows = ShownRows(QStringLiteral("select column_name, data_type from sys.all_tab_columns where owner = :owner"
                                                   " and table_name = :table_name order by column_name"),
                                    {{QStringLiteral("owner"), cmbUser->currentText()}, {QStringLiteral("table_name"), cmbUserTable->currentText()}}))
        FlxGd = *rows;
}

void frmCreateIndex::RowsMenu(const QPoint& at)
{
    QMenu menu(QStringLiteral("Rows"), this);
    menu.addAction(QStringLiteral("Add a Row"), this, [this] {
        // the new last row becomes the current one, in the same column
        msFlexCols->setRowCount(msFlexCols->rowCount() + 1);
        msFlexCols->setCurrentCell(msFlexCols->rowCount() - 1, qMax(0, msFlexCols->currentColumn()));
    });
    menu.addAction(QStringLiteral("Insert a Row"), this, [this] { msFlexCols->insertRow(qMax(0, msFlexCols->currentRow())); });
    menu.addSeparator();
    menu.addAction(QStringLiteral("Delete a Row"), this, [this] {
        // the only data row stays; an empty row goes without a question
        if (msFlexCols->rowCount() <= 1)
            return;
        const int r = qMax(0, msFlexCols->currentRow());
        bool text = false;
        for (int c = 0; c < msFlexCols->columnCount(); ++c)
            text = text || !CellOf(msFlexCols, r, c).isEmpty();
        if (text
            && Dialogs::Get().MsgBox(QStringLiteral("Data in Row ") + QString::number(r + 1) + QStringLiteral(".  Delete anyway?"),
                                     Mb::YesNo, QStringLiteral("Delete Row..."), this)
                   != Mb::Yes)
            return;
        msFlexCols->removeRow(r);
    });
    menu.exec(at);
}

void frmCreateIndex::SetName(int row, const QString& name)
{
    if (QTableWidgetItem* item = msFlexCols->item(row, 0))
        item->setText(name);
    else
        msFlexCols->setItem(row, 0, new QTableWidgetItem(name));
}

void frmCreateIndex::ShowColumnType(int row, const QString& name)
{
    // the table's type of a listed name; a name typed by hand has none
    QString type;
    for (const QStringList& c : FlxGd)
        if (c.value(0) == name)
            type = c.value(1);
    auto* item = new QTableWidgetItem(type);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    msFlexCols->setItem(row, 1, item);
}

void frmCreateIndex::TableChanged()
{
    LoadColumns();
    ResetIndexColumns();
    const int at = cmbUserTable->currentIndex();
    const bool selected = at >= 0 && cmbUserTable->itemText(at) == cmbUserTable->currentText();
    IndexKindRules::ChooseTable(m_kind, selected, selected && cmbUserTable->itemData(at).toInt() == 1);
    Apply();
    // one empty row, with the editor on its Name cell
    msFlexCols->setCurrentCell(0, 0);
    m_columnPicker->Close();
    msFlexCols->edit(msFlexCols->model()->index(0, 0));
}

void frmCreateIndex::ResetIndexColumns()
{
    // an editor still open holds the former table's columns
    m_columnPicker->Close();
    m_scrolledRow = -1;
    // a reset is no move of the user's: the grid must not grow on the way
    const QSignalBlocker quiet(msFlexCols);
    msFlexCols->setRowCount(1);
    for (int c = 0; c < 2; ++c)
        msFlexCols->setItem(0, c, new QTableWidgetItem(QString()));
    msFlexCols->setCurrentCell(0, 0);
}

void frmCreateIndex::LoadLocalPartitions()
{
    const QVector<QPair<QString, QString>> binds{{QStringLiteral("owner"), cmbUser->currentText()},
                                                 {QStringLiteral("table_name"), cmbUserTable->currentText()}};
    const auto columns = ShownRows(QStringLiteral("select column_name, data_type from sys.all_tab_columns where owner = :owner"
                                                  " and table_name = :table_name"),
                                   binds);
    const auto partitions = ShownRows(QStringLiteral("select partition_name, tablespace_name, high_value from all_tab_partitions"
                                                     " where table_name = :table_name and table_owner = :owner order by partition_position"),
                                      {binds[1], binds[0]});
    // a failed query keeps what the grids held; the page stays in Local mode
    frmPartitions->ShowLocal(columns.value_or(QVector<QStringList>()), partitions.value_or(QVector<QStringList>()));
}

void frmCreateIndex::Apply()
{
    m_applying = true;
    chkUnique->setChecked(m_kind.unique);
    chkBitmap->setChecked(m_kind.bitmap);
    chkReverse->setChecked(m_kind.reverse);
    m_applying = false;
    frmPartitions->SetWarning(m_kind.warning);
    frmPartitions->optRange->setEnabled(m_kind.globalEnabled);
    frmPartitions->optLocal->setEnabled(m_kind.localEnabled);
    frmPartitions->SetPickerWithheld(m_kind.bitmap || m_kind.choice == Choice::Local);
    if (m_kind.choice == Choice::Local && m_kind.loadLocal)
        LoadLocalPartitions();
    else if (m_kind.choice == Choice::Global && m_kind.reset)
        frmPartitions->SelectMode(PartitionGrids::Mode::Range);
    else if (m_kind.choice == Choice::None)
        frmPartitions->ClearMode();
    m_kind.reset = m_kind.loadLocal = false;
}

void frmCreateIndex::CommitColumns()
{
    // what the editor shows is what the statement names
    m_columnPicker->Commit();
    frmPartitions->Commit();
}

IndexDesign frmCreateIndex::Design()
{
    CommitColumns();
    IndexDesign d;
    d.owner = cmbOwner->currentText();
    d.name = txtTBName->text();
    d.tableOwner = cmbUser->currentText();
    d.table = cmbUserTable->currentText();
    for (int r = 0; r < msFlexCols->rowCount(); ++r)
        d.columns << CellOf(msFlexCols, r, 0);
    d.unique = chkUnique->isChecked();
    d.bitmap = chkBitmap->isChecked();
    d.reverse = chkReverse->isChecked();
    StorageOptions& s = d.storage;
    s.tablespace = cmbTablespace->currentText();
    FillStorage(s);
    d.partitioning = frmPartitions->optRange->isChecked() ? IndexDesign::Global
                     : frmPartitions->optLocal->isChecked() ? IndexDesign::Local
                                                            : IndexDesign::NoChoice;
    d.keyColumns = frmPartitions->Grids().KeyColumns();
    d.partitions = frmPartitions->Grids().Design();
    return d;
}

QString frmCreateIndex::GetCreateSQL()
{
    const IndexDesign d = Design();
    return Composed(CreateIndexBuilder::Refusal(d), [&d] { return CreateIndexBuilder::Text(d); });
}
