#include "import/frmOtherSource.h"

#include "import/OdbcSource.h"
#include "import/SourceConnectionString.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

frmOtherSource::frmOtherSource(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Data Link Properties"));
    auto* layout = new QVBoxLayout(this);
    auto* what = new QGroupBox(QStringLiteral("Connect to:"), this);
    auto* w = new QVBoxLayout(what);
    optDataSource = new QRadioButton(QStringLiteral("Data source:"), what);
    lstDataSources = new QListWidget(what);
    lstDataSources->setMinimumHeight(90);
    optDriver = new QRadioButton(QStringLiteral("Driver:"), what);
    cmbDriver = new QComboBox(what);
    txtAttributes = new QLineEdit(what);
    txtAttributes->setPlaceholderText(QStringLiteral("Database=...;Server=..."));
    optString = new QRadioButton(QStringLiteral("Connection string:"), what);
    txtString = new QLineEdit(what);
    w->addWidget(optDataSource);
    w->addWidget(lstDataSources);
    w->addWidget(optDriver);
    auto* driverRow = new QHBoxLayout;
    driverRow->addWidget(cmbDriver, 1);
    driverRow->addWidget(txtAttributes, 2);
    w->addLayout(driverRow);
    w->addWidget(optString);
    w->addWidget(txtString);
    layout->addWidget(what);

    auto* logon = new QGroupBox(QStringLiteral("Log on:"), this);
    auto* form = new QFormLayout(logon);
    txtUser = new QLineEdit(logon);
    txtPassword = new QLineEdit(logon);
    txtPassword->setEchoMode(QLineEdit::Password);
    chkSavePassword = new QCheckBox(QStringLiteral("Save Password"), logon);
    form->addRow(QStringLiteral("User name:"), txtUser);
    form->addRow(QStringLiteral("Password:"), txtPassword);
    form->addRow(QString(), chkSavePassword);
    layout->addWidget(logon);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    for (QRadioButton* b : {optDataSource, optDriver, optString})
        connect(b, &QRadioButton::toggled, this, &frmOtherSource::UpdateEnabled);
    connect(lstDataSources, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    Reload();
    resize(460, sizeHint().height());
}

void frmOtherSource::Reload()
{
    lstDataSources->clear();
    lstDataSources->addItems(OdbcSource::DataSources());
    cmbDriver->clear();
    cmbDriver->addItems(OdbcSource::Drivers());
    if (lstDataSources->count() > 0) {
        lstDataSources->setCurrentRow(0);
        optDataSource->setChecked(true);
    } else {
        optDataSource->setEnabled(false);
        (cmbDriver->count() > 0 ? optDriver : optString)->setChecked(true);
    }
    UpdateEnabled();
}

void frmOtherSource::UpdateEnabled()
{
    lstDataSources->setEnabled(optDataSource->isChecked());
    cmbDriver->setEnabled(optDriver->isChecked());
    txtAttributes->setEnabled(optDriver->isChecked());
    txtString->setEnabled(optString->isChecked());
}

QString frmOtherSource::ConnectionString() const
{
    QString out;
    if (optDataSource->isChecked()) {
        if (!lstDataSources->currentItem())
            return QString();
        out = SourceConnectionString::Pair(QStringLiteral("DSN"), lstDataSources->currentItem()->text());
    } else if (optDriver->isChecked()) {
        if (cmbDriver->currentText().isEmpty())
            return QString();
        // A driver's name always goes in braces.
        out = QStringLiteral("Driver={") + QString(cmbDriver->currentText()).replace(QLatin1Char('}'), QStringLiteral("}}"))
              + QLatin1Char('}');
        if (!txtAttributes->text().trimmed().isEmpty())
            out += QLatin1Char(';') + txtAttributes->text().trimmed();
    } else {
        out = txtString->text().trimmed();
        if (out.isEmpty())
            return QString();
    }
    if (!txtUser->text().isEmpty())
        out += QLatin1Char(';') + SourceConnectionString::Pair(QStringLiteral("UID"), txtUser->text());
    if (chkSavePassword->isChecked() && !txtPassword->text().isEmpty())
        out += QLatin1Char(';') + SourceConnectionString::Pair(QStringLiteral("PWD"), txtPassword->text());
    return out;
}
