#pragma once

#include "ora/OraPtr.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class frmProcBuilder;

// "Select Columns" and "Select Tables": a schema, its tables and views, and ticks; Insert
// hands the ticked names, comma-separated, to the window that opened the picker. One
// design for both: the column picker ticks the columns of the chosen table, the table
// picker the tables themselves.
class frmTablePicker : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Columns, Tables };
    // The program's one picker of each kind; it stays loaded after it is hidden.
    static frmTablePicker& Instance(Mode mode);
    explicit frmTablePicker(Mode mode, QWidget* parent = nullptr);

    QPointer<frmProcBuilder> pForm;
    // Shows the picker modally for pForm; the schema list is read again for another connection.
    void ShowFor(frmProcBuilder* form);

    QComboBox* Combo1 = nullptr;
    QListWidget* List1 = nullptr;
    QListWidget* List2 = nullptr; // the columns; none in the table picker
    QCheckBox* chkSname = nullptr;
    QCheckBox* chkAll = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdSelect = nullptr;

    void LoadSchemas();
    void LoadTables();
    void LoadColumns();
    void TickAll(bool on);
    // The text Insert delivers; empty when nothing is ticked.
    QString InsertText() const;
    void Insert();

    // prefix + name for each, joined by ", ".
    static QString Joined(const QString& prefix, const QStringList& names);

private:
    OraDatabasePtr Database() const;
    void ShowError(const QString& text);

    Mode m_mode;
    bool m_loaded = false;
    std::weak_ptr<class OraDatabase> m_schemaDb; // the connection the schema list was read on
};
