#include "schema/frmCreateSynonym.h"

#include "schema/CreateObjectStatements.h"
#include "schema/LookupCombo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedLayout>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
QComboBox* EditableCombo(QWidget* parent, const char* name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}
} // namespace

frmCreateSynonym::frmCreateSynonym(QWidget* parent)
    : CreateDialogFrame(QStringLiteral("frmCreateSynonym"), QStringLiteral("crSynonym.html"),
                        QStringLiteral("Synonym created successfully"), parent)
{
    setWindowTitle(Caption());
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("frmDetails"));
    auto* v = new QVBoxLayout(page);
    const auto users = [this] { return NamesRead(QStringLiteral("select username from sys.all_users order by 1")); };
    auto* names = new QFormLayout;
    txtTBName = NamedField(page, "txtTBName");
    UpperOnLeave(txtTBName);
    cmbOwner = new LookupCombo(page);
    cmbOwner->setObjectName(QStringLiteral("cmbOwner"));
    cmbOwner->SetReader(users);
    chkPublic = new QCheckBox(QStringLiteral("PUBLIC "), page);
    names->addRow(QStringLiteral("Name:"), txtTBName);
    auto* owner = new QHBoxLayout;
    owner->addWidget(cmbOwner, 1);
    owner->addWidget(chkPublic);
    names->addRow(QStringLiteral("Schema:"), owner);
    v->addLayout(names);

    auto* alias = new QGroupBox(QStringLiteral(" As Alias For:"), page);
    auto* av = new QVBoxLayout(alias);
    auto* where = new QHBoxLayout;
    optdbLocal = new QRadioButton(QStringLiteral("Local Database"), alias);
    optdbRemote = new QRadioButton(QStringLiteral("Remote Database"), alias);
    optdbLocal->setChecked(true);
    where->addWidget(optdbLocal);
    where->addWidget(optdbRemote);
    where->addStretch(1);
    av->addLayout(where);

    // the two frames share one place; only the chosen one shows
    auto* place = new QWidget(alias);
    auto* stack = new QStackedLayout(place);
    stack->setStackingMode(QStackedLayout::StackOne);
    frmLocalObject = new QGroupBox(QStringLiteral(" Local Object "), place);
    frmLocalObject->setObjectName(QStringLiteral("frmLocalObject"));
    auto* lf = new QFormLayout(frmLocalObject);
    cmbObjType = EditableCombo(frmLocalObject, "cmbObjType");
    cmbUser = new LookupCombo(frmLocalObject);
    cmbUser->setObjectName(QStringLiteral("cmbUser"));
    cmbUser->SetReader(users);
    cmbUserObject = EditableCombo(frmLocalObject, "cmbUserObject");
    lf->addRow(QStringLiteral("Object Type:"), cmbObjType);
    lf->addRow(QStringLiteral("Schema:"), cmbUser);
    lf->addRow(QStringLiteral("Object:"), cmbUserObject);
    frmRemote = new QGroupBox(QStringLiteral(" Remote Object "), place);
    frmRemote->setObjectName(QStringLiteral("frmRemote"));
    auto* rf = new QFormLayout(frmRemote);
    cmbDBLink = EditableCombo(frmRemote, "cmbDBLink");
    txtSchema = NamedField(frmRemote, "txtSchema");
    txtObject = NamedField(frmRemote, "txtObject");
    rf->addRow(QStringLiteral("DB Link:"), cmbDBLink);
    rf->addRow(QStringLiteral("Schema:"), txtSchema);
    rf->addRow(QStringLiteral("Object:"), txtObject);
    stack->addWidget(frmLocalObject);
    stack->addWidget(frmRemote);
    av->addWidget(place);
    av->addStretch(1);
    v->addWidget(alias, 1);

    connect(cmbObjType, &QComboBox::activated, this, &frmCreateSynonym::LoadObjectList);
    connect(cmbUser, &QComboBox::activated, this, &frmCreateSynonym::LoadObjectList);
    connect(optdbLocal, &QRadioButton::clicked, this, [stack, this] {
        if (optdbLocal->isChecked())
            stack->setCurrentWidget(frmLocalObject);
    });
    connect(optdbRemote, &QRadioButton::clicked, this, [stack, this] {
        ChooseRemote();
        if (optdbRemote->isChecked())
            stack->setCurrentWidget(frmRemote);
    });

    TabStrip1->addTab(page, QStringLiteral("General"));
    FinishFrame();
    SizeFromTabStrip(7035, 5895, 60);
}

void frmCreateSynonym::Register()
{
    RegisterDialog(QStringLiteral("frmCreateSynonym"), [] { return new frmCreateSynonym; }, false);
}

void frmCreateSynonym::InitObject(const QStringList& arguments)
{
    cmbOwner->ClearList();
    cmbOwner->setEditText(sUser);
    cmbUser->ClearList();
    cmbUser->setEditText(sUser);
    cmbObjType->clear();
    cmbObjType->addItems({"FUNCTION", "PACKAGE", "PROCEDURE", "SEQUENCE", "SNAPSHOT", "SYNONYM", "TABLE", "VIEW"});
    cmbObjType->setCurrentIndex(cmbObjType->findText(QStringLiteral("VIEW")));
    cmbUserObject->clear();
    cmbUserObject->setEditText(QString());
    SetCaption(arguments);
}

void frmCreateSynonym::LoadObjectList()
{
    cmbUserObject->clear();
    if (const auto objects = Names(QStringLiteral("select object_name from sys.all_objects where object_type = :object_type"
                                                  " and owner = :owner order by object_name"),
                                   {{QStringLiteral("object_type"), cmbObjType->currentText()},
                                    {QStringLiteral("owner"), cmbUser->currentText()}}))
        cmbUserObject->addItems(*objects);
    if (cmbUserObject->count() > 0)
        cmbUserObject->setCurrentIndex(0);
}

void frmCreateSynonym::ChooseRemote()
{
    if (cmbDBLink->count() > 0)
        return;
    if (const auto links = Names(QStringLiteral("select db_link from sys.DBA_DB_LINKS order by 1")))
        cmbDBLink->addItems(*links);
    if (cmbDBLink->count() > 0)
        cmbDBLink->setCurrentIndex(0);
}

SynonymDesign frmCreateSynonym::Design() const
{
    SynonymDesign d;
    d.owner = Picked(cmbOwner);
    d.name = txtTBName->text();
    d.isPublic = chkPublic->isChecked();
    d.remote = optdbRemote->isChecked();
    d.objectOwner = Picked(cmbUser);
    d.object = Picked(cmbUserObject);
    d.link = cmbDBLink->currentText();
    d.remoteOwner = txtSchema->text();
    d.remoteObject = txtObject->text();
    return d;
}

bool frmCreateSynonym::CheckInput()
{
    return !txtTBName->text().isEmpty() || Refuse(QStringLiteral("Please enter the Synonym name"));
}

QString frmCreateSynonym::GetCreateSQL()
{
    const SynonymDesign d = Design();
    return Composed(CreateObjectStatements::Refusal(d), [&d] { return CreateObjectStatements::Synonym(d); });
}
