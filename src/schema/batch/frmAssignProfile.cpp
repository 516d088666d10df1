#include "schema/batch/frmAssignProfile.h"

#include "common/BindParameters.h"
#include "common/ColorThemes.h"
#include "common/MainWindowHost.h"
#include "common/TextUtil.h"
#include "controls/editor/rtCM.h"
#include "platform/Dialogs.h"
#include "platform/IconRegistry.h"
#include "platform/WaitCursor.h"
#include "schema/ScriptPane.h"
#include "schema/batch/AssignScript.h"
#include "schema/batch/BatchRunner.h"
#include "schema/batch/RunPolicies.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

frmAssignProfile::frmAssignProfile(QWidget* parent) : QWidget(parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("frmAssignProfile"));
    setWindowTitle(QStringLiteral("Asign Profile"));
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) & ~Qt::WindowCloseButtonHint);
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    lbName = new QLabel(QStringLiteral("Profile:"), this);
    lbName->setObjectName(QStringLiteral("lbName"));
    cmbProfile = new QComboBox(this);
    cmbProfile->setObjectName(QStringLiteral("cmbProfile"));
    cmbProfile->setEditable(true);
    cmbProfile->setInsertPolicy(QComboBox::NoInsert);
    top->addWidget(lbName);
    top->addWidget(cmbProfile, 1);
    outer->addLayout(top);

    m_area = new QStackedWidget(this);
    frmDetails = new QWidget(m_area);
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
    m_area->addWidget(frmDetails);
    frmScript = new ScriptPane(m_area);
    m_area->addWidget(frmScript);
    connect(frmScript, &ScriptPane::CloseClicked, this, [this] {
        if (!IsRunning())
            m_area->setCurrentIndex(0);
    });
    outer->addWidget(m_area, 1);
    auto* buttons = new QHBoxLayout;
    cmdShowSQL = new QPushButton(QStringLiteral("Show SQL"), this);
    cmdShowSQL->setObjectName(QStringLiteral("cmdShowSQL"));
    cmdCreate = new QPushButton(QStringLiteral("Execute"), this);
    cmdCreate->setObjectName(QStringLiteral("cmdCreate"));
    cmdCancel = new QPushButton(QStringLiteral("Close"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(cmdShowSQL);
    buttons->addStretch(1);
    buttons->addWidget(cmdCreate);
    buttons->addWidget(cmdCancel);
    outer->addLayout(buttons);
    connect(cmdShowSQL, &QPushButton::clicked, this, [this] { ShowSQL(); });
    connect(cmdCreate, &QPushButton::clicked, this, [this] { Execute(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { close(); });
    connect(lvUsers->header(), &QHeaderView::sectionClicked, this, [this](int c) { SortBy(c); });
    m_runner = new BatchRunner(nullptr, this);
    resize(480, 460);
}

frmAssignProfile::~frmAssignProfile() = default;

void frmAssignProfile::Register()
{
    ObjectDialogs::Register(QStringLiteral("frmAssignProfile"), [] { return new frmAssignProfile; });
}

bool frmAssignProfile::IsRunning() const
{
    return m_runner->Running();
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
    m_runner->Worker().Run([&] {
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
    m_runner->Worker().Run([&] { ok = BatchRunner::Rows(oraDatabase, PanelQuery{AssignScript::Users(), {}}, rows, error); });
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

void frmAssignProfile::ShowText(const QString& caption)
{
    frmScript->setTitle(caption);
    rTxtScript = frmScript->Editor(ColorThemes::GetFormColorIndex(this));
    m_area->setCurrentIndex(1);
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
    rTxtScript->SetText(QString());
    for (QWidget* w : {static_cast<QWidget*>(cmdShowSQL), static_cast<QWidget*>(cmdCreate), static_cast<QWidget*>(cmbProfile),
                       static_cast<QWidget*>(lvUsers)})
        w->setEnabled(false);
    {
        WaitCursor wait;
        m_runner->Run(oraDatabase, AlterScriptRunner::Pieces(script), RunPolicies::Assign(),
                      [this](const QString& part) { rTxtScript->AddText(part); });
    }
    for (QWidget* w : {static_cast<QWidget*>(cmdShowSQL), static_cast<QWidget*>(cmdCreate), static_cast<QWidget*>(cmbProfile),
                       static_cast<QWidget*>(lvUsers)})
        w->setEnabled(true);
    if (m_closePending)
        close();
}

void frmAssignProfile::SortBy(int column)
{
    m_sort.sortKey = column;
    m_sort.sortOrder = m_sort.sortOrder == 1 ? 0 : 1;
    m_sort.sorted = true;
    lvUsers->sortItems(column, m_sort.sortOrder == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
    ShowListViewSortIcon(lvUsers, m_sort);
    // the order stays; items added later are not sorted in
    lvUsers->setSortingEnabled(false);
}

void frmAssignProfile::closeEvent(QCloseEvent* event)
{
    if (IsRunning()) {
        m_closePending = true;
        m_runner->RequestStop();
        event->ignore();
        return;
    }
    if (oraDatabase)
        ClearParameters(oraDatabase);
    event->accept();
}

bool frmAssignProfile::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate) {
        if (MainWindowHost* host = MainWindowHost::Get())
            host->SetButtons(this);
    }
    return QWidget::event(event);
}
