#pragma once

#include "monitor/MonitorDialog.h"
#include "monitor/kpi/KpiFunction.h"

#include <vector>

class KeyedToolbar;
class KpiFunctionFile;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class frmFunPara;
class frmNewFunc;

// The KPI function editor: the functions of "function.xml" with each one's two term lists,
// description and formula; adds, edits and deletes functions and terms, writing the file at
// every change. Opened modeless from the main window ("OK") and modal from the meter
// properties dialog ("Select" / "Cancel"). After a write that failed it shows the file's
// state again, so it never shows what the file lacks.
class frmFunction : public MonitorDialog {
    Q_OBJECT
public:
    frmFunction(KpiFunctionFile& file, frmNewFunc& newFunc, frmFunPara& para, QWidget* parent = nullptr);

    void LoadFun();
    void LoadValue();
    void SetListView(const QString& name);
    void InsertParameter(const QString& pPar, const QString& pName, const QString& pType, const QString& pOper);
    // Stores the selected function as the lists show it: appended (pInsert) or replacing the
    // one of its name. False when the list is empty or the write failed.
    bool InsertFunction(bool pInsert);
    void EnableObjects(bool enable);

    void Toolbar1Click(const QString& key);
    void Toolbar2Click(const QString& key);

    // The opener's two ways: modeless with "OK" only, modal with "Select" and "Cancel".
    void ShowAsEditor();
    int ShowAsPicker(const QString& current);

    // The selected function's name, "" when none.
    QString SelectedName() const;
    // The formula text shown, and the function type of the selected row.
    QString FormulaText() const;

    KeyedToolbar* Toolbar1;
    KeyedToolbar* Toolbar2;
    QTreeWidget* ListView1;
    QTreeWidget* lvA;
    QTreeWidget* lvB;
    QPlainTextEdit* txtDesc;
    QGroupBox* fmFun;
    QPlainTextEdit* txtFun;
    QPushButton* cmdSelect;
    QPushButton* cmdCancel;

protected:
    void showEvent(QShowEvent* event) override;
    void CancelRequest() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddFunction();
    void EditFunction();
    void DeleteFunction();
    void AddParameters();
    void DeleteParameter();
    void SortList();
    void ListsChanged();
    void BuildFormulaText(int type);
    void SetColumnWidths(QTreeWidget* list);
    // Rows of the list as terms, with their list letter.
    std::vector<KpiTerm> Terms(QTreeWidget* list, const QString& par) const;
    QTreeWidgetItem* AddRow(const QString& name, int type, const QString& unit);
    QTreeWidgetItem* Selected() const;
    int SelectedType() const;
    // Refills the list from the file and shows the function of that name again.
    void ShowFileState(const QString& name);
    QTreeWidget* CurrentList() const { return m_currentB ? lvB : lvA; }

    KpiFunctionFile& m_file;
    frmNewFunc& m_newFunc;
    frmFunPara& m_para;
    QString m_baseCaption;
    bool m_currentB = false;
};
