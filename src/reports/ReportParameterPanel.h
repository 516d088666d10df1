#pragma once

#include <QGroupBox>
#include <QStringList>

class OraDatabase;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The parameter frame of the report window: five slots of a label, a text box and an
// editable drop-down, of which a report uses up to three. A slot keeps its bind name and
// its kind ("0" text box, "1" drop-down) with its label.
class ReportParameterPanel : public QGroupBox {
    Q_OBJECT
public:
    static constexpr int kSlots = 5;

    explicit ReportParameterPanel(QWidget* parent = nullptr);

    // Keeps the Run button centred under the slots.
    void resizeEvent(QResizeEvent* e) override;

    int VarCount() const { return m_varCount; }
    // Hides and empties every slot.
    void ResetPara();
    // Fills the next slot: kind 0 takes the default as its text; kind 1 lists "%" and then
    // listItems, and shows the default as its text ("%" when the default is empty).
    void AddPara(int kind, const QString& name, const QString& description, const QString& defaultValue,
                 const QStringList& listItems = {});
    // Lays the slots in use out and shows them, or "No Parameter Required".
    void ShowPara();
    // Every slot in use bound as a text input parameter under its bind name, so a value
    // never becomes part of a statement's text.
    void SetPara(OraDatabase& db) const;
    // The page's parameter block: each caption, " = ", the value with its markup escaped,
    // "<br>" and CR LF; then every ":" removed.
    QString GetPara() const;

    // The slot's value as it is bound: the drop-down's text or the text box's.
    QString Value(int slot) const;
    QString BindName(int slot) const;
    QString Kind(int slot) const;
    // The field the slot shows (the drop-down or the text box).
    QWidget* Field(int slot) const;

    QLabel* Label1[kSlots];
    QLineEdit* Text1[kSlots];
    QComboBox* Combo1[kSlots];
    QPushButton* cmdRun;

private:
    int m_varCount = 0;
};
