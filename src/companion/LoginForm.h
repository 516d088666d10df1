#pragma once

#include "companion/ConnectionList.h"
#include "logon/SessionOpener.h"
#include "ora/OraPtr.h"

#include <QDialog>

#include <memory>

class ChildWindow;
class LogonFields;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QWidget;

namespace companion {

// The logon window of the companion programs: asks for server, user and password, keeps
// the saved connections (never a password) and hands the typed credentials back. The
// caller sets the caption, runs exec() and reads rtn; with 1 it opens its own session from
// gServername, gUsername and gPassword. The window stays loaded between shows; its close
// box unloads it, and the next show loads it afresh.
class LoginForm : public QDialog {
    Q_OBJECT
public:
    explicit LoginForm(QWidget* parent = nullptr);
    ~LoginForm() override;

    // 1 after Connect, 0 after Cancel, the close box, or a fresh load.
    int rtn = 0;
    QString gUsername; // upper-cased
    QString gPassword; // memory only
    QString gServername;
    // What T_GetConnect opened, and its error text (empty after success).
    OraSessionPtr oraSession;
    OraDatabasePtr oraDatabase;
    QString rtnError;

    // Opens a session with gServername, gUsername and gPassword through the main logon's
    // opener; the failure's text goes to rtnError and the earlier session stays.
    void T_GetConnect();
    // Hands the credentials and the session of T_GetConnect to a window.
    void SetConnection(ChildWindow* lForm);
    void LockExecute(bool flag);
    // Stores the typed connection and refreshes its row.
    void AddRegConnection();
    // Reads the settings and the saved connections into the window.
    void LoadRegConnection();
    // Group and Type of the saved connection that matches the typed server and user.
    void GetGroup();
    // Records the typed connection on Connect.
    void AddConnection();

    void ConnectClick();
    void CancelClick();
    // A row of the list to the fields.
    void ListClick(int row);
    // A header click: sorts by that column, flipping the order.
    void ColumnClick(int column);
    // "delete", "icon" or "report".
    void Toolbar1Click(const QString& key);
    // "save".
    void Toolbar2Click(const QString& key);
    void SetOptionsOpen(bool open);
    bool OptionsOpen() const { return m_optionsOpen; }
    // 0 icon view, 3 report view.
    int View() const { return m_view; }
    const ConnectionList& Connections() const { return m_list; }
    // The selected row, -1 for none.
    int SelectedRow() const;
    void SelectRow(int row);

    QToolBar* Toolbar1;
    QStackedWidget* ListView1; // icon view, then report view
    QListWidget* lvIcons;
    QTreeWidget* lvReport;
    QGroupBox* frmUserInfo;
    QLabel* Label1;
    QLineEdit* username;
    QLabel* Label2;
    QLineEdit* password;
    QLabel* Label3;
    QComboBox* servername;
    QGroupBox* fmOption;
    QWidget* optionBody;
    QComboBox* combGroup;
    QComboBox* combType;
    QToolBar* Toolbar2;
    QToolButton* imgOpen;
    QToolButton* imgClose;
    QWidget* frmConnect;
    QLabel* Label5;
    QLabel* Label6; // a caller may put its name and version here
    QPushButton* cmdCancel;
    QPushButton* connect;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void reject() override;

private:
    void BuildControls();
    void Load();
    void Unload();
    void Layout();
    void SetView(int view);
    void RefillList(int selected);
    void ShowSortIcons();
    // Sets Group and Type on the row listing the typed user and server, added when none does.
    void UpdateConnectionItem();
    static void SortComboList(QComboBox* combo);

    ConnectionList m_list;
    std::unique_ptr<LogonFields> m_fields;
    SessionOpener m_opener;
    bool m_loaded = false;
    bool m_optionsOpen = false;
    int m_view = 0;
};

} // namespace companion
