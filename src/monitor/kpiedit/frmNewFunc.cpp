#include "monitor/kpiedit/frmNewFunc.h"

#include "monitor/kpi/KpiEngine.h"
#include "controls/editor/CodeMax.h"
#include "monitor/views/ucRT.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const char* const kOldName = "tag";
}

frmNewFunc::frmNewFunc(QWidget* parent) : MonitorDialog(parent)
{
    setWindowTitle(QStringLiteral("New Function"));
    auto* top = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    txtName = new QLineEdit(this);
    txtUOM = new QLineEdit(this);
    form->addRow(QStringLiteral("Name:"), txtName);
    form->addRow(QStringLiteral("UOM:"), txtUOM);
    top->addLayout(form);

    auto* desc = new QGroupBox(QStringLiteral(" Description "), this);
    auto* descLayout = new QVBoxLayout(desc);
    txtDesc = new ucRT(desc);
    // A description is prose: no SQL colouring, lines wrapped at the box's edge.
    txtDesc->CodeMax1->SetColorSyntax(false);
    txtDesc->CodeMax1->setWrapMode(QsciScintilla::WrapWord);
    txtDesc->setMinimumHeight(Twips::ToPixelsY(1200));
    descLayout->addWidget(txtDesc);
    top->addWidget(desc, 1);

    auto* types = new QGroupBox(QStringLiteral(" Function Type "), this);
    auto* typeLayout = new QVBoxLayout(types);
    for (int i = 0; i < 3; ++i) {
        // Each option shows the formula its type computes.
        Option1[std::size_t(i)] = new QRadioButton(QStringLiteral("Function: ") + KpiEngine::GetKPIFormulaText(i), types);
        typeLayout->addWidget(Option1[std::size_t(i)]);
    }
    Option1[0]->setChecked(true);
    top->addWidget(types);

    top->addLayout(ButtonRow(cmdCancel, QStringLiteral("Cancel"), cmdCreate, QStringLiteral("New")));
    cmdCreate->setDefault(true);
    connect(cmdCreate, &QPushButton::clicked, this, [this] { CreateClick(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { CancelRequest(); });
    setFixedSize(Twips::ToPixelsX(6600), Twips::ToPixelsY(5400));
}

QString frmNewFunc::OldName() const { return txtName->property(kOldName).toString(); }
void frmNewFunc::SetOldName(const QString& name) { txtName->setProperty(kOldName, name); }

int frmNewFunc::FunctionType() const
{
    for (int i = 0; i < 3; ++i)
        if (Option1[std::size_t(i)]->isChecked())
            return i;
    return 0;
}

void frmNewFunc::SetFunctionType(int type)
{
    if (type >= 0 && type < 3)
        Option1[std::size_t(type)]->setChecked(true);
}

void frmNewFunc::showEvent(QShowEvent* event)
{
    const bool edit = mode != 0;
    setWindowTitle(edit ? QStringLiteral("Edit Function") : QStringLiteral("New Function"));
    cmdCreate->setText(edit ? QStringLiteral("Save") : QStringLiteral("New"));
    MonitorDialog::showEvent(event);
}

void frmNewFunc::CreateClick()
{
    txtName->setText(txtName->text().trimmed());
    if (txtName->text().isEmpty()) {
        Dialogs::Get().MsgBox(QStringLiteral("Function name cannot be null."), Mb::OKOnly, Dialogs::ProductName(), this);
        return;
    }
    rtn = 1;
    hide();
}
