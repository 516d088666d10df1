#include "schema/frmScriptOption.h"

#include "common/DialogOpeners.h"
#include "common/MainWindowHost.h"
#include "common/ScriptOptions.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

frmScriptOption::frmScriptOption(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmScriptOption"));
    setWindowTitle(QStringLiteral("Script Options"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    const auto box = [this](QWidget* parent, QCheckBox*& member, const char* name, const char* caption) {
        member = new QCheckBox(QLatin1String(caption), parent);
        m_boxes.insert(QLatin1String(name), member);
        member->setObjectName(QLatin1String(name));
        return member;
    };
    auto* general = new QGroupBox(QStringLiteral(" General "), this);
    auto* g = new QVBoxLayout(general);
    g->addWidget(box(general, chkSchema, "script_schema", "Include Schema Name"));
    g->addWidget(box(general, chkSegment, "script_segment", "Include segment attributes"));
    // storage and tablespace belong to the segment attributes
    for (auto [member, name, caption] : {std::tuple{&chkStorage, "script_storage", "Include storage clause"},
                                         std::tuple{&chkTablespace, "script_tablespace", "Include tablespace"}}) {
        auto* row = new QHBoxLayout;
        row->addSpacing(Twips::ToPixelsX(300));
        row->addWidget(box(general, *member, name, caption));
        g->addLayout(row);
    }
    g->addWidget(box(general, chkTerminator, "script_terminator", "Include SQL terminator"));
    g->addWidget(box(general, chkComment, "script_comment", "Include Script Comments"));
    auto* dependent = new QGroupBox(QStringLiteral(" Dependent Objects  "), this);
    auto* d = new QVBoxLayout(dependent);
    d->addWidget(box(dependent, chkIndex, "script_index", "Include Indexes"));
    d->addWidget(box(dependent, chkConstraint, "script_constraint", "Include Constraints"));
    d->addWidget(box(dependent, chkRefConstraint, "script_refconstraint", "Include Referential Constraints"));
    d->addWidget(box(dependent, chkTrigger, "script_trigger", "Include Triggers"));
    d->addWidget(box(dependent, chkGrant, "script_grant", "Include Object Grants"));
    layout->addWidget(general);
    layout->addWidget(dependent);
    auto* buttons = new QHBoxLayout;
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdSave = new QPushButton(QStringLiteral("Save"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdClose->setAutoDefault(false);
    cmdSave->setAutoDefault(false);
    buttons->addWidget(cmdClose);
    buttons->addStretch(1);
    buttons->addWidget(cmdSave);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::hide);
    connect(cmdSave, &QPushButton::clicked, this, &frmScriptOption::SaveOptions);
    connect(chkSegment, &QCheckBox::clicked, this, [this] { SegmentRule(true); });
}

int frmScriptOption::GetOption(const QString& name)
{
    return ScriptOptions::GetOption(name);
}

void frmScriptOption::SegmentRule(bool fromClick)
{
    const bool on = chkSegment->isChecked();
    for (QCheckBox* b : {chkStorage, chkTablespace}) {
        if (!on || fromClick)
            b->setChecked(on);
        b->setEnabled(on);
    }
}

void frmScriptOption::LoadOptions()
{
    // a value stored by hand is read as the generators read it
    for (const QString& name : ScriptOptions::Keys())
        m_boxes.value(name)->setChecked(GetOption(name) == 1);
    SegmentRule(false);
}

void frmScriptOption::SaveOptions()
{
    QVector<QPair<QString, int>> values;
    for (const QString& name : ScriptOptions::Keys())
        values.append({name, m_boxes.value(name)->isChecked() ? 1 : 0});
    QString error;
    Dialogs::Get().MsgBox(ScriptOptions::Save(values, &error) ? QStringLiteral("Options saved") : error, Mb::OKOnly, QString(), this);
}

frmScriptOption* frmScriptOption::Open()
{
    static QPointer<frmScriptOption> dialog;
    if (!dialog) {
        MainWindowHost* host = MainWindowHost::Get();
        dialog = new frmScriptOption(host ? host->Frame() : nullptr);
    }
    dialog->LoadOptions();
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

void frmScriptOption::Register()
{
    DialogOpeners::Register(QStringLiteral("frmScriptOption"), [](const DialogRequest&) { Open(); });
}
