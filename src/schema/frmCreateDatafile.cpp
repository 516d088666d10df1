#include "schema/frmCreateDatafile.h"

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

frmCreateDatafile::frmCreateDatafile(QWidget* parent)
    : CreateDialogFrame(QStringLiteral("frmCreateDatafile"), QStringLiteral("crDatafile.html"),
                        QStringLiteral("Datafile created successfully"), parent)
{
    setWindowTitle(Caption());
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("frmDetail"));
    auto* v = new QVBoxLayout(page);
    auto* names = new QFormLayout;
    cmbTablespace = new QComboBox(page);
    cmbTablespace->setObjectName(QStringLiteral("cmbTablespace"));
    cmbTablespace->setEditable(true);
    cmbTablespace->setInsertPolicy(QComboBox::NoInsert);
    txtDatafile = NamedField(page, "txtDatafile"); // a file name keeps its letter case
    names->addRow(QStringLiteral("Tablespace:"), cmbTablespace);
    names->addRow(QStringLiteral("Name:"), txtDatafile);
    v->addLayout(names);

    auto* size = new QGroupBox(QStringLiteral(" Size "), page);
    auto* sg = new QGridLayout(size);
    txtSize = NamedField(size, "txtSize");
    txtSize->setText(QStringLiteral("5"));
    cmbFileSize = UnitList(size, kSizeUnits);
    chkReuse = new QCheckBox(QStringLiteral("Reuse Existing File"), size);
    sg->addWidget(new QLabel(QStringLiteral("File Size:")), 0, 0);
    sg->addWidget(txtSize, 0, 1);
    sg->addWidget(cmbFileSize, 0, 2);
    sg->addWidget(chkReuse, 1, 0, 1, 3);
    v->addWidget(size);

    auto* storage = new QGroupBox(QStringLiteral(" Storage "), page);
    auto* st = new QVBoxLayout(storage);
    chkAuto = new QCheckBox(QStringLiteral("Automatically extend datafile when full (AUTOEXTEND)"), storage);
    st->addWidget(chkAuto);
    const AutoextendFields max = AutoextendPanel(storage, QString(), QStringLiteral("Maximum Size Unlimited"),
                                                 QStringLiteral("Maximum Size:"));
    frmMax = max.panel;
    txtIncrement = max.increment;
    cmbIncSize = max.incrementUnit;
    optUnlimited = max.unlimited;
    Option1 = max.sized;
    txtMaxSize = max.maxSize;
    cmbMaxSize = max.maxUnit;
    st->addWidget(frmMax);
    v->addWidget(storage);
    v->addStretch(1);
    connect(chkAuto, &QCheckBox::clicked, this, [this] { frmMax->setVisible(chkAuto->isChecked()); });

    TabStrip1->addTab(page, QStringLiteral("General"));
    FinishFrame();
    SizeFromTabStrip(6495, 5775, 120);
}

void frmCreateDatafile::Register()
{
    RegisterDialog(QStringLiteral("frmCreateDatafile"), [] { return new frmCreateDatafile; }, false);
}

void frmCreateDatafile::InitObject(const QStringList& arguments)
{
    FillTablespaces(cmbTablespace);
    SetCaption(arguments);
}

void frmCreateDatafile::FixTablespace(const QString& name)
{
    // the storage tree's node is the dictionary's name: it goes out exactly, listed or not
    int at = cmbTablespace->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (at < 0) {
        cmbTablespace->addItem(name);
        at = cmbTablespace->count() - 1;
    }
    cmbTablespace->setCurrentIndex(at);
    cmbTablespace->setEnabled(false);
}

DatafileDesign frmCreateDatafile::Design() const
{
    DatafileDesign d;
    d.tablespace = Picked(cmbTablespace);
    d.file = txtDatafile->text();
    d.size = txtSize->text();
    d.sizeUnit = cmbFileSize->currentText();
    d.reuse = chkReuse->isChecked();
    d.autoextend = chkAuto->isChecked();
    d.increment = txtIncrement->text();
    d.incrementUnit = cmbIncSize->currentText();
    d.unlimited = optUnlimited->isChecked();
    d.maxSize = txtMaxSize->text();
    d.maxUnit = cmbMaxSize->currentText();
    return d;
}

bool frmCreateDatafile::CheckInput()
{
    if (txtDatafile->text().isEmpty())
        return Refuse(QStringLiteral("Please enter the Datafile name"));
    if (txtSize->text().isEmpty())
        return Refuse(QStringLiteral("Please enter the file size"));
    return true;
}

QString frmCreateDatafile::GetCreateSQL()
{
    const DatafileDesign d = Design();
    return Composed(CreateObjectStatements::Refusal(d), [&d] { return CreateObjectStatements::Datafile(d); });
}
