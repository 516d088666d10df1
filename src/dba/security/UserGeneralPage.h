#pragma once

#include "dba/security/UserStatements.h"
#include "objects/PanelQuery.h"
#include "ora/OraPtr.h"

#include <QWidget>

class LookupCombo;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class WorkerThread;
struct PanelFetch;

// The General page of a user: name, profile, authentication and password, immediate expiry,
// tablespaces and the account lock. It records what a load put on it, which the ALTER USER
// statements are composed against.
class UserGeneralPage : public QWidget {
    Q_OBJECT
public:
    explicit UserGeneralPage(QWidget* parent = nullptr);

    // The drop-down lists read on their first drop-down, queued on the worker.
    void SetLookups(const OraDatabasePtr& db, WorkerThread* worker);
    void SetNewMode(bool newUser);
    // The new user's defaults; the record stays.
    void ResetUserDefinition();
    // The query that reads the user, and its rows put on the page; false (the failure said)
    // when it could not.
    static PanelQuery DefinitionQuery(const QString& user);
    bool ShowDefinition(const PanelFetch& f, const QString& user);
    // Name and password boxes emptied, the rest kept (a copied template).
    void ClearCopy();
    UserPage Page() const;
    const UserRecord& Record() const { return m_record; }
    // Says why Apply cannot go on (and focuses the box), or true.
    bool CheckUserDefinition(bool newUser);

    QLineEdit* txtUsername = nullptr;
    LookupCombo *cmbProfile = nullptr, *cmbDefault = nullptr, *cmbTemp = nullptr;
    QRadioButton *optPassword = nullptr, *optExternal = nullptr;
    QLineEdit *txtPassword = nullptr, *txtPassword2 = nullptr;
    QCheckBox* chkExpire = nullptr;
    QRadioButton *optUnlock = nullptr, *optLock = nullptr;

private:
    void MethodClicked();

    QLabel *lbPassword = nullptr, *lbPassword2 = nullptr;
    UserRecord m_record;
};
