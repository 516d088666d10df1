#pragma once

#include "ora/OraPtr.h"

#include <QString>
#include <QWidget>

struct DialogRequest;
class ucIndex;

// The Edit Index window: one index editor panel in a window of its own, on its opener's
// connection. The program keeps one; opening another index loads it into the same window.
// The window closes by the panel's Close button only.
class frmEditIndex : public QWidget {
    Q_OBJECT
public:
    explicit frmEditIndex(QWidget* parent = nullptr);
    ~frmEditIndex() override;

    OraDatabasePtr oraDatabase;
    QString sUser;
    QString Sindex;
    int ColorIndex = -1;
    QString username;   // of the opener's connection, for the caption
    QString password;   // memory only
    QString servername;
    bool isSelectAnyTable = false;

    // Hands the panel the connection and the index, and captions the window.
    void InitObject();
    ucIndex* ucIndex1 = nullptr;

    // Opens the program's window for request.schema and the first of request.names, on
    // request.database; the caption names request's user and server.
    static frmEditIndex* Open(const DialogRequest& request);
    // Offers Open under the name "frmEditIndex".
    static void Register();

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void SetCaption();
    bool m_closing = false;
};
