#pragma once

#include "common/LogonHost.h"
#include "logon/ProgressStepper.h"
#include "logon/SessionOpener.h"

#include <QDialog>
#include <QPointer>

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
class QToolBar;

// The logon window and its broker: opens every session, creates each connected child
// window from its window-kind code, hands it the session and registers it with the main
// window; it also reconnects an existing window. One instance lives for the whole program;
// it is hidden between logons, never closed.
class LoginForm : public QDialog, public LogonHost {
    Q_OBJECT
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
    void SaveConnectionToTree();
    // The password saved for a connection; empty while no password store exists.
    virtual QString GetSavedPassword(const QString& user, const QString& server);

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
    // The connection list and its toolbar take the left half once they exist.
    QToolBar* Toolbar1;
    QWidget* ucLogin1;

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

    SessionOpener m_opener;
    ProgressStepper m_stepper{1};
    QTimer* m_progressTimer = nullptr;
    std::unique_ptr<frmChangePassword> m_changePassword;
    std::unique_ptr<LogonFields> m_fields;
    bool m_pending = false;
    bool m_loading = false;
    QPointer<QWidget> m_formGuard; // gForm's form, to notice a window closed meanwhile
};
