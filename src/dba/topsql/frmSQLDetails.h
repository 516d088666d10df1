#pragma once

#include "ora/OraPtr.h"

#include <QWidget>

class ucSQLDetails;

// The SQL details window: one cached statement in a window of its own, on its caller's
// connection. One instance serves every caller; a new request shows its statement in it.
class frmSQLDetails : public QWidget {
    Q_OBJECT
public:
    explicit frmSQLDetails(QWidget* parent = nullptr);
    static frmSQLDetails* Get();

    OraSessionPtr oraSession;
    OraDatabasePtr oraDatabase;
    QString username, password, servername;
    int ColorIndex = -1;

    void InitControl();
    void Load(const QString& pSQLAddress, const QString& pChildNumber = QString());
    ucSQLDetails* Panel() const { return ucSQLDetails1; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    ucSQLDetails* ucSQLDetails1 = nullptr;
};
