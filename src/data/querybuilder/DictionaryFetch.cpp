#include "data/querybuilder/DictionaryFetch.h"

#include "common/BindParameters.h"
#include "common/FieldText.h"
#include "ora/OraCall.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraParameters.h"
#include "ora/core/OraValue.h"
#include "platform/InputHold.h"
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
    // The binds go with the call: a fetch asked while another runs waits its turn and
    // nothing of it reaches the other's statement.
    OraCall call(QString{});
    try {
        for (const auto& b : binds)
            RebindParameter(db, b.first, OraValue(b.second), 1);
        call = db->CallFor(sql);
    } catch (const OraError& e) {
        f.error = e.Description();
    }
    for (const auto& b : binds)
        db->Parameters().Remove(b.first);
    if (!f.error.isEmpty()) {
        f.ran = true;
        return f;
    }
    {
        // What the user does to the builder meanwhile comes after the rows.
        InputHold hold(waiting);
        f.ran = worker.Run([&] {
            try {
                OraDynasetPtr dyn = db->CreateDynaset(call, 0);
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
    if (!f.ran)
        return f;
    db->KeepOutcomeOf(call);
    if (!f.ok && !call.ServerErrText().isEmpty())
        f.error = call.ServerErrText();
    return f;
}
