#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QRadioButton;

// The connection of an OTHER source: a data source or a driver that unixODBC knows, or a
// connection string typed in, with user and password. The password goes into the string
// only with "Save Password" checked; the string is kept in memory only.
class frmOtherSource : public QDialog {
    Q_OBJECT
public:
    explicit frmOtherSource(QWidget* parent = nullptr);

    // The connection string of what was chosen; empty when nothing was.
    QString ConnectionString() const;
    // Lists the data sources and drivers again.
    void Reload();

    QRadioButton* optDataSource;
    QListWidget* lstDataSources;
    QRadioButton* optDriver;
    QComboBox* cmbDriver;
    QLineEdit* txtAttributes;
    QRadioButton* optString;
    QLineEdit* txtString;
    QLineEdit* txtUser;
    QLineEdit* txtPassword;
    QCheckBox* chkSavePassword;

private:
    void UpdateEnabled();
};
