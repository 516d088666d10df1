#pragma once

#include <QDialog>
#include <QHash>

class QCheckBox;
class QPushButton;

// The Script Options dialog: the eleven switches that shape every generated DDL script, read
// from and saved to the settings store. The program keeps one; Close hides it and every
// opening reads the store again.
class frmScriptOption : public QDialog {
    Q_OBJECT
public:
    explicit frmScriptOption(QWidget* parent = nullptr);

    // One switch as stored (ScriptOptions::GetOption): what the generators read.
    static int GetOption(const QString& name);
    // The boxes from the store, then the segment rule.
    void LoadOptions();
    // The boxes to the store; "Options saved" when every write succeeded, else the failure.
    void SaveOptions();

    // The box of a value name ("script_schema" ...).
    QCheckBox* Box(const QString& name) const { return m_boxes.value(name); }
    QCheckBox *chkSchema = nullptr, *chkSegment = nullptr, *chkStorage = nullptr, *chkTablespace = nullptr;
    QCheckBox *chkTerminator = nullptr, *chkComment = nullptr;
    QCheckBox *chkIndex = nullptr, *chkConstraint = nullptr, *chkRefConstraint = nullptr, *chkTrigger = nullptr, *chkGrant = nullptr;
    QPushButton *cmdClose = nullptr, *cmdSave = nullptr;

    // The program's dialog, loaded and shown without waiting for it.
    static frmScriptOption* Open();
    // Offers Open under the name "frmScriptOption".
    static void Register();

private:
    void SegmentRule(bool fromClick);
    QHash<QString, QCheckBox*> m_boxes;
};
