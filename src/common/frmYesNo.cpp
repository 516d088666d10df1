/*
 * Shows a modal Yes/No question and lets the user switch it off for later calls. The buttons store
 * their answer in rtn and hide the dialog, which ends exec, and AskYesNoOnce then reads rtn and
 * the check box. The caller owns the dontAsk flag and must keep it between calls for the choice to
 * last.
 */
#include "common/frmYesNo.h"

#include "platform/Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmYesNo::frmYesNo(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      lbText(new QLabel(this)),
      chkNoAskMe(new QCheckBox(QStringLiteral("Do not ask me anymore."), this)),
      cmdNo(new QPushButton(QStringLiteral("No"), this)),
      cmdYes(new QPushButton(QStringLiteral("Yes"), this))
{
    setObjectName(QStringLiteral("frmYesNo"));
    setWindowIcon(QApplication::windowIcon());
    lbText->setWordWrap(true);
    lbText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lbText->setMinimumWidth(Twips::ToPixelsX(4215));
    lbText->setMinimumHeight(Twips::ToPixelsY(555));
    cmdNo->setMinimumWidth(Twips::ToPixelsX(1215));
    cmdYes->setMinimumWidth(Twips::ToPixelsX(1215));
    // Keeps Yes from becoming the default button when it takes focus, so No stays the default.
    cmdYes->setAutoDefault(false);
    cmdNo->setAutoDefault(true);
    cmdNo->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdNo);
    buttons->addWidget(cmdYes);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(Twips::ToPixelsX(180), Twips::ToPixelsY(240), Twips::ToPixelsX(180), Twips::ToPixelsY(150));
    box->addWidget(lbText, 1);
    box->addWidget(chkNoAskMe);
    box->addSpacing(Twips::ToPixelsY(120));
    box->addLayout(buttons);
    // Ties the dialog to its layout's size hint, so it grows with the text and the user cannot
    // resize it.
    box->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdYes, &QPushButton::clicked, this, [this] {
        // Set before hiding, since the caller reads rtn as soon as exec returns.
        rtn = 1;
        hide();
    });
    connect(cmdNo, &QPushButton::clicked, this, [this] {
        rtn = 0;
        hide();
    });
}

void frmYesNo::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Each showing starts unticked and on No, so a tick from an earlier showing cannot carry over.
    chkNoAskMe->setChecked(false);
    cmdNo->setFocus();
}

bool AskYesNoOnce(const QString& caption, const QString& text, bool& dontAsk, QWidget* owner)
{
    if (dontAsk)
        return true;
    frmYesNo d(owner ? owner : QApplication::activeWindow());
    d.setWindowTitle(caption);
    d.lbText->setText(text);
    d.rtn = 0;
    // Hiding the dialog ends its modal loop, as the buttons do; the close box leaves rtn 0.
    d.exec();
    // A tick combined with No is dropped here, before dontAsk can change.
    if (d.rtn == 0)
        return false;
    if (d.chkNoAskMe->isChecked())
        dontAsk = true;
    return true;
}
