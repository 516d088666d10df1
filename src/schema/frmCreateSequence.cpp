#include "schema/frmCreateSequence.h"

#include "schema/CreateObjectStatements.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

frmCreateSequence::frmCreateSequence(QWidget* parent)
    : CreateDialogFrame(QStringLiteral("frmCreateSequence"), QStringLiteral("crSequence.html"),
                        QStringLiteral("Sequence created successfully"), parent)
{
    setWindowTitle(Caption());
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("frmDetails"));
    auto* v = new QVBoxLayout(page);
    auto* names = new QFormLayout;
    txtTBName = NamedField(page, "txtTBName");
    cmbOwner = new QComboBox(page);
    cmbOwner->setObjectName(QStringLiteral("cmbOwner"));
    cmbOwner->setEditable(true);
    cmbOwner->setInsertPolicy(QComboBox::NoInsert);
    names->addRow(QStringLiteral("Name:"), txtTBName);
    names->addRow(QStringLiteral("Schema:"), cmbOwner);
    v->addLayout(names);
    UpperOnLeave(txtTBName);

    auto* values = new QGroupBox(QStringLiteral(" Value "), page);
    auto* vg = new QGridLayout(values);
    txtMin = NamedField(values, "txtMin");
    txtMax = NamedField(values, "txtMax");
    txtInterval = NamedField(values, "txtInterval");
    txtInitial = NamedField(values, "txtInitial");
    vg->addWidget(new QLabel(QStringLiteral("Minimum:")), 0, 0);
    vg->addWidget(txtMin, 0, 1);
    vg->addWidget(new QLabel(QStringLiteral("Interval:")), 0, 2);
    vg->addWidget(txtInterval, 0, 3);
    vg->addWidget(new QLabel(QStringLiteral("Maximum:")), 1, 0);
    vg->addWidget(txtMax, 1, 1);
    vg->addWidget(new QLabel(QStringLiteral("Initial:")), 1, 2);
    vg->addWidget(txtInitial, 1, 3);
    txtMin->setText(QStringLiteral("1"));
    txtInterval->setText(QStringLiteral("1"));
    txtInitial->setText(QStringLiteral("1"));
    v->addWidget(values);

    auto* lower = new QHBoxLayout;
    auto* options = new QGroupBox(QStringLiteral(" Options "), page);
    auto* ov = new QVBoxLayout(options);
    chkCycle = new QCheckBox(QStringLiteral("Cycle Value"), options);
    chkOrder = new QCheckBox(QStringLiteral("Order Value"), options);
    ov->addWidget(chkCycle);
    ov->addWidget(chkOrder);
    ov->addStretch(1);
    auto* cache = new QGroupBox(QStringLiteral(" Cache "), page);
    auto* cv = new QGridLayout(cache);
    optDefault = new QRadioButton(QStringLiteral("Default"), cache);
    optNoCache = new QRadioButton(QStringLiteral("No Cache"), cache);
    optSize = new QRadioButton(QStringLiteral("Size (Value)"), cache);
    txtSize = NamedField(cache, "txtSize");
    cv->addWidget(optDefault, 0, 0);
    cv->addWidget(optNoCache, 1, 0);
    cv->addWidget(optSize, 2, 0);
    cv->addWidget(txtSize, 2, 1);
    optDefault->setChecked(true);
    lower->addWidget(options);
    lower->addWidget(cache);
    v->addLayout(lower);
    v->addStretch(1);

    TabStrip1->addTab(page, QStringLiteral("General"));
    FinishFrame();
    SizeFromTabStrip(7155, 6195, 120);
}

void frmCreateSequence::Register()
{
    RegisterDialog(QStringLiteral("frmCreateSequence"), [] { return new frmCreateSequence; }, false);
}

void frmCreateSequence::InitObject(const QStringList& arguments)
{
    cmbOwner->clear();
    if (const auto users = Names(QStringLiteral("select username from sys.all_users order by 1")))
        cmbOwner->addItems(*users);
    // compared exactly: a schema in another letter case is not the one listed
    cmbOwner->setCurrentIndex(cmbOwner->findText(sUser, Qt::MatchExactly | Qt::MatchCaseSensitive));
    if (cmbOwner->currentIndex() < 0)
        cmbOwner->setEditText(QString());
    SetCaption(arguments);
}

SequenceDesign frmCreateSequence::Design() const
{
    SequenceDesign d;
    d.owner = Picked(cmbOwner);
    d.name = txtTBName->text();
    d.minimum = txtMin->text();
    d.maximum = txtMax->text();
    d.interval = txtInterval->text();
    d.initial = txtInitial->text();
    d.cycle = chkCycle->isChecked();
    d.order = chkOrder->isChecked();
    d.cache = optNoCache->isChecked() ? SequenceDesign::NoCache : optSize->isChecked() ? SequenceDesign::Size : SequenceDesign::Default;
    d.cacheSize = txtSize->text();
    return d;
}

bool frmCreateSequence::CheckInput()
{
    return !txtTBName->text().isEmpty() || Refuse(QStringLiteral("Please enter the Sequence name"));
}

QString frmCreateSequence::GetCreateSQL()
{
    const SequenceDesign d = Design();
    return Composed(CreateObjectStatements::Refusal(d), [&d] { return CreateObjectStatements::Sequence(d); });
}
