#include "schema/CreateObjectDialog.h"

#include "schema/LookupCombo.h"
#include "schema/TableDesign.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

CreateObjectDialog::CreateObjectDialog(const QString& name, const QString& helpPage, const QString& created, QWidget* parent)
    : CreateDialogFrame(name, helpPage, created, parent)
{
}

CreateObjectDialog::~CreateObjectDialog() = default;

void CreateObjectDialog::AddNameRows(QWidget* page, QVBoxLayout* v, const LookupCombo::Reader& schemas,
                                     const LookupCombo::Reader& tablespaces)
{
    auto* form = new QFormLayout;
    txtTBName = NamedField(page, "txtTBName");
    cmbOwner = new LookupCombo(page);
    cmbOwner->setObjectName(QStringLiteral("cmbOwner"));
    cmbOwner->SetReader(schemas);
    cmbTablespace = new LookupCombo(page);
    cmbTablespace->setObjectName(QStringLiteral("cmbTablespace"));
    cmbTablespace->SetReader(tablespaces);
    form->addRow(QStringLiteral("Name:"), txtTBName);
    form->addRow(QStringLiteral("Schema:"), cmbOwner);
    form->addRow(QStringLiteral("Tablespace:"), cmbTablespace);
    v->addLayout(form);
    UpperOnLeave(txtTBName);
}

void CreateObjectDialog::Finish()
{
    TabStrip1->addTab(BuildStorage(), QStringLiteral("Storage"));
    TabStrip1->addTab(BuildOptions(), QStringLiteral("Options"));
    FinishFrame();
}

void CreateObjectDialog::AddSpaceRows(QWidget*, QFormLayout*) {}

void CreateObjectDialog::AddOptionGroups(QWidget*, QVBoxLayout*) {}

QWidget* CreateObjectDialog::BuildStorage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    auto* extents = new QGroupBox(QStringLiteral(" Extents "), page);
    auto* eg = new QGridLayout(extents);
    txtINITIAL = NamedField(extents, "txtINITIAL");
    txtNEXT = NamedField(extents, "txtNEXT");
    txtPCTINCREASE = NamedField(extents, "txtPCTINCREASE");
    txtMINEXTENTS = NamedField(extents, "txtMINEXTENTS");
    txtMAXEXTENTS = NamedField(extents, "txtMAXEXTENTS");
    cmbInit = new QComboBox(extents);
    cmbNext = new QComboBox(extents);
    for (QComboBox* c : {cmbInit, cmbNext})
        c->addItems({"Bytes", "KBytes", "MBytes"});
    chkUnlimited = new QCheckBox(QStringLiteral("Unlimited"), extents);
    const struct {
        const char* label;
        QWidget* field;
        QWidget* unit;
    } rows[] = {{"Initial Size:", txtINITIAL, cmbInit},      {"Next Size:", txtNEXT, cmbNext},
                {"Increase Size by:", txtPCTINCREASE, nullptr}, {"Minimum Number:", txtMINEXTENTS, nullptr},
                {"Maximum Number:", chkUnlimited, nullptr},     {"Value:", txtMAXEXTENTS, nullptr}};
    for (int r = 0; r < 6; ++r) {
        eg->addWidget(new QLabel(QString::fromLatin1(rows[r].label)), r, 0);
        eg->addWidget(rows[r].field, r, 1);
        if (rows[r].unit)
            eg->addWidget(rows[r].unit, r, 2);
    }
    eg->addWidget(new QLabel(QStringLiteral("%")), 2, 2);
    connect(chkUnlimited, &QCheckBox::toggled, this, [this](bool on) {
        txtMAXEXTENTS->clear();
        txtMAXEXTENTS->setEnabled(!on);
    });
    auto* space = new QGroupBox(QStringLiteral(" Space Usage "), page);
    auto* sf = new QFormLayout(space);
    txtPCTFREE = NamedField(space, "txtPCTFREE");
    sf->addRow(QStringLiteral("Percentage free space reserved for updates:"), txtPCTFREE);
    AddSpaceRows(space, sf);
    auto* trans = new QGroupBox(QStringLiteral(" Number of Transactions "), page);
    auto* tf = new QFormLayout(trans);
    txtINITRANS = NamedField(trans, "txtINITRANS");
    txtMAXTRANS = NamedField(trans, "txtMAXTRANS");
    tf->addRow(QStringLiteral("Initial:"), txtINITRANS);
    tf->addRow(QStringLiteral("Maximum:"), txtMAXTRANS);
    auto* lists = new QGroupBox(QStringLiteral(" Free Lists "), page);
    auto* lf = new QFormLayout(lists);
    txtFREELISTS = NamedField(lists, "txtFREELISTS");
    txtFREELISTGROUPS = NamedField(lists, "txtFREELISTGROUPS");
    lf->addRow(QStringLiteral("Free Lists:"), txtFREELISTS);
    lf->addRow(QStringLiteral("Groups:"), txtFREELISTGROUPS);
    auto* pool = new QGroupBox(QStringLiteral(" Buffer Pool "), page);
    auto* pf = new QFormLayout(pool);
    cmbBuffer = new QComboBox(pool);
    cmbBuffer->addItems({"DEFAULT", "KEEP", "RECYCLE"});
    pf->addRow(QStringLiteral("Buffer Pool:"), cmbBuffer);
    grid->addWidget(extents, 0, 0, 2, 1);
    grid->addWidget(space, 2, 0, 1, 2);
    grid->addWidget(trans, 0, 1);
    grid->addWidget(lists, 1, 1);
    grid->addWidget(pool, 3, 0, 1, 2);
    grid->setRowStretch(4, 1);
    return page;
}

QWidget* CreateObjectDialog::BuildOptions()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    AddOptionGroups(page, v);
    auto* logging = new QGroupBox(QStringLiteral(" Logging Option "), page);
    auto* lv = new QVBoxLayout(logging);
    chkLogging = new QCheckBox(QStringLiteral("LOGGING - Redo logs are generated . Updates are slower but recoverable"), logging);
    chkNoLogging = new QCheckBox(QStringLiteral("NOLOGGING - No redo logs are generated. Update are faster but not recoverable"), logging);
    lv->addWidget(chkLogging);
    lv->addWidget(chkNoLogging);
    connect(chkLogging, &QCheckBox::toggled, this, [this](bool on) { if (on) chkNoLogging->setChecked(false); });
    connect(chkNoLogging, &QCheckBox::toggled, this, [this](bool on) { if (on) chkLogging->setChecked(false); });
    auto* parallel = new QGroupBox(QStringLiteral(" Parallel Option "), page);
    auto* pv = new QVBoxLayout(parallel);
    chkParallel = new QCheckBox(QStringLiteral("Parallel"), parallel);
    auto* degree = new QGroupBox(QStringLiteral(" Degree "), parallel);
    auto* dh = new QHBoxLayout(degree);
    optPallDefault = new QRadioButton(QStringLiteral("Default"), degree);
    optPallValue = new QRadioButton(QStringLiteral("Value"), degree);
    txtPallValue = NamedField(degree, "txtPallValue");
    dh->addWidget(optPallDefault);
    dh->addWidget(optPallValue);
    dh->addWidget(txtPallValue);
    dh->addStretch(1);
    pv->addWidget(chkParallel);
    pv->addWidget(degree);
    optPallDefault->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*>{optPallDefault, optPallValue, txtPallValue})
        w->setEnabled(false);
    connect(chkParallel, &QCheckBox::toggled, this, [this](bool on) {
        if (!on) {
            txtPallValue->clear();
            optPallDefault->setChecked(true);
        }
        for (QWidget* w : std::initializer_list<QWidget*>{optPallDefault, optPallValue, txtPallValue})
            w->setEnabled(on);
    });
    connect(optPallDefault, &QRadioButton::clicked, this, [this] {
        txtPallValue->clear();
        txtPallValue->setEnabled(false);
    });
    connect(optPallValue, &QRadioButton::clicked, this, [this] { txtPallValue->setEnabled(true); });
    connect(txtPallValue, &QLineEdit::textEdited, this, [this] { optPallValue->setChecked(true); });
    v->addWidget(logging);
    v->addWidget(parallel);
    v->addStretch(1);
    return page;
}

void CreateObjectDialog::ResetStorage()
{
    cmbInit->setCurrentIndex(1);
    cmbNext->setCurrentIndex(1);
    cmbBuffer->setCurrentIndex(0);
}

void CreateObjectDialog::FillStorage(StorageOptions& s) const
{
    s.pctFree = txtPCTFREE->text();
    s.iniTrans = txtINITRANS->text();
    s.maxTrans = txtMAXTRANS->text();
    s.initial = txtINITIAL->text();
    s.initialUnit = cmbInit->currentText();
    s.next = txtNEXT->text();
    s.nextUnit = cmbNext->currentText();
    s.minExtents = txtMINEXTENTS->text();
    s.maxExtents = txtMAXEXTENTS->text();
    s.unlimited = chkUnlimited->isChecked();
    s.pctIncrease = txtPCTINCREASE->text();
    s.freeLists = txtFREELISTS->text();
    s.freeListGroups = txtFREELISTGROUPS->text();
    s.bufferPool = cmbBuffer->currentText();
    s.parallel = chkParallel->isChecked();
    s.parallelDefault = optPallDefault->isChecked();
    s.parallelValue = txtPallValue->text();
    s.logging = chkLogging->isChecked();
    s.noLogging = chkNoLogging->isChecked();
}
