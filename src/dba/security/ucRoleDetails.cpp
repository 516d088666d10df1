#include "dba/security/ucRoleDetails.h"

#include "common/ColorThemes.h"
#include "dba/security/TabPanel.h"
#include "objects/PanelFetch.h"
#include "ora/OraDatabase.h"
#include "platform/Dialogs.h"
#include "platform/WaitCursor.h"
#include "platform/WorkerThread.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

ucRoleDetails::ucRoleDetails(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ucRoleDetails1"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    outer->setSpacing(10);
    auto* nameRow = new QFormLayout;
    txtUsername = new QLineEdit(this);
    txtUsername->setObjectName(QStringLiteral("txtUsername"));
    txtUsername->setMaximumWidth(320);
    txtUsername->setEnabled(false);
    txtUsername->setReadOnly(true);
    nameRow->addRow(new QLabel(QStringLiteral("Name:"), this), txtUsername);
    outer->addLayout(nameRow);
    connect(txtUsername, &QLineEdit::editingFinished, this, [this] { txtUsername->setText(txtUsername->text().toUpper()); });

    Frame1 = new QGroupBox(QStringLiteral(" Authentication "), this);
    auto* form = new QFormLayout(Frame1);
    form->setHorizontalSpacing(14);
    auto* options = new QWidget(Frame1);
    auto* row = new QHBoxLayout(options);
    row->setContentsMargins(0, 0, 0, 0);
    auto* group = new QButtonGroup(this);
    const auto option = [&](QRadioButton*& b, const char* caption, const char* name) {
        b = new QRadioButton(QString::fromLatin1(caption), options);
        b->setObjectName(QString::fromLatin1(name));
        group->addButton(b);
        row->addWidget(b);
    };
    option(optNone, "None", "optNone");
    option(optPassword, "Password", "optPassword");
    option(optExternal, "External", "optExternal");
    option(optGlobal, "Global", "optGlobal");
    row->addStretch(1);
    form->addRow(new QLabel(QStringLiteral("Authentication Method:"), Frame1), options);
    txtPassword = new QLineEdit(Frame1);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword2 = new QLineEdit(Frame1);
    txtPassword2->setObjectName(QStringLiteral("txtPassword2"));
    for (QLineEdit* e : {txtPassword, txtPassword2}) {
        e->setEchoMode(QLineEdit::Password);
        e->setMaximumWidth(320);
    }
    Label3 = new QLabel(QStringLiteral("Enter Password:"), Frame1);
    Label4 = new QLabel(QStringLiteral("Confirm Password:"), Frame1);
    form->addRow(Label3, txtPassword);
    form->addRow(Label4, txtPassword2);
    outer->addWidget(Frame1);
    outer->addStretch(1);

    optNone->setChecked(true);
    ShowPasswordBoxes(false);
    // choosing a method always empties the password boxes
    for (QRadioButton* b : {optNone, optPassword, optExternal, optGlobal})
        connect(b, &QRadioButton::toggled, this, [this, b](bool on) {
            if (on)
                ShowPasswordBoxes(b == optPassword);
        });
}

void ucRoleDetails::InitObjects(const QString& mode)
{
    m_mode = mode;
    txtUsername->setEnabled(!Editing());
    txtUsername->setReadOnly(Editing());
}

void ucRoleDetails::ShowPasswordBoxes(bool visible)
{
    for (QWidget* w : {static_cast<QWidget*>(txtPassword), static_cast<QWidget*>(txtPassword2), static_cast<QWidget*>(Label3),
                       static_cast<QWidget*>(Label4)})
        w->setVisible(visible);
    txtPassword->clear();
    txtPassword2->clear();
}

void ucRoleDetails::Select(RoleMethod m)
{
    QRadioButton* b = m == RoleMethod::Password ? optPassword : m == RoleMethod::External ? optExternal : m == RoleMethod::Global ? optGlobal : optNone;
    if (b->isChecked())
        ShowPasswordBoxes(b == optPassword);
    else
        b->setChecked(true);
}

PanelQuery ucRoleDetails::DetailQuery(const QString& role)
{
    return PanelQuery{QStringLiteral("select role, password_required  from dba_roles where role=:username"),
                      {{QStringLiteral("username"), role}}};
}

void ucRoleDetails::ShowDetail(const PanelFetch& f, const QString& role)
{
    if (!f.ok) {
        Dialogs::Get().MsgBox(f.error.isEmpty() ? WorkerThread::BusyText() : f.error,
                              Mb::OKOnly, QString(), this);
        // the tabs move to the new row: no grant of theirs is written for the role shown before
        ClearCopy();
        m_record = RoleRecord();
        return;
    }
    if (f.rows.isEmpty()) {
        Dialogs::Get().MsgBox(QStringLiteral("The role %1 does not exist.").arg(role), Mb::OKOnly, QString(), this);
        // a role gone from the server leaves nothing to alter
        ClearCopy();
        m_record = RoleRecord();
        return;
    }
    txtUsername->setText(f.rows[0].value(0));
    txtPassword->clear();
    txtPassword2->clear();
    RoleMethod m = Page().method;
    if (RoleStatements::MethodOf(f.rows[0].value(1), m))
        Select(m);
    m_record.loaded = true;
    m_record.method = Page().method;
}

void ucRoleDetails::Reset()
{
    txtUsername->clear();
    Select(RoleMethod::None);
}

void ucRoleDetails::ClearCopy()
{
    txtUsername->clear();
    txtPassword->clear();
    txtPassword2->clear();
}

QString ucRoleDetails::RoleName() const { return txtUsername->text(); }

RolePage ucRoleDetails::Page() const
{
    RolePage p;
    p.name = txtUsername->text();
    p.method = optPassword->isChecked() ? RoleMethod::Password
             : optExternal->isChecked() ? RoleMethod::External
             : optGlobal->isChecked()   ? RoleMethod::Global
                                        : RoleMethod::None;
    p.password = txtPassword->text();
    p.confirm = txtPassword2->text();
    return p;
}

bool ucRoleDetails::DataValidation()
{
    const RoleStatements::Check c = RoleStatements::Validate(Page(), m_record, !Editing());
    if (c.Ok())
        return true;
    Dialogs::Get().MsgBox(c.message, Mb::OKOnly, QString(), this);
    (c.focus == RoleStatements::Check::Name ? txtUsername : txtPassword)->setFocus();
    return false;
}

QList<QWidget*> ucRoleDetails::GetControls() { return ColorThemes::GetControls(this); }
