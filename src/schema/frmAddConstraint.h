#pragma once

#include "ora/OraPtr.h"
#include "schema/PanelWindow.h"

struct DialogRequest;
class ucAddConstraint;

// The Add Constraint window: the constraint panel on its opener's database object, held
// shared so that the window stays usable after the opener closes. A new window for every
// opening; the user closes it with its close box.
class frmAddConstraint : public PanelWindow {
    Q_OBJECT
public:
    explicit frmAddConstraint(QWidget* parent = nullptr);
    ~frmAddConstraint() override;

    // Captions the window user@server - Add Constraint and hands the panel the database, the
    // schema and the table.
    void InitControl(const OraDatabasePtr& database, const QString& schema, const QString& table, const QString& servername,
                     const QString& username);

    // A new window for the request (schema, extra as the table, server and user), coloured like
    // the active child window and shown modeless, owned by the main window.
    static frmAddConstraint* Open(const DialogRequest& request);
    // Offers Open under "AddConstraint".
    static void Register();

    ucAddConstraint* ucAddConstraint1 = nullptr;
};
