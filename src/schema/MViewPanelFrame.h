#pragma once

#include "objects/DetailPanel.h"
#include "objects/PanelRunner.h"
#include "schema/LookupCombo.h"

#include <QHash>
#include <QVector>

#include <optional>

class KindTabStrip;
class LookupCombo;
class QCheckBox;
class QLabel;
class QComboBox;
class QPushButton;
class QStackedWidget;
class ucGenScript;
class ucScript;

// What the materialized view editor and the log panel share: the tab strip over the pages,
// the script pane that Show SQL and Create show over it, Show SQL and Create below, and
// their statements and loads on the host's session worker. While one runs the tab strip and
// the buttons wait; a DisObject asked for meanwhile runs when it ends, for the object named
// last.
class MViewPanelFrame : public DetailPanel {
    Q_OBJECT
public:
    explicit MViewPanelFrame(QWidget* parent = nullptr);
    ~MViewPanelFrame() override;

    // The statement of the fields: what Show SQL shows and Create runs, each statement with
    // the values it binds; an empty script means nothing to run.
    struct Script {
        QString text;
        QVector<PanelQuery> statements;
        QStringList shown; // each statement as the run's log shows it; none: as sent
    };
    virtual Script BuildScript() = 0;

    // The buttons as a click runs them.
    void ShowSQL();
    void Create();
    void HideScript();

    void SelectTab(const QString& key);
    QString SelectedTabKey() const;
    bool ScriptShown() const;
    bool Busy() const { return m_busy > 0; }
    // Create's statements run, or their answer is being shown.
    bool Creating() const { return m_creating; }
    bool isEdit() const { return m_isEdit; }

    KindTabStrip* TabStrip1 = nullptr;
    ucScript* ucScript1 = nullptr;
    QPushButton *cmdShowSQL = nullptr, *cmdCreate = nullptr;
    ucGenScript* ucGenScript1 = nullptr; // the Script page's pane, made on its first visit

signals:
    // Create has returned after running statements.
    void CreateEnded();

protected:
    // A page under a new tab, its caption and key as given.
    QWidget* AddPage(const QString& caption, const QString& key);
    // Detail mode's first steps: Apply for Create, the Script tab (and any other) added.
    void EnterDetailMode();
    // Create's checks before anything is built: false after a refusal was shown.
    virtual bool ReadyToCreate() { return true; }
    // A tab's page comes to the front; detail mode loads it first.
    virtual void LoadPage(const QString& key) { (void)key; }
    // Runs what DisObject asks for, unless a load or run is under way (then it runs after).
    bool DeferShow();

    // The query's rows, or nullopt after its failure was shown.
    std::optional<PanelFetch> Fetched(const PanelQuery& q, const std::function<void(OraDynaset&)>& row = nullptr);
    // A list reader for a combo, queued on the panel's worker: the first column of q's rows,
    // with extra appended.
    std::function<std::optional<LookupCombo::Read>()> ListOf(std::function<PanelQuery()> q, const QString& extra = QString());
    void MsgBox(const QString& text);
    // The Script page: the DDL of the objects the host names (else sObject) as type.
    void LoadScriptPage(QWidget* page, const QString& type, int kindIndex);
    // A Describe window for the table sUser.name on the panel's connection; none without a name.
    void DescribeTable(const QString& name);

    // The pages' fields, named.
    static LookupCombo* NewCombo(QWidget* parent, const char* name);
    static QCheckBox* NewBox(QWidget* parent, const char* name, const char* caption);
    static QLabel* NewLabel(QWidget* parent, const char* text);
    // The text shown, the entry of that text current (none when the list lacks it); no signal.
    static void SetComboText(QComboBox* c, const QString& text);

    class BusyScope {
    public:
        explicit BusyScope(MViewPanelFrame& panel);
        ~BusyScope();
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        MViewPanelFrame& m_panel;
    };

    PanelRunner m_run;

private:
    void OnTabClick();
    void ShowScriptPane();
    void EnableButtons();
    // "" when it ran, else the failure's text, never empty.
    QString Execute(const PanelQuery& q);

    QStackedWidget* m_top = nullptr; // the tabs and pages, or the script pane over them
    QStackedWidget* m_pages = nullptr;
    QHash<QString, QWidget*> m_pageOf;
    bool m_isEdit = false;
    bool m_tabsReady = false;
    int m_busy = 0;
    bool m_creating = false;
    int m_statements = 0; // the panel's statements under way
    bool m_showPending = false;
};
