#include "dba/topsql/SqlAreaFetch.h"

#include "common/FieldText.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraFields.h"
#include "ora/OraParameters.h"
#include "ora/core/OraError.h"
#include "ora/core/OraTypes.h"

void SqlAreaFetch::Bind(const OraDatabasePtr& db, const QVector<QPair<QString, QString>>& binds)
{
    if (!db)
        return;
    for (const auto& b : binds) {
        try {
            db->Parameters().Remove(b.first);
        } catch (const std::exception&) {
            // none of that name yet
        }
        db->Parameters().Add(b.first, OraValue(b.second), OraParamDir::Input);
    }
}

SqlAreaFetch SqlAreaFetch::Run(const OraDatabasePtr& db, const QString& sql, int maxRows)
{
    SqlAreaFetch out;
    if (!db) {
        out.failed = true;
        out.error = QStringLiteral("Not connected");
        return out;
    }
    try {
        db->LastServerErrReset();
        OraDynasetPtr dyn = db->CreateDynaset(sql, OraDyn::NoBlankStrip);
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
        out.failed = true;
        const QString server = db->LastServerErrText();
        out.error = server.isEmpty() ? OraError::TextOf(e) : server;
    }
    return out;
}
