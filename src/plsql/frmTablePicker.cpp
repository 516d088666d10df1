#include "plsql/frmTablePicker.h"

#include "common/BindParameters.h"
#include "common/ColorThemes.h"
#include "common/FieldText.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "plsql/frmProcBuilder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QStringList Ticked(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; list && i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            out << list->item(i)->text();
    return out;
}
} // namespace

frmTablePicker& frmTablePicker::Instance(Mode mode)
{
    static frmTablePicker* columns = nullptr;
    static frmTablePicker* tables = nullptr;
    frmTablePicker*& p = mode == Mode::Columns ? columns : tables;
    if (!p)
        p = new frmTablePicker(mode);
    return *p;
}

frmTablePicker::frmTablePicker(Mode mode, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_mode(mode)
{
    const bool columns = mode == Mode::Columns;
    setWindowTitle(columns ? QStringLiteral("Select Columns") : QStringLiteral("Select Tables"));
    const QFont arial(QStringLiteral("Arial"), 10);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setFont(arial);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    chkSname = new QCheckBox(QStringLiteral("Include Schema Name"), this);
    chkSname->setObjectName(QStringLiteral("chkSname"));
    chkAll = new QCheckBox(QStringLiteral("All"), this);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdSelect = new QPushButton(QStringLiteral("Insert"), this);
    cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
    cmdCancel->setAutoDefault(false);
    cmdSelect->setAutoDefault(false);

    auto* main = new QVBoxLayout(this);
    main->addWidget(Combo1);
    auto* tablesFrame = new QGroupBox(QStringLiteral(" Tables/Views "), this);
    auto* tl = new QVBoxLayout(tablesFrame);
    tl->addWidget(List1);
    main->addWidget(tablesFrame, 1);
    QWidget* ticks = tablesFrame;
    if (columns) {
        List2 = new QListWidget(this);
        List2->setObjectName(QStringLiteral("List2"));
        List2->setFont(arial);
        auto* colFrame = new QGroupBox(QStringLiteral(" Columns "), this);
        auto* cl = new QVBoxLayout(colFrame);
        auto* row = new QHBoxLayout;
        row->addWidget(chkSname);
        row->addWidget(chkAll);
        cl->addLayout(row);
        cl->addWidget(List2);
        main->addWidget(colFrame, 1);
        ticks = colFrame;
    } else {
        auto* row = new QHBoxLayout;
        row->addWidget(chkSname);
        row->addWidget(chkAll);
        tl->addLayout(row);
    }
    (void)ticks;
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdCancel);
    buttons->addStretch();
    buttons->addWidget(cmdSelect);
    main->addLayout(buttons);
    setFixedSize(Twips::ToPixelsX(columns ? 4155 : 4095), Twips::ToPixelsY(columns ? 5730 : 5595));

    connect(Combo1, qOverload<int>(&QComboBox::activated), this, [this] {
        if (!m_loaded)
            return;
        List1->clear();
        if (List2)
            List2->clear();
        if (m_mode == Mode::Tables)
            chkAll->setChecked(false);
        LoadTables();
    });
    connect(List1, &QListWidget::itemClicked, this, [this] {
        if (m_mode == Mode::Columns && List1->count() > 0)
            LoadColumns();
    });
    connect(chkAll, &QCheckBox::clicked, this, [this](bool on) { TickAll(on); });
    connect(cmdSelect, &QPushButton::clicked, this, &frmTablePicker::Insert);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::hide);
}

OraDatabasePtr frmTablePicker::Database() const
{
    return pForm ? pForm->oraDatabase : nullptr;
}

void frmTablePicker::ShowError(const QString& text)
{
    Dialogs::Get().MsgBox(text, Mb::OKOnly, Dialogs::ProductName(), this);
}

void frmTablePicker::ShowFor(frmProcBuilder* form)
{
    pForm = form;
    // A list read on another connection may name schemas this one does not have.
    if (m_schemaDb.lock() != Database()) {
        m_loaded = false;
        List1->clear();
        if (List2)
            List2->clear();
        LoadSchemas();
        m_schemaDb = Database();
        m_loaded = true;
    }
    if (form)
        ColorThemes::SetFormColor(this, form->ColorIndex, false);
    exec();
}

void frmTablePicker::LoadSchemas()
{
    Combo1->clear();
    try {
        const OraDatabasePtr db = Database();
        if (!db)
            throw OraError::Program(QStringLiteral("Not connected."));
        for (OraDynasetPtr ds = db->CreateDynaset(QStringLiteral("select username from all_users order by 1"), 0); !ds->IsEOF();
             ds->MoveNext())
            Combo1->addItem(GetFieldText(ds, 0));
        if (Combo1->count() > 0)
            Combo1->setCurrentIndex(0);
    } catch (const std::exception& e) {
        ShowError(OraError::TextOf(e));
    }
}

void frmTablePicker::LoadTables()
{
    try {
        const OraDatabasePtr db = Database();
        if (!db)
            throw OraError::Program(QStringLiteral("Not connected."));
        RebindParameter(db, QStringLiteral("owner"), OraValue(Combo1->currentText()), 1);
        OraDynasetPtr ds = db->CreateDynaset(
            QStringLiteral("select object_name, object_type from all_objects where owner = :owner "
                           "and object_type in ('TABLE', 'VIEW') order by object_name, object_type"),
            0);
        for (; !ds->IsEOF(); ds->MoveNext()) {
            auto* item = new QListWidgetItem(GetFieldText(ds, 0), List1);
            item->setToolTip(item->text());
            item->setData(Qt::UserRole, GetFieldText(ds, 1));
            if (m_mode == Mode::Tables)
                item->setCheckState(Qt::Unchecked);
        }
        if (List1->count() > 0)
            List1->setCurrentRow(0);
    } catch (const std::exception& e) {
        ShowError(OraError::TextOf(e));
    }
}

void frmTablePicker::LoadColumns()
{
    if (!List2 || !List1->currentItem())
        return;
    List2->clear();
    chkAll->setChecked(false);
    try {
        const OraDatabasePtr db = Database();
        if (!db)
            throw OraError::Program(QStringLiteral("Not connected."));
        RebindParameter(db, QStringLiteral("owner"), OraValue(Combo1->currentText()), 1);
        RebindParameter(db, QStringLiteral("name"), OraValue(List1->currentItem()->text()), 1);
        OraDynasetPtr ds = db->CreateDynaset(QStringLiteral("select column_name from all_tab_columns where owner = :owner "
                                                            "and table_name = :name order by column_id"),
                                             0);
        for (; !ds->IsEOF(); ds->MoveNext())
            (new QListWidgetItem(GetFieldText(ds, 0), List2))->setCheckState(Qt::Unchecked);
        if (List2->count() > 0)
            List2->setCurrentRow(0);
    } catch (const std::exception& e) {
        ShowError(OraError::TextOf(e));
    }
}

void frmTablePicker::TickAll(bool on)
{
    QListWidget* list = m_mode == Mode::Columns ? List2 : List1;
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    if (m_mode == Mode::Columns && list->count() > 0)
        list->setCurrentRow(0);
    else
        list->clearSelection();
}

QString frmTablePicker::Joined(const QString& prefix, const QStringList& names)
{
    QStringList parts;
    for (const QString& n : names)
        parts << prefix + n;
    return parts.join(QStringLiteral(", "));
}

QString frmTablePicker::InsertText() const
{
    if (m_mode == Mode::Columns) {
        const QString table = List1->currentItem() ? List1->currentItem()->text() : QString();
        return Joined(chkSname->isChecked() ? table + QLatin1Char('.') : QString(), Ticked(List2));
    }
    return Joined(chkSname->isChecked() ? Combo1->currentText() + QLatin1Char('.') : QString(), Ticked(List1));
}

void frmTablePicker::Insert()
{
    if (m_mode == Mode::Columns && chkSname->isChecked() && !List1->currentItem()) {
        ShowError(QStringLiteral("No table or view is selected."));
        return;
    }
    const QString text = InsertText();
    // Insert with nothing ticked must not wipe the receiver's selection.
    if (text.isEmpty() || !pForm)
        return;
    pForm->AddSelText(text);
}
