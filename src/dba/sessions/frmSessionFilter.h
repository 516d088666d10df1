#pragma once

#include <QDialog>
#include <QString>
#include <QVector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The "Session Filter" dialog: an operator and a value for each of seven session columns,
// handed back as the filter text. One instance serves every session list, owned by the
// window that shows it last; OK and Cancel hide it, its rows keep their contents until the
// next SetFilter.
class frmSessionFilter : public QDialog {
    Q_OBJECT
public:
    // The dialog, now owned by the owner's window and centred on its screen.
    static frmSessionFilter& Instance(QWidget* owner = nullptr);

    // Reset, then the rows the text names take their operator and value.
    void SetFilter(const QString& text);
    // The filter text of the rows with a value (also kept in gStrFilter).
    QString GetFilter();
    // Every value emptied, every operator " = ".
    void Reset();

    QString gStrFilter;
    bool rtn = false; // true after OK, false after Cancel

    // The row's controls, for tests.
    QComboBox* Operator(int row) const { return Combo1.value(row); }
    QLineEdit* Value(int row) const { return Text1.value(row); }
    QPushButton* OkButton() const { return cmdOK; }
    QPushButton* CancelButton() const { return cmdCancel; }
    QPushButton* ResetButton() const { return cmdReset; }

    void accept() override;
    void reject() override;

private:
    explicit frmSessionFilter(QWidget* parent = nullptr);
    // TAB and line breaks separate the filter's fields: a value never holds them.
    static void StripSeparators(QLineEdit* box);

    QVector<QLabel*> Label1;
    QVector<QComboBox*> Combo1;
    QVector<QLineEdit*> Text1;
    QPushButton* cmdReset = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdOK = nullptr;
};
