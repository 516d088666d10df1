#include "dba/topsql/SqlAreaFetch.h"

#include "common/FieldText.h"
#include "ora/OraCall.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraFields.h"
#include "ora/OraParameters.h"
#include "ora/core/OraError.h"
#include "ora/core/OraTypes.h"

#include <functional>

namespace {
SqlAreaFetch Read(const OraDatabasePtr& db, const std::function<OraDynasetPtr()>& open, int maxRows)
{
    SqlAreaFetch out;
    if (!db) {
        out.failed = true;
        out.error = QStringLiteral("Not connected");
        return out;
    }
    try {
        OraDynasetPtr dyn = open();
        OraFields& f = dyn->Fields();
        for (int i = 0; i < f.Count(); ++i)
            out.fields << f[i].Name();
        for (; !dyn->IsEOF() && (maxRows <= 0 || out.rows.size() < maxRows); dyn->MoveNext()) {
            QStringList cells;
            cells.reserve(f.Count());
            for (int i = 0; i < f.Count(); ++i)
                cells << GetFieldText(*dyn, i);
            out.rows << cells;
        }
    } catch (const std::exception& e) {
        // a server failure raises with the server's text
        out.failed = true;
        out.error = OraError::TextOf(e);
    }
    return out;
}
} // namespace

SqlAreaFetch SqlAreaFetch::Run(const OraDatabasePtr& db, const QString& sql, const Binds& binds, int maxRows)
{
    return Read(db, [&] {
        OraCall call(sql);
        for (const auto& b : binds)
            call.Bind(b.first, OraValue(b.second), OraParamDir::Input);
        return db->CreateDynaset(call, OraDyn::NoBlankStrip);
    }, maxRows);
}
