#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// Names the tnsnames.ora file that the program reads instead of the Oracle home's own,
// or clears that choice (the setting "DefaultTNS").
class frmTNS : public QDialog {
    Q_OBJECT
public:
    explicit frmTNS(QWidget* parent = nullptr);

    QLineEdit* txtTNS;
    QPushButton* cmdBrowse;
    QPushButton* cmdCancel;
    QPushButton* cmdReset;
    QPushButton* cmdSave;

    // Reloads the text box from the stored setting; runs each time the window shows.
    void Activate();
    void Browse();
    void Apply();
    void Reset();

protected:
    void showEvent(QShowEvent* e) override;
};
