#pragma once

#include "ora/OraPtr.h"

#include <QString>
#include <QWidget>

struct DialogRequest;
class ucEditTable;

// The Edit Table window: one table editor in a window of its own, on its opener's
// connection. It closes by the editor's Close button only.
class frmEditTable : public QWidget {
    Q_OBJECT
public:
    explicit frmEditTable(QWidget* parent = nullptr);
    ~frmEditTable() override;

    OraDatabasePtr oraDatabase;
    QString sUser;
    QString STable;
    QString username; // of the opener's connection, for the caption
    QString servername;
    int ColorIndex = -1;

    // Hands the editor the connection, marks it a pop-up, loads the table and captions the window.
    void InitObject();
    void LoadTable(const QString& owner, const QString& table);
    ucEditTable* ucEditTable1 = nullptr;

    // A new window for request.schema and the first of request.names on request.database.
    static frmEditTable* Open(const DialogRequest& request);
    // Offers Open under the name "frmEditTable".
    static void Register();

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void SetCaption();
    bool m_closing = false;
};
