#include "schema/batch/frmAssignProfile.h"

#include "common/BindParameters.h"
#include "common/TextUtil.h"
#include "controls/editor/rtCM.h"
#include "platform/Dialogs.h"
#include "platform/IconRegistry.h"
#include "platform/WaitCursor.h"
#include "schema/batch/AssignScript.h"
#include "schema/batch/BatchRunner.h"
#include "schema/batch/RunPolicies.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

frmAssignProfile::frmAssignProfile(QWidget* parent)
    : BatchDialogFrame(QStringLiteral("frmAssignProfile"), QStringLiteral("Execute"), parent)
{
    setWindowTitle(QStringLiteral("Asign Profile"));
    auto* top = new QHBoxLayout;
    lbName = new QLabel(QStringLiteral("Profile:"), this);
    lbName->setObjectName(QStringLiteral("lbName"));
    cmbProfile = new QComboBox(this);
    cmbProfile->setObjectName(QStringLiteral("cmbProfile"));
    cmbProfile->setEditable(true);
    cmbProfile->setInsertPolicy(QComboBox::NoInsert);
    top->addWidget(lbName);
    top->addWidget(cmbProfile, 1);

    frmDetails = new QWidget;
    frmDetails->setObjectName(QStringLiteral("frmDetails"));
    auto* dv = new QVBoxLayout(frmDetails);
    dv->setContentsMargins(0, 0, 0, 0);
    lvUsers = new QTreeWidget(frmDetails);
    lvUsers->setObjectName(QStringLiteral("lvUsers"));
    lvUsers->setHeaderLabels({QStringLiteral("Username"), QStringLiteral("Profile")});
    lvUsers->setRootIsDecorated(false);
    lvUsers->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvUsers->setUniformRowHeights(true);
    lvUsers->header()->setSectionsClickable(true);
    lvUsers->header()->resizeSection(0, 220);
    dv->addWidget(lvUsers);
    Build(top, frmDetails);
    connect(lvUsers->header(), &QHeaderView::sectionClicked, this, [this](int c) { SortBy(c); });
    resize(480, 460);
}

frmAssignProfile::~frmAssignProfile() = default;

void frmAssignProfile::Register()
{
    ObjectDialogs::Register(QStringLiteral("frmAssignProfile"), [] { return new frmAssignProfile; });
}

void frmAssignProfile::InitObject(const QStringList& arguments)
{
    const QString mode = arguments.value(0), server = arguments.value(1), user = arguments.value(2);
    sMode = mode;
    if (!user.isEmpty())
        setWindowTitle(user + u'@' + server + QStringLiteral(" - Assign ") + ProperCase(mode));
    lbName->setText(mode.toUpper() + u':');
    WaitCursor wait;
    const QString choices = AssignScript::Choices(sMode);
    QVector<QStringList> rows;
    QString error;
    bool ok = false;
    Runner().Worker().Run([&] {
        ok = choices.isEmpty() ? false : BatchRunner::Rows(oraDatabase, PanelQuery{choices, {}}, rows, error);
        if (choices.isEmpty())
            error = QStringLiteral("There is no list of choices for the mode ") + sMode + u'.';
    });
    if (!ok) {
        Dialogs::Get().MsgBox(error, Mb::OKOnly, QString(), this);
        return;
    }
    cmbProfile->clear();
    for (const QStringList& row : rows)
        cmbProfile->addItem(row.value(0));
    Runner().Worker().Run([&] { ok = BatchRunner::Rows(oraDatabase, PanelQuery{AssignScript::Users(), {}}, rows, error); });
    if (!ok) {
        Dialogs::Get().MsgBox(error, Mb::OKOnly, QString(), this);
        return;
    }
    lvUsers->clear();
    const QIcon open = IconRegistry::Instance().Icon(QStringLiteral("ilucObjToolbar"), QStringLiteral("USER"));
    const QIcon other = IconRegistry::Instance().Icon(QStringLiteral("ilucObjToolbar"), QStringLiteral("USERL"));
    QList<QTreeWidgetItem*> items;
    for (const QStringList& row : rows) {
        auto* item = new QTreeWidgetItem({row.value(0), row.value(1)});
        item->setIcon(0, row.value(2) == QLatin1String("OPEN") ? open : other);
        item->setToolTip(0, row.value(2));
        items << item;
    }
    lvUsers->addTopLevelItems(items);
}

QString frmAssignProfile::Script() const
{
    QStringList users;
    for (int i = 0; i < lvUsers->topLevelItemCount(); ++i) {
        if (lvUsers->topLevelItem(i)->isSelected())
            users << lvUsers->topLevelItem(i)->text(0);
    }
    return AssignScript::Build(sMode, cmbProfile->currentText(), users);
}

void frmAssignProfile::ShowSQL()
{
    if (IsRunning())
        return;
    ShowText(QStringLiteral(" Script "));
    rTxtScript->SetText(Script());
}

void frmAssignProfile::Execute()
{
    if (IsRunning())
        return;
    isExecute = true;
    const QString script = Script();
    if (script.isEmpty())
        return;
    ShowText(QStringLiteral(" Execution Results "));
    RunLogged(oraDatabase, AlterScriptRunner::Pieces(script), RunPolicies::Assign(), {cmdShowSQL, cmdCreate, cmbProfile, lvUsers},
              nullptr, 0);
}

void frmAssignProfile::SortBy(int column)
{
    SortListViewByColumn(lvUsers, m_sort, column);
}

void frmAssignProfile::closeEvent(QCloseEvent* event)
{
    BatchDialogFrame::closeEvent(event);
    if (event->isAccepted() && oraDatabase)
        ClearParameters(oraDatabase);
}
