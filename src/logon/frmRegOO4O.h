#pragma once

#include <QDialog>

class QLabel;
class QTreeWidget;

// "Register Oracle Runtime Library": lists the Oracle client homes found and whether an
// Oracle ODBC driver is registered. There is no client library to register here: sessions
// reach Oracle through ODBC, so the window only reports what it finds.
class frmRegOO4O : public QDialog {
    Q_OBJECT
public:
    explicit frmRegOO4O(QWidget* parent = nullptr);

    // Fills the lists from the given findings (the window calls it with the machine's own).
    void ShowFindings(const QStringList& homes, const QStringList& odbcDrivers);

    QTreeWidget* lstHomes;
    QLabel* lbOdbc;
    QLabel* lbNote;
};
