#pragma once

#include "common/DialogOpeners.h"

#include <QStringList>
#include <QVector>

// Stands in for every dialog and window the browser's commands open, recording each call
// by its opener's name. Registered for its lifetime.
class RecordingOpeners {
public:
    struct Call {
        QString opener;
        DialogRequest request;
    };

    static QStringList Names()
    {
        return {"ShowDropObjects", "ShowGrantDialog", "ShowDescribeObject", "frmCreateTable", "frmCreateIndex",
                "frmCreateSequence", "frmCreateSynonym", "CreateProcWin", "AddConstraint", "AddMView", "AddMViewLog"};
    }

    RecordingOpeners()
    {
        for (const QString& name : Names())
            DialogOpeners::Register(name, [this, name](const DialogRequest& r) { calls.push_back({name, r}); });
    }
    ~RecordingOpeners()
    {
        for (const QString& name : Names())
            DialogOpeners::Register(name, {});
    }

    QVector<Call> calls;
};
