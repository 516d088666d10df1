#include "dba/storage/StorageFetch.h"

#include "common/BindParameters.h"
#include "common/FieldText.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraField.h"
#include "ora/OraFields.h"
#include "ora/core/OraValue.h"

namespace {
constexpr int kReadOnly = 4;
}

StorageFetch::Rows StorageFetch::Read(const OraDatabasePtr& db, const QString& sql, int limit, QStringList* names)
{
    const OraDynasetPtr dyn = db->CreateDynaset(sql, kReadOnly);
    const int cols = dyn->Fields().Count();
    if (names) {
        names->clear();
        for (int c = 0; c < cols; ++c)
            *names << dyn->Fields()[c].Name();
    }
    Rows rows;
    while (!dyn->IsEOF() && (limit < 0 || rows.size() < limit)) {
        QStringList row;
        for (int c = 0; c < cols; ++c)
            row << GetFieldText(*dyn, c);
        rows.push_back(row);
        dyn->MoveNext();
    }
    return rows;
}

StorageFetch::Rows StorageFetch::Record(const OraDatabasePtr& db, const QString& sql)
{
    QStringList names;
    const Rows first = Read(db, sql, 1, &names);
    Rows record;
    for (int c = 0; c < names.size(); ++c)
        record.push_back({names.at(c), first.isEmpty() ? QString() : first.first().value(c)});
    return record;
}

void StorageFetch::Bind(const OraDatabasePtr& db, const QString& name, const QString& value)
{
    RebindParameter(db, name, OraValue(value), 1);
}

bool StorageFetch::HasTempFileViews(const OraDatabasePtr& db)
{
    try {
        Read(db, QStringLiteral("select count(*) from dba_temp_files"));
        return true;
    } catch (const std::exception&) {
        // only the answer counts: the error is not the caller's
        db->LastServerErrReset();
        return false;
    }
}
