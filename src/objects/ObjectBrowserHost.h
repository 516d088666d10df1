#pragma once

#include <QString>

class WorkerThread;

// What the object window offers the browser panels it holds. Other hosts offer nothing:
// their panels run their own worker and never call back.
class ObjectBrowserHost {
public:
    virtual ~ObjectBrowserHost() = default;
    // The kind tabs are disabled while a panel's detail panel runs a statement.
    virtual void Executing(bool flag) = 0;
    // Spreads the schema of that kind's panel to the panels that share their schema.
    virtual void ChangeSchemaTo(int kindIndex) = 0;
    // The status text of a kind: its title-bar caption, and the main title's while the
    // main area shows that kind.
    virtual void SetKindTitle(int kindIndex, const QString& text) = 0;
    // Every statement on the window's session runs here, one at a time.
    virtual WorkerThread& SessionWorker() = 0;
    // The window was closed while a panel waited for the worker; it goes once the wait ends.
    virtual bool Closing() const { return false; }
};
