#pragma once

#include "ora/OraPtr.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class cNoStatusBar;
class ucDesObj;

// The Describe window: one object in a window of its own, owned by the main window, shown
// by its kind's detail panel on the connection of the window that opened it. The window
// holds that connection by shared reference, so it goes on working after its opener closed.
class frmDescObj : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString username MEMBER username)
    Q_PROPERTY(QString servername MEMBER servername)
    Q_PROPERTY(int ColorIndex MEMBER ColorIndex)
public:
    explicit frmDescObj(QWidget* owner = nullptr);
    ~frmDescObj() override;

    // Set by the opener before InitObjects.
    OraDatabasePtr oraDatabase;
    OraSessionPtr oraSession;
    QString username;
    QString password; // memory only
    QString servername;
    QString sUser;
    QString sObject;
    bool isSelectAnyTable = false;
    int ColorIndex = -1;

    // pSyn, pSynOwner and pSynObj say the object was reached through that synonym; the
    // window shows the same either way.
    void InitObjects(int pIdx, bool& pSyn, const QString& pSynOwner, const QString& pSynObj);
    // Loads the object into the panel; an opener may call it again to reload.
    void DescObject();

    int Kind() const { return m_kind; }
    ucDesObj* DescribePanel() const { return ucDesObj1; }
    cNoStatusBar* StatusBar() const { return m_status.get(); }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void ArrangeControls();
    void Unload();

    ucDesObj* ucDesObj1 = nullptr;
    QWidget* picStatus = nullptr;
    std::unique_ptr<cNoStatusBar> m_status;
    int m_kind = -1;
    // The opener's bind names when the window took its connection: the only ones that
    // stay when the window closes.
    QStringList m_openerParameters;
    bool m_unloaded = false;
};
