#include "schema/PartitionPage.h"

#include "common/ColorThemes.h"
#include "controls/editor/frmValueEdit.h"
#include "controls/editor/rtCM.h"
#include "platform/Dialogs.h"
#include "schema/CellPicker.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
bool AskDeleteRow(QWidget* parent, int row)
{
    return Dialogs::Get().MsgBox(QStringLiteral("Data in Row ") + QString::number(row) + QStringLiteral(".  Delete anyway?"),
                                 Mb::YesNo, QStringLiteral("Delete Row..."), parent)
        == Mb::Yes;
}

QTableWidget* PageGrid(QWidget* parent, const char* name)
{
    auto* g = new QTableWidget(1, 2, parent);
    g->setObjectName(QLatin1String(name));
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->setDefaultSectionSize(QComboBox().sizeHint().height());
    g->verticalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    g->setStyleSheet(QStringLiteral("QTableWidget { selection-background-color: #FFFFC0; selection-color: black; }"));
    return g;
}
} // namespace

PartitionPage::PartitionPage(PartitionGrids::Variant variant, QWidget* parent) : QWidget(parent), m_grids(variant)
{
    const bool table = variant == PartitionGrids::Variant::Table;
    setObjectName(QStringLiteral("frmDetailsPartitions"));
    auto* v = new QVBoxLayout(this);
    auto* modes = new QHBoxLayout;
    optRange = new QRadioButton(table ? QStringLiteral("Range Partition") : QStringLiteral("Global"), this);
    optHash = new QRadioButton(QStringLiteral("Hash Partition"), this);
    optList = new QRadioButton(QStringLiteral("List Partition"), this);
    optLocal = new QRadioButton(QStringLiteral("Local"), this);
    for (QRadioButton* b : {optRange, optHash, optList, optLocal})
        modes->addWidget(b);
    modes->addStretch(1);
    optHash->setVisible(table);
    optList->setVisible(table);
    optLocal->setVisible(!table);
    v->addLayout(modes);
    Ch = new QLabel(table ? QStringLiteral("Choose the partition columns on which you want to partition the table on:")
                          : QStringLiteral("Choose the partition columns on which you want to partition the index on:"),
                    this);
    v->addWidget(Ch);
    flexPColumns = PageGrid(this, "flexPColumns");
    flexPColumns->setHorizontalHeaderLabels({QStringLiteral("Table Columns"), QStringLiteral("Data Type")});
    flexPColumns->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    v->addWidget(flexPColumns, 2);
    auto* frame = new QGroupBox(table ? QStringLiteral(" Partitions ") : QStringLiteral(" Range Partitions "), this);
    frame->setObjectName(QStringLiteral("Frame6"));
    auto* fv = new QVBoxLayout(frame);
    flexPName = PageGrid(frame, "flexPName");
    // typed characters are the page's own (PartitionKey); F2 and a double click open an editor
    flexPName->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    fv->addWidget(flexPName);
    v->addWidget(frame, 3);

    cmdDate = new QPushButton(QStringLiteral("..."), flexPName->viewport());
    cmdDate->setObjectName(QStringLiteral("cmdDate"));
    cmdDate->hide();
    MonthView1 = new QCalendarWidget(this);
    MonthView1->setObjectName(QStringLiteral("MonthView1"));
    MonthView1->setSelectedDate(QDate::currentDate());
    MonthView1->hide();
    frmWarning = new QGroupBox(this);
    frmWarning->setObjectName(QStringLiteral("frmWarning"));
    auto* wv = new QVBoxLayout(frmWarning);
    auto* lbWarning = new QLabel(QStringLiteral("You are creating a bitmap index on a non-partitioned table. Partitioning is only supported "
                                                "for a bitmap index whose underlying table is partitioned."),
                                 frmWarning);
    lbWarning->setObjectName(QStringLiteral("lbWarning"));
    lbWarning->setWordWrap(true);
    lbWarning->setAlignment(Qt::AlignCenter);
    wv->addWidget(lbWarning);
    frmWarning->setAutoFillBackground(true);
    frmWarning->hide();

    m_columnPicker = new CellPicker(
        [this](const QModelIndex&) {
            m_offered = m_columnsOf ? m_columnsOf() : QVector<QStringList>();
            QStringList names;
            for (const QStringList& c : m_offered)
                if (!c.value(0).isEmpty())
                    names << c.value(0);
            return names;
        },
        true, this);
    // Right carries the typed name into the cell (type and header stay); Escape keeps the
    // cell as it was; only a choice from the list is stored otherwise.
    m_columnPicker->OnKey([this](const QModelIndex& at, QComboBox* combo, int key) {
        if (key == Qt::Key_Left)
            return true;
        if (key != Qt::Key_Right && key != Qt::Key_Escape)
            return false;
        const int row = at.row();
        if (key == Qt::Key_Right)
            m_grids.TypeColumnName(row, combo->currentText());
        m_columnPicker->Close();
        QMetaObject::invokeMethod(this, [this, row, key] {
            Render();
            flexPColumns->setCurrentCell(row, key == Qt::Key_Right ? 1 : 0);
            flexPColumns->setFocus();
        }, Qt::QueuedConnection);
        return true;
    });
    m_columnPicker->OnPicked([this](const QModelIndex& at, const QString& name) {
        QString type;
        for (const QStringList& c : m_offered)
            if (c.value(0) == name)
                type = c.value(1);
        m_grids.ChooseColumn(at.row(), name, type);
        emit m_columnPicker->closeEditor(m_columnPicker->Editor());
        // the picker's own signal is running: the grid is drawn again once it returns
        const int row = at.row();
        QMetaObject::invokeMethod(this, [this, row] {
            Render();
            flexPColumns->setCurrentCell(row, 1);
            flexPColumns->setFocus();
        }, Qt::QueuedConnection);
    });
    flexPColumns->setItemDelegateForColumn(0, m_columnPicker);
    m_tablespacePicker = new CellPicker(
        [this](const QModelIndex&) {
            if (m_tablespaces.isEmpty() && m_tablespacesOf) // a failed load is tried again at the next opening
                m_tablespaces = m_tablespacesOf().value_or(QStringList());
            return m_tablespaces;
        },
        false, this);
    m_tablespacePicker->OnPicked([this](const QModelIndex& at, const QString& text) {
        m_grids.SetCell(at.row(), 1, text);
        emit m_tablespacePicker->closeEditor(m_tablespacePicker->Editor());
        flexPName->setFocus();
    });
    flexPName->setItemDelegateForColumn(1, m_tablespacePicker);

    const auto mode = [this](QRadioButton* b, Mode m) {
        connect(b, &QRadioButton::clicked, this, [this, m] { SelectMode(m); });
    };
    mode(optRange, Mode::Range);
    mode(optHash, Mode::Hash);
    mode(optList, Mode::List);
    connect(optLocal, &QRadioButton::clicked, this, &PartitionPage::LocalClicked);

    connect(flexPColumns, &QTableWidget::cellClicked, this, [this](int row, int column) {
        MonthView1->hide();
        cmdDate->hide();
        if (m_grids.mode() != Mode::Local && !m_noMode)
            Highlight(row);
        if (column == 0 && !m_withheld && m_grids.mode() != Mode::Local && !m_noMode)
            flexPColumns->edit(flexPColumns->model()->index(row, 0));
    });
    connect(flexPName, &QTableWidget::cellClicked, this, [this] { MonthView1->hide(); });
    connect(flexPName, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        cmdDate->hide();
        m_columnPicker->Commit();
        if (row < 0 || m_grids.mode() == Mode::Local || m_noMode)
            return;
        if (column == 1) {
            if (flexPName->item(row, 1) && flexPName->item(row, 1)->text().isEmpty()) {
                flexPName->item(row, 1)->setText(QStringLiteral("<DEFAULT>"));
                m_grids.SetCell(row, 1, QStringLiteral("<DEFAULT>"));
            }
            flexPName->edit(flexPName->model()->index(row, 1));
        }
        // placed once a keyboard move has scrolled the cell into view
        QMetaObject::invokeMethod(this, &PartitionPage::ShowValueButton, Qt::QueuedConnection);
    });
    connect(flexPName, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) { CellEdited(item->row(), item->column()); });
    connect(flexPName->horizontalScrollBar(), &QScrollBar::valueChanged, cmdDate, &QWidget::hide);
    connect(flexPName->verticalScrollBar(), &QScrollBar::valueChanged, cmdDate, &QWidget::hide);
    connect(cmdDate, &QPushButton::clicked, this, &PartitionPage::EditValue);
    connect(MonthView1, &QCalendarWidget::clicked, this, &PartitionPage::ChooseDate);
    flexPName->installEventFilter(this);

    connect(flexPColumns->verticalHeader(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (m_grids.mode() == Mode::Local || m_noMode)
            return;
        QMenu menu(QStringLiteral("PColumns"), this);
        menu.addAction(QStringLiteral("Add a Row"), this, &PartitionPage::AddColumnRow);
        menu.addSeparator();
        menu.addAction(QStringLiteral("Delete a Row"), this, &PartitionPage::DeleteColumnRow);
        menu.exec(flexPColumns->verticalHeader()->mapToGlobal(at));
    });
    connect(flexPName->verticalHeader(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (m_grids.mode() == Mode::Local || m_noMode)
            return;
        QMenu menu(QStringLiteral("PName"), this);
        menu.addAction(QStringLiteral("Add a Row"), this, [this] {
            m_grids.AddPartitionRow();
            Render();
        });
        menu.addSeparator();
        menu.addAction(QStringLiteral("Delete a Row"), this, &PartitionPage::DeletePartitionRow);
        menu.exec(flexPName->verticalHeader()->mapToGlobal(at));
    });

    if (table)
        optRange->setChecked(true);
    else
        ClearMode();
    Render();
}

void PartitionPage::Render()
{
    m_rendering = true;
    const bool local = m_grids.mode() == Mode::Local;
    const QVector<QStringList>& columns = m_grids.Columns();
    flexPColumns->setRowCount(int(columns.size()));
    for (int r = 0; r < columns.size(); ++r)
        for (int c = 0; c < 2; ++c) {
            auto* item = new QTableWidgetItem(columns[r].value(c));
            if (c == 1 || local)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            flexPColumns->setItem(r, c, item);
        }
    const QStringList& headers = m_grids.Headers();
    const QVector<QStringList>& rows = m_grids.Partitions();
    flexPName->setColumnCount(int(headers.size()));
    flexPName->setHorizontalHeaderLabels(headers);
    flexPName->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < headers.size(); ++c) {
            auto* item = new QTableWidgetItem(rows[r].value(c));
            const bool hashValue = m_grids.mode() == Mode::Hash && c >= 2;
            if (local || hashValue || m_noMode)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            flexPName->setItem(r, c, item);
        }
    const int w = flexPName->viewport()->width();
    flexPName->setColumnWidth(0, qMax(120, w / 4));
    // the table's own partitions: the high value takes what the names leave
    flexPName->setColumnWidth(1, local ? qMax(90, w / 6) : qMax(120, w * 2 / 5));
    flexPName->horizontalHeader()->setStretchLastSection(local);
    for (int c = 2; c < headers.size(); ++c)
        flexPName->setColumnWidth(c, 240);
    PaintHighlight();
    m_rendering = false;
}

void PartitionPage::Highlight(int row)
{
    if (row == m_highlighted)
        return;
    if (m_highlighted >= 0 && m_highlighted < flexPColumns->rowCount())
        for (int c = 0; c < flexPColumns->columnCount(); ++c)
            if (QTableWidgetItem* item = flexPColumns->item(m_highlighted, c))
                item->setBackground(QBrush());
    m_highlighted = row;
    PaintHighlight();
}

void PartitionPage::PaintHighlight()
{
    if (m_highlighted < 0 || m_highlighted >= flexPColumns->rowCount())
        return;
    for (int c = 0; c < flexPColumns->columnCount(); ++c)
        if (QTableWidgetItem* item = flexPColumns->item(m_highlighted, c))
            item->setBackground(QColor(192, 255, 192));
}

void PartitionPage::CellEdited(int row, int column)
{
    if (m_rendering)
        return;
    QTableWidgetItem* item = flexPName->item(row, column);
    QString text = item ? item->text() : QString();
    if (column == 0 && text != text.toUpper()) {
        text = text.toUpper();
        m_rendering = true;
        item->setText(text);
        m_rendering = false;
    }
    m_grids.SetCell(row, column, text);
    // typing in the last partition row keeps an empty one below
    if (row == m_grids.Partitions().size() - 1 && !text.isEmpty()) {
        m_grids.AddPartitionRow();
        QMetaObject::invokeMethod(this, [this] { Render(); }, Qt::QueuedConnection);
    }
}

void PartitionPage::Commit()
{
    m_columnPicker->Commit();
    m_tablespacePicker->Commit();
    // a cell editor open on the partition grid: what the user sees is what is read
    QWidget* editor = QApplication::focusWidget();
    if (editor && flexPName->viewport()->isAncestorOf(editor) && editor != cmdDate)
        QMetaObject::invokeMethod(flexPName, "commitData", Qt::DirectConnection, Q_ARG(QWidget*, editor));
    for (int r = 0; r < flexPName->rowCount(); ++r)
        for (int c = 0; c < flexPName->columnCount(); ++c)
            if (flexPName->item(r, c))
                m_grids.SetCell(r, c, flexPName->item(r, c)->text());
}

void PartitionPage::Reset()
{
    m_grids.Reset();
    cmdDate->hide();
    MonthView1->hide();
    Render();
    flexPColumns->setCurrentCell(0, 0);
    if (m_grids.variant() == PartitionGrids::Variant::Table)
        flexPColumns->setFocus();
}

void PartitionPage::SelectMode(Mode mode)
{
    m_noMode = false;
    QRadioButton* b = mode == Mode::Range ? optRange : mode == Mode::Hash ? optHash : mode == Mode::List ? optList : optLocal;
    b->setChecked(true);
    m_grids.SetMode(mode);
    Reset();
}

void PartitionPage::ClearMode()
{
    m_noMode = true;
    for (QRadioButton* b : {optRange, optHash, optList, optLocal})
        b->setAutoExclusive(false);
    for (QRadioButton* b : {optRange, optHash, optList, optLocal}) {
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
    Render();
}

void PartitionPage::ShowLocal(const QVector<QStringList>& columns, const QVector<QStringList>& partitions)
{
    m_noMode = false;
    optLocal->setChecked(true);
    m_grids.LoadLocal(columns, partitions);
    cmdDate->hide();
    MonthView1->hide();
    Render();
}

void PartitionPage::SetWarning(bool shown)
{
    frmWarning->setVisible(shown);
    if (shown) {
        PlaceWarning();
        frmWarning->raise();
    }
}

void PartitionPage::PlaceWarning()
{
    frmWarning->setGeometry(rect().adjusted(8, 8, -8, -8));
}

void PartitionPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceWarning();
}

void PartitionPage::ShowValueButton()
{
    const int row = flexPName->currentRow(), column = flexPName->currentColumn();
    if (row < 0 || column < 2 || m_grids.mode() == Mode::Hash || m_grids.mode() == Mode::Local || m_noMode) {
        cmdDate->hide();
        return;
    }
    const QRect cell = flexPName->visualRect(flexPName->model()->index(row, column));
    const int side = cell.height();
    cmdDate->setGeometry(cell.right() - side + 1, cell.top(), side, side);
    cmdDate->raise();
    cmdDate->show();
}

void PartitionPage::EditValue()
{
    cmdDate->hide();
    const int row = flexPName->currentRow(), column = flexPName->currentColumn();
    if (row < 0 || column < 2)
        return;
    const QString type = m_grids.Columns().value(column - 2).value(1);
    if (type == QLatin1String("DATE")) {
        MonthView1->move(mapFromGlobal(flexPName->mapToGlobal(QPoint(0, 0))));
        MonthView1->raise();
        MonthView1->show();
        return;
    }
    frmValueEdit* editor = frmValueEdit::Get();
    editor->setWindowTitle(QStringLiteral("Partition Values"));
    editor->Text1->SetText(flexPName->item(row, column) ? flexPName->item(row, column)->text() : QString());
    if (m_grids.variant() == PartitionGrids::Variant::Table)
        ColorThemes::ApplyFormColor(editor);
    editor->exec();
    if (editor->ExitState == 1 && flexPName->item(row, column))
        flexPName->item(row, column)->setText(editor->Text1->Text());
}

void PartitionPage::ChooseDate(const QDate& date)
{
    MonthView1->hide();
    const int row = flexPName->currentRow(), column = flexPName->currentColumn();
    if (row >= 0 && column >= 2 && flexPName->item(row, column))
        flexPName->item(row, column)->setText(PartitionGrids::ToDateText(date));
}

void PartitionPage::AddColumnRow()
{
    const QString refusal = m_grids.AddColumnRow();
    if (!refusal.isEmpty()) {
        Dialogs::Get().MsgBox(refusal, Mb::OKOnly, QString(), this);
        return;
    }
    cmdDate->hide();
    Render();
    flexPColumns->setCurrentCell(int(m_grids.Columns().size()) - 1, 0);
}

void PartitionPage::DeleteColumnRow()
{
    const int row = qMax(0, flexPColumns->currentRow());
    if (!AskDeleteRow(this, row + 1))
        return;
    Commit();
    m_grids.DeleteColumnRow(row);
    Render();
}

void PartitionPage::DeletePartitionRow()
{
    const int row = qMax(0, flexPName->currentRow());
    if (!AskDeleteRow(this, row + 1))
        return;
    Commit();
    m_grids.DeletePartitionRow(row);
    Render();
}

bool PartitionPage::eventFilter(QObject* watched, QEvent* event)
{
    // keys of an open cell editor go to the editor, not here
    if (watched == flexPName && event->type() == QEvent::KeyPress && m_grids.mode() != Mode::Local && !m_noMode) {
        auto* key = static_cast<QKeyEvent*>(event);
        QTableWidgetItem* item = flexPName->currentItem();
        if (item && key->key() == Qt::Key_Delete) {
            m_undo = item->text();
            item->setText(QString());
            return true;
        }
        // a hash partition's value column takes no key
        if (item && m_grids.mode() == Mode::Hash && item->column() >= 2)
            return true;
        if (item && key->key() == Qt::Key_Escape && item->column() != 1 && !m_undo.isEmpty()) {
            item->setText(m_undo);
            return true;
        }
        if (PartitionKey(key))
            return true;
        if (item && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            // the next cell to the right, then the next row's first, then the first row's
            int row = item->row(), column = item->column() + 1;
            if (column >= flexPName->columnCount()) {
                column = 0;
                row = row + 1 < flexPName->rowCount() ? row + 1 : 0;
            }
            flexPName->setCurrentCell(row, column);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool PartitionPage::PartitionKey(QKeyEvent* key)
{
    QTableWidgetItem* item = flexPName->currentItem();
    if (!item)
        return false;
    // a tablespace comes from its list only
    const bool tablespace = item->column() == 1;
    const QString text = item->text();
    if (key->key() == Qt::Key_Backspace) {
        if (!tablespace && !text.isEmpty())
            item->setText(text.chopped(1));
        return true;
    }
    const QString typed = key->text();
    if (typed.isEmpty() || !typed.at(0).isPrint() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    if (!tablespace) {
        // CellEdited upper-cases a name and keeps an empty row below the last
        item->setText(text + typed);
    } else if (item->row() == m_grids.Partitions().size() - 1) {
        m_grids.AddPartitionRow();
        Render();
    }
    return true;
}

PartitionDesign PartitionPage::TableDesign() const
{
    PartitionDesign d;
    if (m_noMode || (!optRange->isChecked() && !optHash->isChecked() && !optList->isChecked())) {
        d.kind = PartitionDesign::None;
        return d;
    }
    d.kind = optRange->isChecked() ? PartitionDesign::Range : optHash->isChecked() ? PartitionDesign::Hash : PartitionDesign::List;
    d.keyColumns = m_grids.KeyColumns();
    d.partitions = m_grids.Design();
    return d;
}
