#include "data/querybuilder/DictionaryFetch.h"

#include "common/BindParameters.h"
#include "common/FieldText.h"
#include "data/querybuilder/InputGate.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraParameters.h"
#include "ora/core/OraValue.h"
#include "platform/WorkerThread.h"

DictionaryFetch DictionaryFetch::Run(WorkerThread& worker, const OraDatabasePtr& db, const QString& sql,
                                     const Binds& binds, QWidget* waiting)
{
    DictionaryFetch f;
    if (!db) {
        f.ran = true;
        f.error = QStringLiteral("Not connected");
        return f;
    }
    if (worker.IsRunning())
        return f;
    const auto unbind = [&] {
        for (const auto& b : binds)
            db->Parameters().Remove(b.first);
    };
    try {
        for (const auto& b : binds)
            RebindParameter(db, b.first, OraValue(b.second), 1);
    } catch (const OraError& e) {
        unbind();
        f.ran = true;
        f.error = e.Description();
        return f;
    }
    db->LastServerErrReset();
    {
        InputGate gate(waiting);
        f.ran = worker.Run([&] {
            try {
                OraDynasetPtr dyn = db->CreateDynaset(sql, 0);
                while (!dyn->IsEOF()) {
                    f.values << GetFieldText(*dyn, 0);
                    dyn->MoveNext();
                }
                f.dynaset = dyn;
                f.ok = true;
            } catch (const OraError& e) {
                f.error = e.Description();
            } catch (const std::exception& e) {
                f.error = QString::fromLocal8Bit(e.what());
            }
        });
    }
    unbind();
    if (!f.ok && f.ran && !db->LastServerErrText().isEmpty())
        f.error = db->LastServerErrText();
    return f;
}
