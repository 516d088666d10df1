#pragma once

#include "dba/security/RoleStatements.h"
#include "objects/PanelQuery.h"
#include "ora/OraPtr.h"

#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class WorkerThread;
struct PanelFetch;

// The General page of a role: its name and how it is identified. A new role ("NEW") takes a
// name; a loaded one ("EDIT") keeps its name and may change its identification.
class ucRoleDetails : public QWidget {
    Q_OBJECT
public:
    explicit ucRoleDetails(QWidget* parent = nullptr);

    void InitObjects(const QString& mode);
    // The query that reads the role, and its rows put on the page; a failure is shown and
    // what was set before stays.
    static PanelQuery DetailQuery(const QString& role);
    void ShowDetail(const PanelFetch& f, const QString& role);
    void Reset();
    // Name and passwords emptied, the method kept (a copied template).
    void ClearCopy();
    QString RoleName() const;
    // Says why the entries cannot be applied (and focuses the box), or true.
    bool DataValidation();
    RolePage Page() const;
    const RoleRecord& Record() const { return m_record; }
    bool Editing() const { return m_mode == QLatin1String("EDIT"); }
    QList<QWidget*> GetControls();

    QLineEdit* txtUsername = nullptr;
    QRadioButton *optNone = nullptr, *optPassword = nullptr, *optExternal = nullptr, *optGlobal = nullptr;
    QLineEdit *txtPassword = nullptr, *txtPassword2 = nullptr;
    QLabel *Label3 = nullptr, *Label4 = nullptr;

private:
    void Select(RoleMethod m);
    void ShowPasswordBoxes(bool visible);

    QGroupBox* Frame1 = nullptr;
    QString m_mode;
    RoleRecord m_record;
};
