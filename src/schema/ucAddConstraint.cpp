#include "schema/ucAddConstraint.h"

#include "common/DialogOpeners.h"
#include "common/PendingRows.h"
#include "common/SqlNames.h"
#include "controls/editor/ucScript.h"
#include "controls/grid/GridView.h"
#include "controls/grid/ucMyGrid.h"
#include "objects/DescribeOpener.h"
#include "objects/DetailPanelFactory.h"
#include "ora/OraDatabase.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "schema/ConstraintBuilder.h"
#include "schema/ConstraintQueries.h"
#include "schema/LookupCombo.h"

#include <QCheckBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kPaneLineEnd = QStringLiteral("\r\n");

// A list box of the panel: it reads its list on the first drop-down; locked, it shows its text
// and takes no change; while the panel waits on its session it does not drop down.
class ConstraintCombo : public LookupCombo {
public:
    ConstraintCombo(const std::function<bool()>& busy, QWidget* parent) : LookupCombo(parent), m_busy(busy)
    {
        lineEdit()->installEventFilter(this);
        // typed text keeps its case: "p" does not complete to "pRIMARY"
        if (completer())
            completer()->setCaseSensitivity(Qt::CaseSensitive);
    }
    bool Locked() const { return !IsLoading() && lineEdit() && lineEdit()->isReadOnly(); }
    void showPopup() override
    {
        if (Locked() || m_busy())
            return;
        LookupCombo::showPopup();
    }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (Locked() && (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down || e->key() == Qt::Key_PageUp
                         || e->key() == Qt::Key_PageDown || e->key() == Qt::Key_F4))
            return;
        // Enter on typed text would take the entry it matches in any case as a pick
        if (EntersText(e)) {
            e->ignore();
            return;
        }
        LookupCombo::keyPressEvent(e);
    }
    void wheelEvent(QWheelEvent* e) override
    {
        if (!Locked())
            LookupCombo::wheelEvent(e);
    }

private:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == lineEdit() && e->type() == QEvent::KeyPress && EntersText(static_cast<QKeyEvent*>(e))) {
            e->ignore();
            return true;
        }
        return LookupCombo::eventFilter(watched, e);
    }
    static bool EntersText(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }

    std::function<bool()> m_busy;
};

void SetConstraintComboText(QComboBox* c, const QString& text)
{
    const QSignalBlocker b(c);
    c->setCurrentIndex(-1);
    c->setEditText(text);
}

QCheckBox* ConstraintBox(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QCheckBox(QLatin1String(caption), parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

ConstraintName ComboName(const QComboBox* c)
{
    return LookupCombo::NameIn(c);
}
} // namespace

ucAddConstraint::ucAddConstraint(QWidget* parent) : DetailPanel(parent), m_run(*this)
{
    setObjectName(QStringLiteral("ucAddConstraint1"));
    Build();
    connect(this, &DetailPanel::Executing, this, &ucAddConstraint::SetBusy);
}

ucAddConstraint::~ucAddConstraint() = default;

void ucAddConstraint::Register()
{
    DetailPanelFactory::RegisterNamed(QStringLiteral("Trelvic.ucAddConstraint"),
                                      [](QWidget* parent) { return new ucAddConstraint(parent); });
}

void ucAddConstraint::Build()
{
    const auto busy = [this] { return Busy(); };
    const auto combo = [this, &busy](QWidget* parent, const char* name) {
        auto* c = new ConstraintCombo(busy, parent);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    const auto ellipsis = [](QWidget* parent, const char* name) {
        auto* b = new QToolButton(parent);
        b->setObjectName(QLatin1String(name));
        b->setText(QStringLiteral("..."));
        return b;
    };
    const auto label = [](QWidget* parent, const char* text) { return new QLabel(QLatin1String(text), parent); };

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(Twips::ToPixelsX(40), 0, Twips::ToPixelsX(40), Twips::ToPixelsY(20));
    outer->setSpacing(Twips::ToPixelsY(60));

    auto* picObj = new QWidget(this);
    picObj->setObjectName(QStringLiteral("picObj"));
    auto* top = new QGridLayout(picObj);
    top->setContentsMargins(Twips::ToPixelsX(140), Twips::ToPixelsY(60), Twips::ToPixelsX(140), 0);
    cmbSchema = combo(picObj, "cmbSchema");
    cmbTable = combo(picObj, "cmbTable");
    cmdOpen = ellipsis(picObj, "cmdOpen");
    top->addWidget(label(picObj, "Constraint Schema:"), 0, 0);
    top->addWidget(cmbSchema, 0, 1);
    top->addWidget(label(picObj, "Constraint Table:"), 1, 0);
    top->addWidget(cmbTable, 1, 1);
    top->addWidget(cmdOpen, 1, 2);
    top->setColumnStretch(1, 1);
    outer->addWidget(picObj);

    ucFrame1 = new QGroupBox(QStringLiteral(" Constraint on the Table "), this);
    ucFrame1->setObjectName(QStringLiteral("ucFrame1"));
    auto* f1 = new QGridLayout(ucFrame1);
    txtName = new QLineEdit(ucFrame1);
    txtName->setObjectName(QStringLiteral("txtName"));
    cmbType = combo(ucFrame1, "cmbType");
    cmbType->addItems({QStringLiteral("UNIQUE"), QStringLiteral("PRIMARY"), QStringLiteral("FOREIGN"), QStringLiteral("CHECK")});
    SetConstraintComboText(cmbType, QString());
    cmbRefSchema = combo(ucFrame1, "cmbRefSchema");
    cmbRefTable = combo(ucFrame1, "cmbRefTable");
    cmdOpenR = ellipsis(ucFrame1, "cmdOpenR");
    txtCheckCond = new QLineEdit(ucFrame1);
    txtCheckCond->setObjectName(QStringLiteral("txtCheckCond"));
    f1->addWidget(label(ucFrame1, "Constraint Name:"), 0, 0);
    f1->addWidget(txtName, 0, 1);
    f1->addWidget(label(ucFrame1, "Contraint Type:"), 1, 0);
    f1->addWidget(cmbType, 1, 1);
    f1->addWidget(label(ucFrame1, "Referenced Schema:"), 2, 0);
    f1->addWidget(cmbRefSchema, 2, 1);
    f1->addWidget(label(ucFrame1, "Referenced Table:"), 3, 0);
    f1->addWidget(cmbRefTable, 3, 1);
    f1->addWidget(cmdOpenR, 3, 2);
    f1->addWidget(label(ucFrame1, "Check Condition:"), 4, 0);
    f1->addWidget(txtCheckCond, 4, 1, 1, 2);
    f1->setColumnStretch(1, 1);
    chkDisabled = ConstraintBox(ucFrame1, "chkDisabled", "Disabled");
    chkCascade = ConstraintBox(ucFrame1, "chkCascade", "Cascade On Delete");
    chkDef = ConstraintBox(ucFrame1, "chkDef", "Deferrable");
    chkInitDef = ConstraintBox(ucFrame1, "chkInitDef", "Initially Deferred");
    chkNoValid = ConstraintBox(ucFrame1, "chkNoValid", "No Validate");
    chkRely = ConstraintBox(ucFrame1, "chkRely", "RELY(Do Not Enforced)");
    auto* boxes = new QGridLayout;
    boxes->addWidget(chkDisabled, 0, 0);
    boxes->addWidget(chkDef, 0, 1);
    boxes->addWidget(chkNoValid, 0, 2);
    boxes->addWidget(chkCascade, 1, 0);
    boxes->addWidget(chkInitDef, 1, 1);
    boxes->addWidget(chkRely, 1, 2);
    f1->addLayout(boxes, 5, 0, 1, 3);
    outer->addWidget(ucFrame1);

    fmConDef = new QGroupBox(QStringLiteral(" Constraint Definition: "), this);
    fmConDef->setObjectName(QStringLiteral("fmConDef"));
    auto* f2 = new QVBoxLayout(fmConDef);
    flexConDef = new ucMyGrid(fmConDef);
    flexConDef->setObjectName(QStringLiteral("flexConDef"));
    flexConDef->SetCols(2);
    flexConDef->SetTextMatrix(0, 1, QStringLiteral("Table Columns"));
    flexConDef->SetTextMatrix(0, 2, QStringLiteral("Referenced Columns"));
    flexConDef->SetColWidth(1, 200);
    flexConDef->SetColWidth(2, 200);
    flexConDef->SetStretchLastColumnToFit(true);
    flexConDef->SetRows(1);
    flexConDef->setMinimumHeight(Twips::ToPixelsY(1000));
    f2->addWidget(flexConDef);
    outer->addWidget(fmConDef, 1);

    // the in-cell pickers lie over the grid's current cell
    for (QComboBox** picker : {&cmbTCol, &cmbRCol}) {
        *picker = new QComboBox(flexConDef);
        (*picker)->setEditable(true);
        (*picker)->setInsertPolicy(QComboBox::NoInsert);
        (*picker)->hide();
    }
    cmbTCol->setObjectName(QStringLiteral("cmbTCol"));
    cmbRCol->setObjectName(QStringLiteral("cmbRCol"));

    auto* buttons = new QHBoxLayout;
    cmdShowSQL = new QPushButton(QStringLiteral("Show SQL"), this);
    cmdShowSQL->setObjectName(QStringLiteral("cmdShowSQL"));
    cmdCreate = new QPushButton(QStringLiteral("Create"), this);
    cmdCreate->setObjectName(QStringLiteral("cmdCreate"));
    for (QPushButton* b : {cmdShowSQL, cmdCreate})
        b->setMinimumWidth(Twips::ToPixelsX(1215));
    buttons->addWidget(cmdShowSQL);
    buttons->addStretch(1);
    buttons->addWidget(cmdCreate);
    outer->addLayout(buttons);

    ucScript1 = new ucScript(this);
    ucScript1->setObjectName(QStringLiteral("ucScript1"));
    // it covers the frames: nothing of them shows through
    ucScript1->setAutoFillBackground(true);
    ucScript1->hide();

    // the lists are read behind the panel; a failure shows the server's text
    const auto read = [this](const PanelQuery& q) -> std::optional<LookupCombo::Read> {
        if (!oraDatabase)
            return std::nullopt;
        return LookupCombo::Read{&m_run.Worker(), oraDatabase, q, {}, {}, {}, -1};
    };
    cmbSchema->SetReader([read] { return read({ConstraintQueries::Schemas(), {}}); });
    cmbRefSchema->SetReader([read] { return read({ConstraintQueries::Schemas(), {}}); });
    cmbTable->SetReader([this, read] { return read(ConstraintQueries::Tables(ConstraintBuilder::Written(ComboName(cmbSchema)))); });
    cmbRefTable->SetReader(
        [this, read] { return read(ConstraintQueries::Tables(ConstraintBuilder::Written(ComboName(cmbRefSchema)))); });
    for (LookupCombo* c : {cmbSchema, cmbRefSchema, cmbTable, cmbRefTable})
        connect(c, &LookupCombo::Loaded, this, [this, c](bool ok) {
            if (!ok && !c->LoadError().isEmpty())
                Dialogs::Get().MsgBox(c->LoadError(), Mb::OKOnly, QString(), this);
        });
    // a first list of the referenced schemas starts at the constraint's own
    connect(cmbRefSchema, &LookupCombo::Loaded, this, [this](bool ok) {
        if (ok && cmbRefSchema->count() > 0)
            SetConstraintComboText(cmbRefSchema, cmbSchema->currentText());
    });
    connect(cmbType, &QComboBox::activated, this, [this](int i) { PickType(cmbType->itemText(i)); });
    connect(cmbSchema, &QComboBox::activated, this, [this] { PickSchema(); });
    connect(cmbRefSchema, &QComboBox::activated, this, [this] { PickRefSchema(); });
    connect(cmdOpen, &QToolButton::clicked, this, &ucAddConstraint::OpenTable);
    connect(cmdOpenR, &QToolButton::clicked, this, &ucAddConstraint::OpenRefTable);
    connect(chkDisabled, &QCheckBox::clicked, this, &ucAddConstraint::ClickDisabled);
    connect(chkRely, &QCheckBox::clicked, this, &ucAddConstraint::ClickRely);
    connect(cmdShowSQL, &QPushButton::clicked, this, &ucAddConstraint::ShowSQL);
    connect(cmdCreate, &QPushButton::clicked, this, &ucAddConstraint::Create);
    connect(ucScript1, &ucScript::ClickClose, this, &ucAddConstraint::HideScript);

    // the grid and its pickers
    connect(flexConDef, &ucMyGrid::SelectionChange, this, [this] { OnSelectionChange(); });
    connect(flexConDef, &ucMyGrid::KeyDown, this, [this](int* key, int*) {
        if (*key == 46 && flexConDef->Row() >= 1 && flexConDef->col() >= 1) {
            flexConDef->SetTextMatrix(flexConDef->Row(), flexConDef->col(), QString());
            SetPicked(flexConDef->Row(), flexConDef->col(), false);
        }
    });
    connect(flexConDef, &ucMyGrid::ColumnWidthChanged, this, [this] { HideColumnPickers(); });
    connect(flexConDef, &ucMyGrid::ScrollChange, this, [this] { HideColumnPickers(); });
    const auto typing = [this](QComboBox* picker, int column) {
        connect(picker->lineEdit(), &QLineEdit::textEdited, this, [this, column](const QString& text) {
            if (flexConDef->col() != column || flexConDef->Row() < 1)
                return;
            flexConDef->SetTextMatrix(flexConDef->Row(), column, text);
            SetPicked(flexConDef->Row(), column, false);
        });
        connect(picker, &QComboBox::activated, this, [this, picker, column] { PickColumn(picker, column); });
    };
    typing(cmbTCol, 1);
    typing(cmbRCol, 2);
}

// ------------------------------------------------------------------------- the host's calls

void ucAddConstraint::InitControl(const OraDatabasePtr& database, const QString& schema, const QString& table)
{
    SetConstraintComboText(cmbSchema, schema);
    SetConstraintComboText(cmbTable, table);
    oraDatabase = database;
    ResetDefinition();
}

void ucAddConstraint::Clear()
{
    m_describeAgain = false;
    for (LookupCombo* c : {cmbSchema, cmbTable, cmbRefSchema, cmbRefTable}) {
        const QSignalBlocker b(c);
        c->ClearList();
        c->setEditText(QString());
    }
    txtName->clear();
    SetConstraintComboText(cmbType, QString());
    txtCheckCond->clear();
    for (QCheckBox* b : {chkDisabled, chkCascade, chkDef, chkInitDef, chkNoValid, chkRely})
        b->setChecked(false);
    flexConDef->SetRows(0);
    m_picked.clear();
    HideColumnPickers();
}

// ------------------------------------------------------------------------------ the fields

void ucAddConstraint::ResetDefinition()
{
    HideColumnPickers();
    SetConstraintComboText(cmbRefSchema, QString());
    SetConstraintComboText(cmbRefTable, QString());
    txtCheckCond->clear();
    for (QCheckBox* b : {chkDisabled, chkCascade, chkDef, chkInitDef, chkNoValid, chkRely})
        b->setChecked(false);
    ResetGrid();
    EnableByType();
}

void ucAddConstraint::EnableByType()
{
    if (gMode == 1)
        return;
    const QString type = cmbType->currentText();
    const bool key = type == QLatin1String("UNIQUE") || type == QLatin1String("PRIMARY");
    const bool check = type == QLatin1String("CHECK");
    const bool foreign = type == QLatin1String("FOREIGN");
    if (!key && !check && !foreign)
        return;
    for (QWidget* w : std::initializer_list<QWidget*>{cmbRefSchema, cmbRefTable, chkCascade})
        w->setEnabled(foreign);
    txtCheckCond->setEnabled(check);
    for (QCheckBox* b : {chkDisabled, chkDef, chkInitDef, chkNoValid, chkRely})
        b->setEnabled(true);
}

void ucAddConstraint::PickType(const QString& type)
{
    if (m_locked)
        return;
    SetConstraintComboText(cmbType, type);
    if (txtName->text().isEmpty())
        txtName->setText(ConstraintBuilder::kSystemName);
    ResetDefinition();
}

void ucAddConstraint::PickSchema()
{
    const QSignalBlocker b(cmbTable);
    cmbTable->ClearList();
    cmbTable->setEditText(QString());
}

void ucAddConstraint::PickRefSchema()
{
    const QSignalBlocker b(cmbRefTable);
    cmbRefTable->ClearList();
    cmbRefTable->setEditText(QString());
}

void ucAddConstraint::ClickDisabled(bool checked)
{
    if (checked && chkRely->isChecked())
        chkRely->setChecked(false);
}

void ucAddConstraint::ClickRely(bool checked)
{
    if (checked && chkDisabled->isChecked()) {
        Dialogs::Get().MsgBox(QStringLiteral("Constraint must be enabled for the constraint to be enforced."), Mb::OKOnly, QString(),
                              this);
        chkRely->setChecked(false);
    }
}

void ucAddConstraint::SetFieldsEditable(bool editable)
{
    m_locked = !editable;
    for (QComboBox* c : {static_cast<QComboBox*>(cmbSchema), static_cast<QComboBox*>(cmbTable), cmbType,
                         static_cast<QComboBox*>(cmbRefSchema), static_cast<QComboBox*>(cmbRefTable)})
        c->lineEdit()->setReadOnly(!editable);
    txtName->setReadOnly(!editable);
    for (QCheckBox* b : {chkDisabled, chkCascade, chkDef, chkInitDef, chkNoValid, chkRely})
        b->setEnabled(editable);
}

// ------------------------------------------------------------------------------- the grid

void ucAddConstraint::ResetGrid()
{
    flexConDef->SetRows(0);
    flexConDef->SetRows(1);
    m_picked.clear();
}

void ucAddConstraint::AddGridRow()
{
    flexConDef->SetRows(flexConDef->rows() + 1);
}

void ucAddConstraint::SetPicked(int row, int column, bool picked)
{
    if (picked)
        m_picked.insert(row * 4 + column);
    else
        m_picked.remove(row * 4 + column);
}

void ucAddConstraint::HideColumnPickers()
{
    cmbTCol->hide();
    cmbRCol->hide();
}

void ucAddConstraint::OnSelectionChange()
{
    HideColumnPickers();
    if (gMode == 1 || Busy())
        return;
    const QString type = cmbType->currentText();
    const int column = flexConDef->col();
    if (column == 1 && type != QLatin1String("CHECK")) {
        ShowColumnPicker(cmbTCol, cmbSchema, cmbTable);
        cmbRCol->hide();
    } else if (column == 2 && type == QLatin1String("FOREIGN")) {
        ShowColumnPicker(cmbRCol, cmbRefSchema, cmbRefTable);
        cmbTCol->hide();
    }
}

void ucAddConstraint::ShowColumnPicker(QComboBox* picker, const QComboBox* schemaBox, const QComboBox* tableBox)
{
    if (schemaBox->currentText().isEmpty() || tableBox->currentText().isEmpty())
        return;
    const ConstraintName s = ComboName(schemaBox);
    const ConstraintName t = ComboName(tableBox);
    const int row = flexConDef->Row(), column = flexConDef->col();
    const std::optional<QStringList> names
        = Names(ConstraintQueries::Columns(ConstraintBuilder::Written(s), ConstraintBuilder::Written(t)));
    // the user may have moved on while the columns were read
    if (flexConDef->Row() != row || flexConDef->col() != column || row < 1)
        return;
    {
        const QSignalBlocker b(picker);
        picker->clear();
        if (names)
            picker->addItems(*names);
        picker->setCurrentIndex(-1);
        picker->setEditText(flexConDef->TextMatrix(row, column));
    }
    const QPoint view = flexConDef->vbGrid()->geometry().topLeft();
    picker->setGeometry(view.x() + Twips::ToPixelsX(flexConDef->CellLeft()), view.y() + Twips::ToPixelsY(flexConDef->CellTop()),
                        Twips::ToPixelsX(flexConDef->CellWidth()), picker->sizeHint().height());
    picker->show();
    picker->raise();
}

void ucAddConstraint::PickColumn(QComboBox* picker, int column)
{
    const int row = flexConDef->Row();
    if (flexConDef->col() != column || row < 1)
        return;
    flexConDef->SetTextMatrix(row, column, picker->currentText());
    SetPicked(row, column, true);
    if (column == 1 && row == flexConDef->rows())
        AddGridRow();
    if (column == 1)
        picker->hide();
    else
        HideColumnPickers();
    flexConDef->setFocus();
}

// ------------------------------------------------------------------------- the statement

ConstraintDesign ucAddConstraint::Design() const
{
    ConstraintDesign d;
    d.schema = ComboName(cmbSchema);
    d.table = ComboName(cmbTable);
    d.name = txtName->text();
    d.type = cmbType->currentText();
    d.refSchema = ComboName(cmbRefSchema);
    d.refTable = ComboName(cmbRefTable);
    d.checkCondition = txtCheckCond->text();
    d.disabled = chkDisabled->isChecked();
    d.cascade = chkCascade->isChecked();
    d.deferrable = chkDef->isChecked();
    d.initiallyDeferred = chkInitDef->isChecked();
    d.noValidate = chkNoValid->isChecked();
    d.rely = chkRely->isChecked();
    for (int r = 1; r <= flexConDef->rows(); ++r) {
        d.columns << ConstraintName{flexConDef->TextMatrix(r, 1), Picked(r, 1)};
        d.refColumns << ConstraintName{flexConDef->TextMatrix(r, 2), Picked(r, 2)};
    }
    return d;
}

QString ucAddConstraint::BuildSQL()
{
    const ConstraintDesign d = Design();
    const QString refusal = ConstraintBuilder::Refusal(d);
    if (!refusal.isEmpty()) {
        Dialogs::Get().MsgBox(refusal, Mb::OKOnly, QString(), this);
        return QString();
    }
    return ConstraintBuilder::Text(d, clock());
}

void ucAddConstraint::ShowSQL()
{
    if (Busy())
        return;
    ucScript1->SetText(BuildSQL());
    ShowScript();
}

void ucAddConstraint::Create()
{
    if (Busy())
        return;
    if (txtName->text().trimmed().isEmpty()) {
        Dialogs::Get().MsgBox(QStringLiteral("Please enter constraint name!"), Mb::OKOnly, QString(), this);
        txtName->setFocus();
        return;
    }
    if (oraDatabase)
        oraDatabase->LastServerErrReset();
    const QString sql = BuildSQL();
    // a refusal was shown: nothing goes to the server; nor while rows pending on the
    // connection, which the DDL would commit, wait for the user's answer
    if (sql.isEmpty() || !PendingRows::Settle(oraDatabase.get()))
        return;
    // the window that holds the panel waits for the answer before it closes
    m_creating = true;
    QString error;
    {
        WaitCursor wait;
        ShowScript();
        ucScript1->SetText(sql);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!oraDatabase) {
            error = QStringLiteral("Not connected.");
        } else {
            const PanelFetch f = m_run.Execute(sql);
            if (!f.ok)
                error = f.error.isEmpty() ? QStringLiteral("The statement failed without a message from the server.") : f.error;
        }
    }
    const QString before = ucScript1->Text();
    if (error.isEmpty()) {
        ucScript1->SetText(before + kPaneLineEnd + QStringLiteral("Command executed successfully") + kPaneLineEnd);
        Dialogs::Get().MsgBox(QStringLiteral("Command Success"), Mb::OKOnly, QString(), this);
    } else {
        ucScript1->SetText(before + kPaneLineEnd + error + kPaneLineEnd);
        Dialogs::Get().MsgBox(error, Mb::OKOnly, QString(), this);
    }
    m_creating = false;
    emit CreateEnded();
}

void ucAddConstraint::ShowScript()
{
    PlaceScript();
    ucScript1->show();
    ucScript1->raise();
}

void ucAddConstraint::HideScript()
{
    ucScript1->hide();
}

void ucAddConstraint::PlaceScript()
{
    ucScript1->setGeometry(0, 0, width(), fmConDef->geometry().bottom() + Twips::ToPixelsY(20));
}

// --------------------------------------------------------------------- describe windows

void ucAddConstraint::OpenTable()
{
    Describe(cmbSchema, cmbTable);
}

void ucAddConstraint::OpenRefTable()
{
    Describe(cmbRefSchema, cmbRefTable);
}

void ucAddConstraint::Describe(const QComboBox* schema, const QComboBox* table)
{
    if (table->currentText().isEmpty())
        return;
    const ConstraintName s = ComboName(schema);
    const ConstraintName t = ComboName(table);
    const DialogRequest r = DescribeOpener::Connection(oraSession, oraDatabase, servername, username, password, ColorIndex,
                                                       isSelectAnyTable);
    // the names as the dictionary keeps them, a mixed-case one quoted
    DescribeOpener::DescribeObjectByName(
        r, QString(), 0, QuoteIfNotPlain(ConstraintBuilder::Written(s)) + u'.' + QuoteIfNotPlain(ConstraintBuilder::Written(t)), this);
}

// ---------------------------------------------------------------- describing a constraint

std::optional<PanelFetch> ucAddConstraint::Fetched(const PanelQuery& q)
{
    if (!oraDatabase)
        return std::nullopt;
    PanelFetch f = m_run.Fetch(q);
    if (!f.ok) {
        Dialogs::Get().MsgBox(f.error, Mb::OKOnly, QString(), this);
        return std::nullopt;
    }
    return f;
}

std::optional<QStringList> ucAddConstraint::Names(const PanelQuery& q)
{
    WaitCursor wait;
    const std::optional<PanelFetch> f = Fetched(q);
    if (!f)
        return std::nullopt;
    QStringList names;
    for (const QStringList& r : f->rows)
        names << r.value(0);
    return names;
}

void ucAddConstraint::DescObj()
{
    if (Busy() || m_describing) {
        m_describeAgain = true;
        return;
    }
    const QScopedValueRollback<bool> describing(m_describing, true);
    do {
        m_describeAgain = false;
        ShowConstraint(sUser, sObject);
    } while (m_describeAgain);
}

void ucAddConstraint::ShowConstraint(const QString& user, const QString& object)
{
    WaitCursor wait;
    const std::optional<PanelFetch> f = Fetched(ConstraintQueries::Constraint(user, object));
    if (!f || f->rows.isEmpty())
        return;
    QHash<QString, QString> row;
    for (int c = 0; c < f->fields.size(); ++c)
        row.insert(f->fields[c].toUpper(), f->rows[0].value(c));
    const ConstraintQueries::Shown s = ConstraintQueries::FromRow(row);
    SetConstraintComboText(cmbSchema, user);
    SetConstraintComboText(cmbTable, s.table);
    txtName->setText(object);
    SetConstraintComboText(cmbType, s.type);
    txtCheckCond->setText(s.checkCondition);
    // the flags as stored: the Disabled and RELY rule answers the user's clicks only
    chkDisabled->setChecked(s.disabled);
    chkDef->setChecked(s.deferrable);
    chkNoValid->setChecked(s.noValidate);
    chkCascade->setChecked(s.cascade);
    chkInitDef->setChecked(s.initiallyDeferred);
    chkRely->setChecked(s.rely);

    SetConstraintComboText(cmbRefSchema, QString());
    SetConstraintComboText(cmbRefTable, QString());
    ResetGrid();
    std::optional<PanelFetch> columns;
    if (s.type == QLatin1String("UNIQUE") || s.type == QLatin1String("PRIMARY")) {
        columns = Fetched(ConstraintQueries::KeyColumns(user, object));
    } else if (s.type == QLatin1String("FOREIGN")) {
        const std::optional<PanelFetch> parent = Fetched(ConstraintQueries::ParentKey(user, object));
        if (!parent)
            return;
        QString parentName;
        if (!parent->rows.isEmpty()) {
            SetConstraintComboText(cmbRefSchema, parent->rows[0].value(0));
            SetConstraintComboText(cmbRefTable, parent->rows[0].value(1));
            parentName = parent->rows[0].value(2);
        }
        columns = Fetched(ConstraintQueries::ForeignColumns(user, object, cmbRefSchema->currentText(), parentName));
    }
    if (!columns)
        return;
    const QVector<QPair<QString, QString>> grid = ConstraintQueries::GridRows(columns->rows, object);
    flexConDef->SetRows(int(grid.size()));
    for (int r = 0; r < grid.size(); ++r) {
        flexConDef->SetTextMatrix(r + 1, 1, grid[r].first);
        flexConDef->SetTextMatrix(r + 1, 2, grid[r].second);
    }
}

// ----------------------------------------------------------------------- busy and layout

void ucAddConstraint::SetBusy(bool busy)
{
    m_busy += busy ? 1 : -1;
    if (m_busy < 0)
        m_busy = 0;
    const bool idle = m_busy == 0;
    for (QWidget* w : std::initializer_list<QWidget*>{cmdShowSQL, cmdCreate, cmdOpen, cmdOpenR, cmbTCol, cmbRCol})
        w->setEnabled(idle);
    // a describe asked for during another statement of the panel
    if (idle && m_describeAgain && !m_describing)
        QTimer::singleShot(0, this, [this] {
            if (m_describeAgain)
                DescObj();
        });
}

void ucAddConstraint::showEvent(QShowEvent* e)
{
    DetailPanel::showEvent(e);
    if (gMode == 1) {
        SetFieldsEditable(false);
        cmdShowSQL->hide();
        cmdCreate->hide();
    }
}

void ucAddConstraint::resizeEvent(QResizeEvent* e)
{
    DetailPanel::resizeEvent(e);
    HideColumnPickers();
    if (ucScript1->isVisible())
        PlaceScript();
}
