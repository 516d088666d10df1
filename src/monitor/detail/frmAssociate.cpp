#include "monitor/detail/frmAssociate.h"

#include "platform/Twips.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmAssociate::frmAssociate(QWidget* parent) : MonitorDialog(parent)
{
    setWindowTitle(QStringLiteral("Filter / Sort"));
    auto* grid = new QGridLayout(this);
    Label1 = new QLabel(QStringLiteral("Name contains:"), this);
    txtName = new QLineEdit(this);
    lbOrder = new QLabel(QStringLiteral("Order by:"), this);
    cmbOrder = new QComboBox(this);
    cmbOrder->addItems({QStringLiteral("Name"), QStringLiteral("Value")});
    cmbOrder->setCurrentIndex(-1);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(txtName, 0, 1);
    grid->addWidget(lbOrder, 1, 0);
    grid->addWidget(cmbOrder, 1, 1);
    grid->addLayout(ButtonRow(cmdOK, QStringLiteral("OK"), cmdCancel, QStringLiteral("Cancel")), 2, 0, 1, 2);
    cmdOK->setDefault(true);
    grid->setColumnStretch(1, 1);
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        rtn = 1;
        hide();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { CancelRequest(); });
    setFixedSize(Twips::ToPixelsX(4800), Twips::ToPixelsY(1800));
}
