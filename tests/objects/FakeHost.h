#pragma once

#include "objects/ObjectBrowserHost.h"
#include "platform/WorkerThread.h"

#include <QList>
#include <QString>

// A host of browser panels that records what they tell it and lends them its worker, which a
// test can keep busy as a statement of the session would.
class FakeHost : public ObjectBrowserHost {
public:
    void Executing(bool flag) override { executing << flag; }
    void ChangeSchemaTo(int) override {}
    void SetKindTitle(int, const QString& text) override { title = text; }
    WorkerThread& SessionWorker() override { return worker; }
    QList<bool> executing;
    QString title;
    WorkerThread worker;
};
