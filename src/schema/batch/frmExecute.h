#pragma once

#include "common/DialogOpeners.h"
#include "schema/batch/BatchDialogFrame.h"

class QLabel;
class QPlainTextEdit;

// The confirm-and-run dialog: the opener's question over Show SQL, Execute and Close;
// Execute runs the statements on the opener's session one after the other, going on past a
// failure, and lists the compile errors of a unit whose ALTER ... COMPILE failed. One
// instance serves every opener; Close hides it.
class frmExecute : public BatchDialogFrame {
    Q_OBJECT
public:
    explicit frmExecute(QWidget* parent = nullptr);
    ~frmExecute() override;

    // Registers the shared dialog as the program's Execute dialog.
    static void Register();
    static frmExecute& Instance();
    // Prepares the dialog for a request as an opening does, short of showing it.
    void Open(const DialogOpeners::ExecuteRequest& request);
    // Opens it modally; whether Execute was pressed.
    bool ShowModal(const DialogOpeners::ExecuteRequest& request);

    void ShowSQL() override;
    void Execute();
    QString LogText() const;

    OraDatabasePtr oraDatabase;
    QString strExecute;
    bool isExecute = false;
    QString sUser, sObject;

    QWidget* frmDetails = nullptr;
    QLabel* lbText = nullptr;
    QPlainTextEdit* txtStatements = nullptr; // the statements under the question

protected:
    void RunClicked() override { Execute(); }
    void closeEvent(QCloseEvent* event) override;
};
