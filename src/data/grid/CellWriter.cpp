#include "data/grid/CellWriter.h"

#include "common/FieldText.h"
#include "common/ValueTypes.h"
#include "data/grid/CellTypes.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraSession.h"
#include "ora/core/OraDateTimeValue.h"

CellWriter::Outcome CellWriter::Write(const OraDynasetPtr& dynaset, const OraDatabasePtr& database,
                                      const OraSessionPtr& session, qint64 position, int field, const QString& text,
                                      bool setNull)
{
    Outcome out;
    if (database)
        database->LastServerErrReset();
    try {
        OraDynaset& dyn = *dynaset;
        dyn.MoveTo(position);
        dyn.Edit();
        OraField& f = dyn.Fields()[field];
        const int type = f.OraIDataType();
        const bool typed = CellTypes::IsDateTime(type) && gOO4OMajorVersion >= 10;
        if (setNull) {
            f.SetValue(OraValue::Null());
        } else if (!typed) {
            f.SetValue(OraValue(text));
        } else {
            // The value object takes the text; a text that does not fit fails here already.
            std::shared_ptr<OraDateTimeValue> value =
                session ? ValueTypes::CreateOraDateTimeValue(*session, type, text)
                        : std::make_shared<OraDateTimeValue>(OraDateTimeValue::Parse(type, text));
            f.SetValue(OraValue::FromDateTime(value));
        }
        dyn.Update();
        out.ok = true;
        if (typed && !setNull) {
            const OraValue stored = f.Value();
            out.stored = stored.ToInvariantString();
            if (out.stored != text) {
                out.ok = false;
                out.differs = true;
            }
        }
        dyn.MoveTo(position);
    } catch (const std::exception& e) {
        // A refused change is not left pending for the next write.
        try {
            dynaset->CancelUpdate();
        } catch (...) {
        }
        const QString server = database ? database->LastServerErrText() : QString();
        out.ok = false;
        out.error = server.isEmpty() ? OraError::TextOf(e) : server;
    }
    return out;
}
