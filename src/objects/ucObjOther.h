#pragma once

#include "objects/DetailPanel.h"
#include "objects/PanelFrame.h"
#include "objects/PanelRunner.h"
#include "ora/OraSqlStmt.h"

#include <memory>

class KeyedToolbar;
class KindTabStrip;
class QComboBox;
class QVBoxLayout;
class WorkerThread;
class rtCM;
class ucCompileError;
class ucDesObj;
class ucMyGrid;
class ucReference;

// The detail panel of a procedure, function, package, trigger, constraint, sequence or
// synonym (kinds 3 to 9): the kind's tabs, each loaded from the dictionary when shown, on
// the session's worker with the strip disabled.
class ucObjOther : public DetailPanel {
    Q_OBJECT
public:
    explicit ucObjOther(QWidget* parent = nullptr);
    ~ucObjOther() override;

    // Registers the class for the kinds 3 to 9 of the browser's detail panels.
    static void Register();

    OraSqlStmtPtr sqldynaset; // the statement object of the last successful compile
    QString sType; // type word of the kind
    QString sIdx;  // kind index as text
    int linesBeforeBlock = 0;
    int smartTabMode = 1;
    bool noAskCompile = false;

    void InitTab(int& kindIndex) override;
    void DisObject() override;
    void Reset() override;
    void MyTabClick();
    void Clear();
    void ResizeOthers();

    // The toolbar's commands by key, as a click runs them.
    void ButtonClick(const QString& key);
    // Revokes the current row's privilege, or every listed one, through the Execute dialog.
    void RevokeGrants(bool all);
    void CompileSource();
    void SaveCodeToFile();
    void CollapseArgumentTree();
    void ExpandArgumentTree();

    // The first record of query (binding owner and name to sUser and sObject) as NAME/VALUE
    // rows of the grid; kindIndex is not read.
    void DescribeObject(int kindIndex, const QString& query);
    void DescribeObject2(int kindIndex, const QString& query) { DescribeObject(kindIndex, query); }

    // Selects a tab by its key, as a click does.
    void SelectTab(const QString& key);
    QString SelectedTabKey() const;
    QStringList TabKeys() const;
    bool ErrorPressed() const;

    // Controls (the run-time ones are null until first needed).
    KindTabStrip* TabStrip1 = nullptr;
    QWidget* frmDetails = nullptr;
    KeyedToolbar* tbSubBar = nullptr;
    ucMyGrid* msFlexFrame = nullptr;
    rtCM* rtbFrame = nullptr;
    ucCompileError* ucCompileError1 = nullptr;
    ucReference* ucReference1 = nullptr;
    QComboBox* cmbFun = nullptr;
    QWidget* Picture2 = nullptr;   // splitter of a synonym's Info tab
    ucDesObj* ucDesObj1 = nullptr; // the synonym's target below it
    DetailPanel* ucAddConstraint1 = nullptr; // a constraint's General tab

    // The splitter's top in twips; the user moves it, the layout never does.
    int SplitterTop() const { return m_splitTop; }

    // How many objects the source tab shows (the host's selection).
    int ShownObjects() const { return m_shownObjects; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnTabClick();
    void LoadTab(const QString& key);
    void LoadArguments();
    void LoadPackageArguments();
    void LoadCode(const QString& key);
    // The trigger's CREATE text into text; false (and a message shown) when it could not be read.
    bool TriggerSource(const QString& name, QString& text);
    void LoadScript();
    void ShowDependencyTab();
    void FillGrid(const PanelQuery& q);
    void FillRecord(const PanelQuery& q);
    void CreateEditor();
    void CreateErrorList();
    void CreateReferenceTree();
    void CreateProcedureList();
    void CreateSplitter();
    void CreateDescribePanel();
    void CreateConstraintEditor();
    void ShowSynonymTarget();
    // Inside the describe panel of a synonym's Info tab: no further one nests here.
    bool InsideSynonymTarget() const;
    bool SplitterEvent(QEvent* event);
    void OnErrorLine(const QString& line);
    void OnEditorKey(int key, int modifiers);
    WorkerThread& Worker() { return m_run.Worker(); }
    QStringList SelectedNames(int kind);

    PanelRunner m_run;
    PanelFrame m_frame;
    int m_kind = -1;
    bool isTabInit = false;
    int m_shownObjects = 1;
    QVBoxLayout* m_frameLayout = nullptr;
    QAction* m_cmbFunAction = nullptr;
    int m_splitTop = 1500;
    bool m_splitDragged = false;
    bool m_splitMoved = false;
};
