#pragma once

#include "ora/OraPtr.h"

#include <QList>
#include <QString>
#include <QWidget>

class QAbstractItemView;
class WorkerThread;

// What every detail panel answers: the browser of the object window and the Describe window
// set its members and call its operations, and hear its events. A panel shows one object,
// sObject in the schema sUser, on its host's connection.
class DetailPanel : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    QAbstractItemView* lvObj = nullptr; // the browser's object list; none in a Describe window
    OraDatabasePtr oraDatabase;
    OraSessionPtr oraSession;
    QString password; // memory only
    QString username;
    QString servername;
    bool isSelectAnyTable = false;
    QString sUser;
    QString sObject;
    int ColorIndex = -1;
    // The host's session worker: a panel's queries wait there behind the host's own, so
    // one session never runs two statements at once. None: the panel keeps its own.
    WorkerThread* sessionWorker = nullptr;

    // Prepares the tabs, toolbars and fields for the kind; called once, right after creation.
    virtual void InitTab(int& kindIndex) = 0;
    // The table and index editors prepare for an existing object; other panels have none.
    virtual void InitObject() {}
    // Shows the object named by sUser and sObject.
    virtual void DisObject() = 0;
    // Drops the connection and what the panel shows; the materialized-view panels have none.
    virtual void Reset() {}
    virtual QList<QWidget*> GetControls() const { return findChildren<QWidget*>(); }

signals:
    // The host answers with the names of every selected object, each followed by a TAB;
    // empty means sObject alone.
    void CheckMultiSelect(QString* pObjects, int pIdx);
    void Executing(bool pFlag);
    // A panel in a window of its own asks for the window to close.
    void CloseWin();
};
