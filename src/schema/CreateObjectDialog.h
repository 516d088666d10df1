#pragma once

#include "schema/CreateDialogFrame.h"

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QFormLayout;
class LookupCombo;
class QLineEdit;
class QRadioButton;
class QVBoxLayout;
struct StorageOptions;

// What the Create Table and Create Index dialogs share beyond the frame: the Name, Schema
// and Tablespace rows and the Storage and Options pages. A dialog adds its own pages, then
// Finish.
class CreateObjectDialog : public CreateDialogFrame {
    Q_OBJECT
public:
    ~CreateObjectDialog() override;

    QLineEdit* txtTBName = nullptr;
    LookupCombo *cmbOwner = nullptr, *cmbTablespace = nullptr;
    QLineEdit *txtINITIAL = nullptr, *txtNEXT = nullptr, *txtPCTINCREASE = nullptr, *txtMINEXTENTS = nullptr,
              *txtMAXEXTENTS = nullptr, *txtPCTFREE = nullptr, *txtINITRANS = nullptr, *txtMAXTRANS = nullptr,
              *txtFREELISTS = nullptr, *txtFREELISTGROUPS = nullptr, *txtPallValue = nullptr;
    QComboBox *cmbInit = nullptr, *cmbNext = nullptr, *cmbBuffer = nullptr;
    QCheckBox *chkUnlimited = nullptr, *chkLogging = nullptr, *chkNoLogging = nullptr, *chkParallel = nullptr;
    QRadioButton *optPallDefault = nullptr, *optPallValue = nullptr;

protected:
    CreateObjectDialog(const QString& name, const QString& helpPage, const QString& created, QWidget* parent);

    // The rows Name, Schema and Tablespace of the General page, their lists read by the readers.
    void AddNameRows(QWidget* page, QVBoxLayout* v, const LookupCombo::Reader& schemas, const LookupCombo::Reader& tablespaces);
    // Adds the Storage and Options pages behind the dialog's own, the script pane and the buttons.
    void Finish();
    // The first state of the units and the buffer pool.
    void ResetStorage();
    // The storage and option fields both dialogs have.
    void FillStorage(StorageOptions& s) const;
    // A dialog's own rows of " Space Usage " and its own groups above " Logging Option ".
    virtual void AddSpaceRows(QWidget* box, QFormLayout* form);
    virtual void AddOptionGroups(QWidget* page, QVBoxLayout* v);

private:
    QWidget* BuildStorage();
    QWidget* BuildOptions();
};
