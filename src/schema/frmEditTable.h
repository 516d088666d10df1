#pragma once

#include "schema/EditorWindow.h"

struct DialogRequest;
class ucEditTable;

// The Edit Table window: one table editor in a window of its own, on its opener's
// connection. It closes by the editor's Close button only.
class frmEditTable : public EditorWindow {
    Q_OBJECT
public:
    explicit frmEditTable(QWidget* parent = nullptr);
    ~frmEditTable() override;

    QString STable;

    // Hands the editor the connection, marks it a pop-up, loads the table and captions the window.
    void InitObject();
    void LoadTable(const QString& owner, const QString& table);
    ucEditTable* ucEditTable1 = nullptr;

    // A new window for request.schema and the first of request.names on request.database.
    static frmEditTable* Open(const DialogRequest& request);
    // Offers Open under the name "frmEditTable".
    static void Register();

protected:
    void Activated() override;
};
