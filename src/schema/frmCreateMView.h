#pragma once

#include "ora/OraPtr.h"
#include "schema/PanelWindow.h"

struct DialogRequest;
class ucMView;

// The Create Materialized View window: the editor on its opener's database object, held shared so that the
// window stays usable after the opener closes. A new window for every opening; it stays open
// after Create and closes with its close box.
class frmCreateMView : public PanelWindow {
    Q_OBJECT
public:
    explicit frmCreateMView(QWidget* parent = nullptr);
    ~frmCreateMView() override;

    // Captions the window user@server - Create Materialized View and prepares the editor for schema;
    // the table is not used (the window opens with none).
    void InitControl(const OraDatabasePtr& database, const QString& schema, const QString& table, const QString& servername,
                     const QString& username);

    // A new window for the request (schema, server and user), coloured like the active child
    // window and shown modeless, owned by the main window.
    static frmCreateMView* Open(const DialogRequest& request);
    // Offers Open under "AddMView".
    static void Register();

    ucMView* ucMView1 = nullptr;
};
