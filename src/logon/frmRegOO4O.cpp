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
    lstHomes->setHeaderLabels({QStringLiteral("ORACLE_HOME Name"), QStringLiteral("ORACLE_HOME Path"),
                               QStringLiteral("Version"), QStringLiteral("Found in")});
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
    QStringList names;
    for (const QString& entry : homes) {
        // One row per home name: the first place a name was found is the one shown.
        const QString name = entry.section(QLatin1Char('\t'), 1, 1).trimmed();
        if (names.contains(name, Qt::CaseInsensitive))
            continue;
        names.append(name);
        const QString folder = entry.section(QLatin1Char('\t'), 2).trimmed();
        const QString version = OracleHomes::GetOracleHomeVersion(folder);
        lstHomes->addTopLevelItem(new QTreeWidgetItem(
            {name, folder, version.isEmpty() ? QStringLiteral("(no client library)") : version,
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
