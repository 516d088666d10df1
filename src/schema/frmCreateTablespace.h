#pragma once

#include "schema/CreateDialogFrame.h"
#include "schema/CreateObjectDesigns.h"
#include "schema/DatafileRows.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class FlexGrid;

// The Create Tablespace dialog: name, type and status, the datafiles gathered in a grid,
// logging, extent and segment space management and default storage; composed into CREATE
// [TEMPORARY] TABLESPACE.
class frmCreateTablespace : public CreateDialogFrame {
    Q_OBJECT
public:
    explicit frmCreateTablespace(QWidget* parent = nullptr);
    static void Register();

    QString Caption() const override { return QStringLiteral("Create Tablespace"); }
    // Reads the server's major version: from 9 on dictionary management is not offered.
    void InitObject(const QStringList& arguments) override;
    void AddDatafileRow();
    void SaveDatafileRow();
    void ShowDatafileRow();
    void DeleteDatafileRow();
    // The type rule: Permanent shows status and logging, Temporary takes uniform extents.
    void ApplyType();
    TablespaceDesign Design() const;
    QString GetCreateSQL() override;
    const QVector<DatafileEntry>& Files() const { return m_files; }
    int MajorVersion() const { return m_version; }

    QLineEdit *txtTablespace = nullptr, *txtDatafile = nullptr, *txtSize = nullptr, *txtIncrement = nullptr,
              *txtMaxSize = nullptr, *txtExtSize = nullptr, *txtINITIAL = nullptr, *txtNEXT = nullptr, *txtMinSize = nullptr,
              *txtPCTINCREASE = nullptr, *txtMINEXTENTS = nullptr, *txtMAXEXTENTS = nullptr;
    QComboBox *cmbFileSize = nullptr, *cmbIncSize = nullptr, *cmbMaxSize = nullptr, *cmbExtSize = nullptr, *cmbInit = nullptr,
              *cmbNext = nullptr, *cmbMinSize = nullptr;
    QRadioButton *optTemp = nullptr, *optPermanent = nullptr, *optOnline = nullptr, *optoffline = nullptr,
                 *optUnlimited = nullptr, *optMaxSize = nullptr, *optExtMgtDict = nullptr, *optExtMgtLocal = nullptr,
                 *optExtAutomatic = nullptr, *optExtUniform = nullptr, *optSpaceAuto = nullptr, *optSpaceManual = nullptr,
                 *optLogging = nullptr, *optNoLogging = nullptr;
    QCheckBox *chkReuse = nullptr, *chkAuto = nullptr, *chkExtDefault = nullptr, *chkUnlimited = nullptr;
    QGroupBox *frmStatus = nullptr, *frmMax = nullptr, *frmLocal = nullptr, *frmDict = nullptr, *frmExtent = nullptr,
              *frmSpaceMgt = nullptr, *frmExtDefault = nullptr, *frmlogging = nullptr;
    QPushButton *cmdNew = nullptr, *cmdSave = nullptr, *cmdDel = nullptr;
    FlexGrid* flexDatafile = nullptr;

protected:
    bool CheckInput() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* BuildGeneral();
    QWidget* BuildStorage();
    DatafileRows::Inputs Inputs() const;
    void SetInputs(const DatafileRows::Inputs& in);
    // The grid from the rows, the current one highlighted.
    void ShowRows();
    // The current row made the grid's and highlighted.
    void SelectRow(int row);
    // Column 1 half the grid's width, the others a fifth each.
    void SizeColumns();

    QVector<DatafileEntry> m_files{DatafileEntry()};
    int m_current = 0;
    int m_version = 0;
};
