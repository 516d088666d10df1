#include "dba/security/UserGeneralPage.h"

#include "dba/security/TabPanel.h"
#include "objects/PanelFetch.h"
#include "platform/Dialogs.h"
#include "platform/WorkerThread.h"
#include "schema/LookupCombo.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
QWidget* Pair(QWidget* parent, QRadioButton* a, QRadioButton* b)
{
    auto* w = new QWidget(parent);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(18);
    row->addWidget(a);
    row->addWidget(b);
    row->addStretch(1);
    auto* group = new QButtonGroup(w);
    group->addButton(a);
    group->addButton(b);
    return w;
}
} // namespace

UserGeneralPage::UserGeneralPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmDetails0"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    outer->setSpacing(10);

    auto* top = new QFormLayout;
    top->setHorizontalSpacing(14);
    txtUsername = new QLineEdit(this);
    txtUsername->setObjectName(QStringLiteral("txtUsername"));
    cmbProfile = new LookupCombo(this);
    cmbProfile->setObjectName(QStringLiteral("cmbProfile"));
    for (QWidget* w : {static_cast<QWidget*>(txtUsername), static_cast<QWidget*>(cmbProfile)})
        w->setMaximumWidth(320);
    top->addRow(QStringLiteral("Name:"), txtUsername);
    top->addRow(QStringLiteral("Profile:"), cmbProfile);
    outer->addLayout(top);
    connect(txtUsername, &QLineEdit::editingFinished, this, [this] { txtUsername->setText(txtUsername->text().toUpper()); });

    auto* auth = new QGroupBox(QStringLiteral(" Authentication "), this);
    auto* af = new QFormLayout(auth);
    af->setHorizontalSpacing(14);
    optPassword = new QRadioButton(QStringLiteral("Password"), auth);
    optPassword->setObjectName(QStringLiteral("optPassword"));
    optExternal = new QRadioButton(QStringLiteral("External"), auth);
    optExternal->setObjectName(QStringLiteral("optExternal"));
    af->addRow(QStringLiteral("Authentication Method:"), Pair(auth, optPassword, optExternal));
    txtPassword = new QLineEdit(auth);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword2 = new QLineEdit(auth);
    txtPassword2->setObjectName(QStringLiteral("txtPassword2"));
    for (QLineEdit* e : {txtPassword, txtPassword2}) {
        e->setEchoMode(QLineEdit::Password);
        e->setMaximumWidth(320);
    }
    lbPassword = new QLabel(QStringLiteral("Enter Password:"), auth);
    lbPassword2 = new QLabel(QStringLiteral("Confirm Password:"), auth);
    af->addRow(lbPassword, txtPassword);
    af->addRow(lbPassword2, txtPassword2);
    chkExpire = new QCheckBox(QStringLiteral("Expire Password Now"), auth);
    chkExpire->setObjectName(QStringLiteral("chkExpire"));
    af->addRow(QString(), chkExpire);
    outer->addWidget(auth);

    auto* ts = new QGroupBox(QStringLiteral(" Tablespaces "), this);
    auto* tf = new QFormLayout(ts);
    tf->setHorizontalSpacing(14);
    cmbDefault = new LookupCombo(ts);
    cmbDefault->setObjectName(QStringLiteral("cmbDefault"));
    cmbTemp = new LookupCombo(ts);
    cmbTemp->setObjectName(QStringLiteral("cmbTemp"));
    for (QWidget* w : {static_cast<QWidget*>(cmbDefault), static_cast<QWidget*>(cmbTemp)})
        w->setMaximumWidth(320);
    tf->addRow(QStringLiteral("Default:"), cmbDefault);
    tf->addRow(QStringLiteral("Temporary:"), cmbTemp);
    outer->addWidget(ts);

    auto* status = new QGroupBox(QStringLiteral(" Status "), this);
    auto* sl = new QVBoxLayout(status);
    optUnlock = new QRadioButton(QStringLiteral("UnLocked "), status);
    optUnlock->setObjectName(QStringLiteral("optUnlock"));
    optLock = new QRadioButton(QStringLiteral("Locked "), status);
    optLock->setObjectName(QStringLiteral("optLock"));
    sl->addWidget(Pair(status, optUnlock, optLock));
    outer->addWidget(status);
    outer->addStretch(1);

    for (QRadioButton* b : {optPassword, optExternal})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                MethodClicked();
        });
    ResetUserDefinition();
}

void UserGeneralPage::SetLookups(const OraDatabasePtr& db, WorkerThread* worker)
{
    const auto reader = [db, worker = QPointer<WorkerThread>(worker)](const QString& sql) {
        return [db, worker, sql]() -> std::optional<LookupCombo::Read> {
            return LookupCombo::Read{worker, db, PanelQuery{sql, {}}, {}, {}};
        };
    };
    cmbProfile->SetReader(reader(QStringLiteral("select distinct profile from dba_profiles order by 1")));
    cmbDefault->SetReader(reader(QStringLiteral("select tablespace_name from sys.dba_tablespaces order by 1")));
    cmbTemp->SetReader(reader(QStringLiteral("select tablespace_name from sys.dba_tablespaces order by 1")));
}

void UserGeneralPage::SetNewMode(bool newUser)
{
    txtUsername->setEnabled(newUser);
    txtUsername->setReadOnly(!newUser);
}

void UserGeneralPage::MethodClicked()
{
    const bool password = optPassword->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(txtPassword), static_cast<QWidget*>(txtPassword2), static_cast<QWidget*>(lbPassword),
                       static_cast<QWidget*>(lbPassword2), static_cast<QWidget*>(chkExpire)})
        w->setVisible(password);
    if (!password) {
        txtPassword->clear();
        txtPassword2->clear();
    }
    chkExpire->setChecked(false);
}

void UserGeneralPage::ResetUserDefinition()
{
    txtUsername->clear();
    cmbProfile->setEditText(QStringLiteral("DEFAULT"));
    cmbDefault->setEditText(UserStatements::SystemAssigned());
    cmbTemp->setEditText(UserStatements::SystemAssigned());
    optPassword->setChecked(true);
    MethodClicked();
    chkExpire->setEnabled(true);
    txtPassword->clear();
    txtPassword2->clear();
    optUnlock->setChecked(true);
}

PanelQuery UserGeneralPage::DefinitionQuery(const QString& user)
{
    return PanelQuery{QStringLiteral("select USERNAME,ACCOUNT_STATUS, DEFAULT_TABLESPACE, TEMPORARY_TABLESPACE, ")
                          + QStringLiteral(" PROFILE, LOCK_DATE, EXPIRY_DATE, CREATED, PASSWORD  from dba_users where username=:username"),
                      {{QStringLiteral("username"), user}}};
}

bool UserGeneralPage::ShowDefinition(const PanelFetch& f, const QString& user)
{
    if (!f.ok || f.rows.isEmpty()) {
        const QString text = !f.ran ? WorkerThread::BusyText()
                           : f.ok   ? QStringLiteral("The user %1 does not exist.").arg(user)
                                    : f.error;
        Dialogs::Get().MsgBox(text, Mb::OKOnly, QString(), this);
        // Nothing is left to alter, and the tabs, which move to the new row, must not write
        // its grants for the user shown before.
        ClearCopy();
        m_record = UserRecord();
        return false;
    }
    const QStringList& r = f.rows[0];
    txtUsername->setText(r.value(0));
    cmbProfile->setEditText(r.value(4));
    cmbDefault->setEditText(r.value(2));
    cmbTemp->setEditText(r.value(3));
    const QString status = r.value(1);
    (status.contains(QLatin1String("LOCK")) ? optLock : optUnlock)->setChecked(true);
    txtPassword->clear();
    txtPassword2->clear();
    (r.value(8) == QLatin1String("EXTERNAL") ? optExternal : optPassword)->setChecked(true);
    MethodClicked();
    const bool expired = status.contains(QLatin1String("EXPIRED"));
    chkExpire->setChecked(expired);
    chkExpire->setEnabled(!expired);
    m_record.loaded = true;
    m_record.profile = r.value(4);
    m_record.defaultTablespace = r.value(2);
    m_record.temporaryTablespace = r.value(3);
    m_record.locked = optLock->isChecked();
    m_record.passwordMethod = optPassword->isChecked();
    m_record.expired = expired;
    return true;
}

void UserGeneralPage::ClearCopy()
{
    txtUsername->clear();
    txtPassword->clear();
    txtPassword2->clear();
}

UserPage UserGeneralPage::Page() const
{
    UserPage p;
    p.name = txtUsername->text();
    p.profile = cmbProfile->currentText();
    p.defaultTablespace = cmbDefault->currentText();
    p.temporaryTablespace = cmbTemp->currentText();
    p.passwordMethod = optPassword->isChecked();
    p.password = txtPassword->text();
    p.confirm = txtPassword2->text();
    p.expire = chkExpire->isChecked();
    p.locked = optLock->isChecked();
    return p;
}

bool UserGeneralPage::CheckUserDefinition(bool newUser)
{
    const UserStatements::Check c = UserStatements::Validate(Page(), m_record, newUser);
    if (c.Ok())
        return true;
    Dialogs::Get().MsgBox(c.message, Mb::OKOnly, QString(), this);
    (c.focus == UserStatements::Check::Name ? txtUsername : txtPassword)->setFocus();
    return false;
}
