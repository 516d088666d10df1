#include "schema/frmCreateRollback.h"

#include "controls/editor/rtCM.h"
#include "schema/AlterScriptRunner.h"
#include "schema/CreateObjectStatements.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

frmCreateRollback::frmCreateRollback(QWidget* parent)
    : CreateDialogFrame(QStringLiteral("frmCreateRollback"), QStringLiteral("crDatafile.html"),
                        QStringLiteral("Rollback Segment created successfully"), parent)
{
    setWindowTitle(Caption());
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("frmDetails"));
    auto* v = new QVBoxLayout(page);
    auto* names = new QFormLayout;
    txtName = NamedField(page, "txtName");
    UpperOnLeave(txtName);
    chkPublic = new QCheckBox(QStringLiteral("Public"), page);
    auto* name = new QHBoxLayout;
    name->addWidget(txtName, 1);
    name->addWidget(chkPublic);
    cmbTablespace = new QComboBox(page);
    cmbTablespace->setObjectName(QStringLiteral("cmbTablespace"));
    cmbTablespace->setEditable(true);
    cmbTablespace->setInsertPolicy(QComboBox::NoInsert);
    names->addRow(QStringLiteral("Name:"), name);
    names->addRow(QStringLiteral("Tablespace:"), cmbTablespace);
    v->addLayout(names);

    auto* status = new QGroupBox(QStringLiteral(" Status "), page);
    auto* sh = new QHBoxLayout(status);
    optOnline = new QRadioButton(QStringLiteral("Online"), status);
    optOffline = new QRadioButton(QStringLiteral("Offline"), status);
    optOnline->setChecked(true);
    sh->addWidget(optOnline);
    sh->addWidget(optOffline);
    sh->addStretch(1);
    v->addWidget(status);

    auto* extents = new QGroupBox(QStringLiteral(" Extents "), page);
    auto* eg = new QGridLayout(extents);
    txtInit = NamedField(extents, "txtInit");
    txtNext = NamedField(extents, "txtNext");
    txtOpt = NamedField(extents, "txtOpt");
    txtMin = NamedField(extents, "txtMin");
    cmbInit = UnitList(extents, kSizeUnits, 1);
    cmbNext = UnitList(extents, kSizeUnits, 1);
    cmbOpt = UnitList(extents, kSizeUnits, 1);
    const struct {
        const char* label;
        QLineEdit* box;
        QComboBox* unit;
    } rows[] = {{"Initial Size:", txtInit, cmbInit}, {"Next Size:", txtNext, cmbNext}, {"Optimal Size:", txtOpt, cmbOpt},
                {"Minimum Number:", txtMin, nullptr}};
    for (int r = 0; r < 4; ++r) {
        eg->addWidget(new QLabel(QString::fromLatin1(rows[r].label)), r, 0);
        eg->addWidget(rows[r].box, r, 1);
        if (rows[r].unit)
            eg->addWidget(rows[r].unit, r, 2);
    }
    auto* maximum = new QGroupBox(QStringLiteral(" Maximum Number: "), extents);
    auto* mh = new QHBoxLayout(maximum);
    optUnlimited = new QRadioButton(QStringLiteral("Unlimited"), maximum);
    optValue = new QRadioButton(QStringLiteral("Value"), maximum);
    txtMax = NamedField(maximum, "txtMax");
    optValue->setChecked(true);
    mh->addWidget(optUnlimited);
    mh->addWidget(optValue);
    mh->addWidget(txtMax, 1);
    eg->addWidget(maximum, 4, 0, 1, 3);
    v->addWidget(extents);
    v->addStretch(1);
    connect(txtMax, &QLineEdit::textEdited, optValue, [this] { optValue->setChecked(true); });
    connect(optUnlimited, &QRadioButton::clicked, txtMax, &QLineEdit::clear);

    TabStrip1->addTab(page, QStringLiteral("General"));
    FinishFrame();
    SizeFromTabStrip(7155, 6255, 120);
}

void frmCreateRollback::Register()
{
    RegisterDialog(QStringLiteral("frmCreateRollback"), [] { return new frmCreateRollback; }, false);
}

void frmCreateRollback::InitObject(const QStringList& arguments)
{
    FillTablespaces(cmbTablespace);
    SetCaption(arguments);
}

RollbackDesign frmCreateRollback::Design() const
{
    RollbackDesign d;
    d.name = txtName->text();
    d.tablespace = Picked(cmbTablespace);
    d.isPublic = chkPublic->isChecked();
    d.online = optOnline->isChecked();
    d.initial = txtInit->text();
    d.initialUnit = cmbInit->currentText();
    d.next = txtNext->text();
    d.nextUnit = cmbNext->currentText();
    d.optimal = txtOpt->text();
    d.optimalUnit = cmbOpt->currentText();
    d.minExtents = txtMin->text();
    d.maxExtents = txtMax->text();
    return d;
}

bool frmCreateRollback::CheckInput()
{
    return !txtName->text().isEmpty() || Refuse(QStringLiteral("Please enter the Rollback Segment name"));
}

QString frmCreateRollback::GetCreateSQL()
{
    const RollbackDesign d = Design();
    return Composed(CreateObjectStatements::Refusal(d), [&d] { return CreateObjectStatements::Rollback(d); });
}

QString frmCreateRollback::Run(const QString& statement)
{
    // the pane keeps the statement and gets the log below it
    const QString shown = Shown(statement);
    QPointer<frmCreateRollback> alive(this);
    const AlterScriptRunner::Result r = AlterScriptRunner::Run(
        CreateObjectStatements::RollbackStatements(Design()), [this](const QString& s) { return Execute(s); },
        [this, alive, shown](const QString& log) {
            if (alive)
                rTxtScript->SetText(shown + log);
        },
        AlterScriptRunner::ExecuteResultMarks());
    if (r.Complete())
        return CreatedMessage();
    QString message = r.error;
    if (r.ran > 0) // the CREATE stands; only bringing it online failed
        message += QStringLiteral("\r\n\r\nThe rollback segment was created and stays offline.");
    return message;
}
