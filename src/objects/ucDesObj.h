#pragma once

#include "objects/CopyConnection.h"

#include "objects/DetailPanel.h"
#include "ora/OraPtr.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>


// The describe panel: holds the detail panel of one object kind, made at run time from
// the kind's registered class, and hands it the connection and the object. The Describe
// window and the synonym's Info tab host it.
class ucDesObj : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int ColorIndex MEMBER ColorIndex)
public:
    explicit ucDesObj(QWidget* parent = nullptr);
    ~ucDesObj() override;

    OraDatabasePtr oraDatabase;
    OraSessionPtr oraSession;
    QString password; // memory only
    QString username;
    QString servername;
    int ColorIndex = -1;
    bool isSelectAnyTable = false;
    QString sUser;
    QString sObject;

    // Takes the connection of the window or panel that hosts it, kept there under the same names.
    template <class Host>
    void TakeConnection(const Host& host)
    {
        CopyConnection(*this, host);
    }
    // Prepares the panel of the kind; the panel present stays when the kind is the same.
    void InitObjects(int pIdx);
    // Has the detail panel show sUser.sObject; nothing without a panel.
    void DescObject();
    // Resets the detail panel and hands it this panel's connection again.
    void Reset();
    QList<QWidget*> GetControls() const;

    DetailPanel* Panel() const { return m_panel; }

signals:
    // The detail panel asks for the window it runs in to close.
    void CloseWin();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void CreatePanel(int kind);
    void ArrangePanel();

    int m_kind = -1;
    int m_panelKind = -1; // -1 until the first InitObjects, so that one always creates
    QPointer<DetailPanel> m_panel;
};
