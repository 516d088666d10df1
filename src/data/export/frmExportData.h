#pragma once

#include "data/export/ExportRun.h"
#include "ora/OraPtr.h"

#include <QDialog>
#include <QStringList>
#include <QVector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;
class ucEditGrid;

// The Export Data dialog: one for the program, hidden by Close. It writes a table or view
// that the user picks (object export) or a result set a caller hands over.
class frmExportData : public QDialog {
    Q_OBJECT
public:
    static frmExportData* Get();

    QString sType;
    QString sUser;
    QString sObject;
    OraDynasetPtr sqldynaset;
    OraDatabasePtr oraDatabase;

    void InitObject(const QString& servername, const QString& username);
    void Reset();
    // The column lists from a result set: the grid's header names in the grid's order, or
    // all fields in result order when headers is null.
    void SetColumns(const OraDynasetPtr& dynaset, const QStringList* headers);
    void ExportToClipboard();
    // Selects the tab of "csv", "excel", "sql" or "fixed"; another key changes nothing.
    void SelectTab(const QString& key);
    QString TabKey() const;
    void ShowObjectFrame(bool visible);

    // The Export button: the checks, then the run.
    void ExportClicked();
    void ChooseFile();
    void AbortClicked();
    void CloseClicked();

    // Controls, for tests.
    QComboBox* cmbUser = nullptr;
    QComboBox* cmbType = nullptr;
    QComboBox* cmbUserTable = nullptr;
    QTabBar* TabStrip1 = nullptr;
    QCheckBox* chkHeader = nullptr;
    QComboBox* CombSep = nullptr;
    QLineEdit* txtOutTable = nullptr;
    QCheckBox* chkSQL1 = nullptr;
    QCheckBox* chkSQL2 = nullptr;
    QRadioButton* optFile = nullptr;
    QRadioButton* optMem = nullptr;
    QCheckBox* chkSplit = nullptr;
    QComboBox* cmbFileSize = nullptr;
    QLineEdit* txtFile = nullptr;
    QCheckBox* chkUnicode = nullptr;
    ucEditGrid* ucColumn = nullptr;
    ucEditGrid* ucColumn2 = nullptr;
    QPushButton* cmdExport = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* Command1 = nullptr;
    QLabel* lbStatus = nullptr;
    QGroupBox* frmObject = nullptr;

    // The last run's result.
    const ExportRun::Result& LastResult() const { return m_last; }
    // The names of the hidden column list, in export order.
    QStringList ColumnNames() const;

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    // Esc: as Close, and nothing while a run writes.
    void reject() override;

private:
    frmExportData();
    void BuildControls();
    void SetUpGrids();
    void ApplyTabLayout();
    void DestinationChanged();
    void TypeChosen();
    void ObjectChosen();
    void RunExport();
    ExportRun::Options CollectOptions() const;
    QString ObjectQuery() const;

    struct ColumnEntry {
        QString name;
        int type = 0;
        int field = -1; // in the result set: two columns may bear one name
    };
    QVector<ColumnEntry> msFlexColumn;
    QGroupBox* frmOption = nullptr;
    QWidget* frmSep = nullptr;
    QWidget* frmInsertSep = nullptr;
    QGroupBox* frmFile = nullptr;
    QWidget* fmFileDest = nullptr;
    QPushButton* cmdFile = nullptr;
    QPushButton* cmdHelp = nullptr;
    QString m_clipboardText;
    bool m_abort = false;
    bool m_running = false;
    ExportRun::Result m_last;
};
