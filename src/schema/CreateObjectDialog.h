#pragma once

#include "common/ObjectDialog.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QFormLayout;
class LookupCombo;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedLayout;
class QTabWidget;
class QVBoxLayout;
class WorkerThread;
class rtCM;
struct StorageOptions;

// What the Create dialogs share: the tab strip, the Storage and Options pages, the script
// pane over the tabs, the buttons Show SQL, Help, Create and Close, and the run of the
// composed statement on the dialog's own session. A dialog adds its own pages, then Finish.
class CreateObjectDialog : public QWidget, public ObjectDialog {
    Q_OBJECT
public:
    ~CreateObjectDialog() override;

    QWidget* Form() override { return this; }

    // The statement of the design, or "" after a refusal that was shown.
    virtual QString GetCreateSQL() = 0;
    void ShowSQL();
    void Create();
    void HideScript();
    bool ScriptShown() const;

    QTabWidget* TabStrip1 = nullptr;
    QLineEdit* txtTBName = nullptr;
    LookupCombo *cmbOwner = nullptr, *cmbTablespace = nullptr;
    QLineEdit *txtINITIAL = nullptr, *txtNEXT = nullptr, *txtPCTINCREASE = nullptr, *txtMINEXTENTS = nullptr,
              *txtMAXEXTENTS = nullptr, *txtPCTFREE = nullptr, *txtINITRANS = nullptr, *txtMAXTRANS = nullptr,
              *txtFREELISTS = nullptr, *txtFREELISTGROUPS = nullptr, *txtPallValue = nullptr;
    QComboBox *cmbInit = nullptr, *cmbNext = nullptr, *cmbBuffer = nullptr;
    QCheckBox *chkUnlimited = nullptr, *chkLogging = nullptr, *chkNoLogging = nullptr, *chkParallel = nullptr;
    QRadioButton *optPallDefault = nullptr, *optPallValue = nullptr;
    QPushButton *cmdShowSQL = nullptr, *cmdHelp = nullptr, *cmdCreate = nullptr, *cmdCancel = nullptr;
    rtCM* rTxtScript = nullptr;

protected:
    // name: the object name; helpPage: the page Help opens; created: the message of a run
    // that the server answered without an error.
    CreateObjectDialog(const QString& name, const QString& helpPage, const QString& created, QWidget* parent);

    // Registers a dialog with ObjectDialogs and the openers under its object name; withExtra
    // hands the request's extra argument on.
    static void RegisterDialog(const QString& name, std::function<ObjectDialog*()> make, bool withExtra);
    using Loader = std::function<std::optional<QStringList>()>;
    // The rows Name, Schema and Tablespace of the General page, their lists read by the loaders.
    void AddNameRows(QWidget* page, QVBoxLayout* v, const Loader& schemas, const Loader& tablespaces);
    // The statement text, or "" after the refusal was shown.
    QString Composed(const QString& refusal, const std::function<QString()>& text);
    // Adds the Storage and Options pages behind the dialog's own, the script pane and the buttons.
    void Finish();
    // The first state of the units and the buffer pool.
    void ResetStorage();
    // The storage and option fields both dialogs have.
    void FillStorage(StorageOptions& s) const;
    // A dialog's own rows of " Space Usage " and its own groups above " Logging Option ".
    virtual void AddSpaceRows(QWidget* box, QFormLayout* form);
    virtual void AddOptionGroups(QWidget* page, QVBoxLayout* v);
    static QLineEdit* NamedField(QWidget* parent, const char* name);

    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

    std::unique_ptr<WorkerThread> m_worker;
    bool m_running = false;

private:
    QWidget* BuildStorage();
    QWidget* BuildOptions();
    QWidget* BuildScript();
    void SetBusy(bool busy);

    QStackedLayout* m_stack = nullptr;
    QString m_helpPage;
    QString m_created;
};
