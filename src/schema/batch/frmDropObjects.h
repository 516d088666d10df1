#pragma once

#include "ora/OraPtr.h"
#include "schema/batch/BatchDialogFrame.h"
#include "schema/batch/BatchStatements.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QTimer;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class SchemaCombo;
class WorkerThread;
struct DialogRequest;
struct PanelQuery;

// The batch operation dialog: one operation (drop, compile, analyze, truncate, enable,
// disable, rebuild, lock, unlock, public synonyms) over many objects of one type. In list
// mode the user picks type, schema and objects; in fixed mode the opener's objects are
// chosen and nothing else can be. Its statements run on the session's worker and the run
// stops at the first failure.
class frmDropObjects : public BatchDialogFrame {
    Q_OBJECT
public:
    explicit frmDropObjects(QWidget* parent = nullptr);
    ~frmDropObjects() override;

    // "ShowDropObjects" (modal, on the opener's database and worker, fixed mode) and
    // "frmDropObjects" (the main window's: modeless, on a session of its own, list mode).
    static void Register();
    // Fills a dialog as ShowDropObjects does, short of showing it; user and server are the
    // opener's.
    static void Fill(frmDropObjects& dialog, const DialogRequest& request);

    void InitObject(bool pNoLoadList);
    void AddItems(const QString& pName);
    void AddAll();
    void ReloadObjects();
    void RemoveItems();
    // Runs one statement on the session's worker: "" or the server's text.
    QString ExecuteSQL(const QString& statement);
    // The script of the chosen objects as the controls now hold them.
    BatchScript BuildScript();
    void ShowSQL() override;
    // The run button.
    void Run();
    bool NoLoad() const { return m_noLoad; }
    QStringList Chosen() const;
    QStringList Available() const;

    OraDatabasePtr oraDatabase;
    OraSessionPtr oraSession;
    QString username, servername, sUser, sObject;
    QString OperName = QStringLiteral("DROP");
    bool CloseWin = false;
    bool IsInitObject = false;
    WorkerThread* sessionWorker = nullptr;

    QComboBox* cmbType = nullptr;
    SchemaCombo* cmbSchema = nullptr;
    QLabel *lbSchema = nullptr, *lbAvailable = nullptr, *lbDelete = nullptr, *lbObject = nullptr;
    QTreeWidget *lvObjects = nullptr, *lvDelete = nullptr;
    QToolBar* Toolbar1 = nullptr;
    QGroupBox *frmOptions = nullptr, *frmAnalyze = nullptr, *fmRebuild = nullptr;
    QCheckBox* chkOpt[8] = {};
    QRadioButton *optCompute = nullptr, *optEst = nullptr;
    QCheckBox *chkOnline = nullptr, *chkNoLogging = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void RunClicked() override { Run(); }
    void closeEvent(QCloseEvent* event) override;

private:
    void TypeClick();
    void SetCaptions();
    void SetDropOptions();
    void OptionTicked(int index, bool on);
    void LoadList(const PanelQuery& query);
    void FillSchemas();
    void SchemaPicked();
    void SetRunning(bool running);
    void AppendTo(QTreeWidget* list, const QString& name);
    int MajorVersion();
    BatchChoice Choice() const;

    bool m_noLoad = false;
    bool m_schemasFilled = false;
    int m_major = -1;
};
