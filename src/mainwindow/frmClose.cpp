#include "mainwindow/frmClose.h"

#include "controls/shared/ucFrame.h"
#include "mainwindow/ClosePrompt.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

frmClose::frmClose(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(QStringLiteral("Trelvic"));
    setModal(true);
    Frame1 = new ucFrame(this);
    Frame1->setCaption(QString());
    Option1 = new QRadioButton(QStringLiteral("Close the current tab only"), Frame1);
    Option2 = new QRadioButton(QStringLiteral("Save all tabs and close the Window"), Frame1);
    Option3 = new QRadioButton(QStringLiteral("Close the Window without saving any tab."), Frame1);
    chkDefault = new QCheckBox(QStringLiteral("Save as default"), Frame1);
    chkNoAsk = new QCheckBox(QStringLiteral("Don't ask me anymore"), Frame1);
    Option1->setChecked(true);

    auto* frameLayout = new QVBoxLayout(Frame1);
    frameLayout->setContentsMargins(14, 12, 14, 12);
    frameLayout->setSpacing(8);
    frameLayout->addWidget(Option1);
    frameLayout->addWidget(Option2);
    frameLayout->addWidget(Option3);
    frameLayout->addSpacing(6);
    auto* checks = new QHBoxLayout;
    checks->addWidget(chkDefault);
    checks->addSpacing(16);
    checks->addWidget(chkNoAsk);
    checks->addStretch();
    frameLayout->addLayout(checks);

    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdOk);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(Frame1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOk, &QPushButton::clicked, this, &frmClose::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmClose::cmdCancel_Click);
}

frmClose* frmClose::Get()
{
    static QPointer<frmClose> form;
    if (!form)
        form = new frmClose;
    return form;
}

int frmClose::SelectedOption() const
{
    if (Option2->isChecked())
        return 2;
    if (Option3->isChecked())
        return 3;
    return 1;
}

void frmClose::cmdOk_Click()
{
    ClosePrompt::Accept(SelectedOption(), chkDefault->isChecked(), chkNoAsk->isChecked());
    chkDefault->setChecked(false);
    rtn = 1;
    done(QDialog::Accepted);
}

void frmClose::cmdCancel_Click()
{
    chkDefault->setChecked(false);
    rtn = 0;
    done(QDialog::Rejected);
}

void frmClose::showEvent(QShowEvent* e)
{
    switch (ClosePrompt::StoredOption()) {
    case 2: Option2->setChecked(true); break;
    case 3: Option3->setChecked(true); break;
    default: Option1->setChecked(true); break;
    }
    QDialog::showEvent(e);
}

// Only OK and Cancel leave the dialog.
void frmClose::closeEvent(QCloseEvent* e) { e->ignore(); }

void frmClose::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        cmdCancel_Click();
        return;
    }
    QDialog::keyPressEvent(e);
}
