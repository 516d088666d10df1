#pragma once

#include "common/LogonHost.h"
#include "logon/ProgressStepper.h"
#include "logon/SessionOpener.h"

#include <QDialog>
#include <QPointer>

#include <deque>
#include <functional>
#include <memory>

class ChildWindow;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;
class LogonFields;
class frmChangePassword;
class QGroupBox;
class QMenu;
class PopupMenu;
class QToolBar;
class ucTree;

// The logon window and its broker: opens every session, creates each connected child
// window from its window-kind code, hands it the session and registers it with the main
// window; it also reconnects an existing window. One instance lives for the whole program;
// it is hidden between logons, never closed.
class LoginForm : public QDialog, public LogonHost {
    Q_OBJECT
    Q_PROPERTY(int ColorIndex MEMBER ColorIndex)
public:
    explicit LoginForm(QWidget* parent = nullptr);
    ~LoginForm() override;

    // LogonHost
    void Login(const QString& lType, const QString& lServername, const QString& lUsername, const QString& lPassword,
               bool lReconnect, ChildWindow* lForm, bool lAutoConnect) override;
    bool ShowModalForReconnect() override;
    QString ServerText() const override;
    QString UserText() const override;
    QString PasswordText() const override;
    void OpenConnection(const QString& server, const QString& user, const QString& password, OraSessionPtr& session,
                        OraDatabasePtr& database) override;
    void AddConnection() override;

    // Hands the last logon's connection to a window.
    void SetConnection(ChildWindow* lForm);
    // Empty on success, else the error text. An empty lUsername takes the fields.
    QString ConnectClick(ChildWindow* lForm, const QString& lServername, const QString& lUsername,
                         const QString& lPassword) override;
    // Raises OraError with the failure's text.
    void GetConnect();
    void ConnectButtonClick();
    void CancelClick();
    void LockExecute(bool flag);

    void BuildDirectConnectString();
    // Shows a server text on the tab it belongs to (an alias on "TNS", an address on "Direct").
    void ShowServerText(const QString& serverText);
    void SelectTab(const QString& key);
    QString SelectedTabKey() const;
    void StepProgressBar();
    void LoadTNSNames();
    // Trims and upper-cases text (written back) and lists it unless already listed.
    static void AddComboItemOnce(QComboBox* combo, QString& text);
    void ClearConnectionFields();
    void LoadConnectionInfo(const QString& user, const QString& server);
    // Makes the saved connection of user and server current (when user is given), then
    // fills the fields from the current row.
    void LoadConnectionInfoFromTree(const QString& pUser, const QString& pServer);
    // Records the fields' connection in the list: colour, protected password when asked, time.
    void SaveConnectionToTree();
    // The password saved for a connection; empty when none is.
    virtual QString GetSavedPassword(const QString& user, const QString& server);
    // Position (from 1) of the colour box entry with that name, 1 when none has it.
    int GetColorIndex(const QString& name) const;
    void SetConnectionView(bool tableMode);
    void Toolbar1Click(const QString& key);
    // A place of the "shortcut" button's menu: a shortcut for the selected connection.
    void ShortcutMenuClick(const QString& where);
    // The list's context menu at a point of the window; returns the chosen key.
    QString ShowListMenu(const QPoint& at);
    void ListMenuAction(const QString& key);
    static QString GetTimeStamp();

    void ViewTNSClick();
    void TNSClick();
    void Toolbar2Click(const QString& key);

    // Broker state: the request and the last successful logon.
    QString gType;
    bool gReconnect = false;
    ChildWindow* gForm = nullptr;
    QString gUsername;
    QString gServername;
    OraSessionPtr oraSession;
    OraDatabasePtr oraDatabase;
    QString rtnError;
    int ColorIndex = -1;
    // True while a recorded request waits for Connect.
    bool RequestPending() const { return m_pending; }

    // Controls.
    QGroupBox* frmUserInfo;
    QLineEdit* username;
    QLineEdit* password;
    QTabWidget* TabStrip1;
    QWidget* picTNS;
    QWidget* picDirect;
    QComboBox* servername;
    QPushButton* cmdViewTNS;
    QPushButton* cmdTNS;
    QLabel* lbTNS;
    QLineEdit* txthostname;
    QLineEdit* txtPort;
    QRadioButton* optService;
    QLineEdit* txtService;
    QRadioButton* optSID;
    QLineEdit* txtSID;
    QGroupBox* fmOption;
    QComboBox* cmbColor;
    QCheckBox* chkSavePassword;
    QToolBar* Toolbar2; // buttons keyed "new" and "save" (the action's data)
    QLabel* Label5;
    QLabel* lbVersion;
    QPushButton* cmdCancel;
    QPushButton* connect;
    QProgressBar* ProgressBar1;
    // The saved connections and their toolbar, in the left half.
    QToolBar* Toolbar1;
    ucTree* ucLogin1;
    PopupMenu& ListMenu();

    frmChangePassword* ChangePasswordDialog();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void reject() override;

private:
    void BuildControls();
    void OpenChildWindow();
    void ReconnectWindow(ChildWindow* window);
    void ShowForRequest(const QString& lType);
    void EndRequest();
    void RefreshTNSLabel();
    void SidOrService(bool sid);
    bool AskNewPassword(QString& newPassword);
    // fromFields false: a logon that did not come through the window's own fields, which
    // keeps the saved row's colour and password and only updates its time.
    void SaveConnection(bool atSessionEnd, bool fromFields);
    // Puts an older scrambled password of the row into the protected form, in the list
    // only; true when the row changed and must be written.
    bool SealScrambledPassword(int row);
    void LoadList(const QString& file = QString(), int sortColumn = 0, int sortOrder = 0);
    void UpdateToolbar1State();
    void OnListDrawImage(int pRow, int pCol, int xPixels, int yPixels, int lSizeX, int& pRightIndent);

    SessionOpener m_opener;
    ProgressStepper m_stepper{1};
    QTimer* m_progressTimer = nullptr;
    std::unique_ptr<frmChangePassword> m_changePassword;
    std::unique_ptr<LogonFields> m_fields;
    bool m_pending = false;
    bool m_fieldsLogon = false;     // the logon being opened came from the window's fields
    bool m_lastFromFields = false;  // the same for the last logon that succeeded
    std::unique_ptr<PopupMenu> m_listMenu;
    bool m_loading = false;
    QPointer<QWidget> m_formGuard; // gForm's form, to notice a window closed meanwhile
    // Requests that came while another was served (its logon waits with the event loop
    // running); each runs in turn once the one before it has been served.
    int m_serving = 0;
    std::deque<std::function<void()>> m_waitingRequests;
    struct Serving {
        LoginForm& form;
        explicit Serving(LoginForm& f);
        ~Serving();
    };
    void RunWaitingRequest();
};
