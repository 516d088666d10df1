#include "logon/frmRegOO4O.h"

#include "logon/OracleHomes.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

frmRegOO4O::frmRegOO4O(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Register Oracle Runtime Library"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Oracle homes found on this machine:"), this));
    lstHomes = new QTreeWidget(this);
    lstHomes->setRootIsDecorated(false);
    lstHomes->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Folder"), QStringLiteral("Client"),
                               QStringLiteral("Found in")});
    lstHomes->header()->setStretchLastSection(true);
    layout->addWidget(lstHomes, 1);
    lbOdbc = new QLabel(this);
    lbOdbc->setWordWrap(true);
    layout->addWidget(lbOdbc);
    lbNote = new QLabel(QStringLiteral("Nothing needs registering here: sessions reach Oracle through an ODBC driver "
                                       "of unixODBC, so this window only shows what it finds."),
                        this);
    lbNote->setWordWrap(true);
    layout->addWidget(lbNote);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(640, 360);
    ShowFindings(OracleHomes::SearchOracleHomes(), OracleHomes::OracleOdbcDrivers());
}

void frmRegOO4O::ShowFindings(const QStringList& homes, const QStringList& odbcDrivers)
{
    lstHomes->clear();
    for (const QString& entry : homes) {
        const QString folder = entry.section(QLatin1Char('\t'), 2);
        const QString version = OracleHomes::GetOracleHomeVersion(folder);
        lstHomes->addTopLevelItem(new QTreeWidgetItem(
            {entry.section(QLatin1Char('\t'), 1, 1), folder, version.isEmpty() ? QStringLiteral("(no client library)") : version,
             entry.section(QLatin1Char('\t'), 0, 0)}));
    }
    for (int c = 0; c < 3; ++c)
        lstHomes->resizeColumnToContents(c);
    if (homes.isEmpty()) {
        auto* none = new QTreeWidgetItem({QStringLiteral("(none found)")});
        lstHomes->addTopLevelItem(none);
        none->setFirstColumnSpanned(true);
    }
    if (odbcDrivers.isEmpty()) {
        lbOdbc->setText(QStringLiteral("No Oracle ODBC driver is registered with unixODBC (%1).")
                            .arg(OracleHomes::OdbcInstPath()));
    } else {
        QStringList names;
        for (const QString& d : odbcDrivers)
            names.append(d.section(QLatin1Char('\t'), 0, 0) + QStringLiteral(" (") + d.section(QLatin1Char('\t'), 1) +
                         QLatin1Char(')'));
        lbOdbc->setText(QStringLiteral("Oracle ODBC driver registered with unixODBC: ") + names.join(QStringLiteral(", ")));
    }
}
