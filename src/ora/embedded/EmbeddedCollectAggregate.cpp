#include "ora/embedded/EmbeddedCollectAggregate.h"

#include "ora/core/OraCollection.h"
#include "ora/core/OraError.h"
#include "ora/core/OraTypes.h"
#include "ora/embedded/EmbeddedFunctionValues.h"
#include "ora/embedded/EmbeddedObjectCodec.h"
#include "ora/embedded/EmbeddedOracleOps.h"
#include "ora/embedded/EmbeddedTypeCast.h"
#include "ora/embedded/EmbeddedTypes.h"

#include <sqlite3.h>

#include <QVector>

#include <algorithm>

namespace collect_aggregate {
struct Collected {
    struct Row {
        sqlite3_value* value = nullptr;
        QVector<sqlite3_value*> keys;
    };
    OraTypeDescPtr type;
    QByteArray how;
    bool distinct = false;
    QVector<Row> rows;
    ~Collected()
    {
        for (const Row& r : rows) {
            sqlite3_value_free(r.value);
            for (sqlite3_value* k : r.keys)
                sqlite3_value_free(k);
        }
    }
};

void CollectOrderedStep(sqlite3_context* c, int n, sqlite3_value** a)
{
    auto** slot = static_cast<Collected**>(sqlite3_aggregate_context(c, sizeof(Collected*)));
    if (!slot) {
        sqlite3_result_error_nomem(c);
        return;
    }
    if (!*slot) {
        *slot = new Collected;
        (*slot)->how = QByteArray(reinterpret_cast<const char*>(sqlite3_value_text(a[1])));
        (*slot)->distinct = (*slot)->how.startsWith('!');
        if ((*slot)->distinct)
            (*slot)->how.remove(0, 1);
    }
    Collected& into = **slot;
    try {
        if (!into.type)
            into.type = EmbeddedTypeCast::TypeArgument(c, a[0], 0);
    } catch (const OraError& e) {
        EmbeddedFunctionValues::ResultError(c, e);
        return;
    }
    if (sqlite3_value_type(a[2]) == SQLITE_NULL)
        return;
    Collected::Row r;
    r.value = sqlite3_value_dup(a[2]);
    for (int i = 3; i < n; ++i)
        r.keys << sqlite3_value_dup(a[i]);
    into.rows << r;
}

void CollectOrderedFinal(sqlite3_context* c)
{
    auto** slot = static_cast<Collected**>(sqlite3_aggregate_context(c, 0));
    Collected* state = slot ? *slot : nullptr;
    try {
        // No rows at all: the caller's coalesce gives the empty collection.
        if (!state || !state->type) {
            sqlite3_result_null(c);
            delete state;
            return;
        }
        const QByteArray& how = state->how;
        std::stable_sort(state->rows.begin(), state->rows.end(), [&](const Collected::Row& x, const Collected::Row& y) {
            return EmbeddedFunctionValues::KeysBefore(x.keys, y.keys, how);
        });
        const OraTypeDesc::Attr& element = state->type->element;
        auto out = OraCollection::New(state->type);
        QVector<sqlite3_value*> kept;
        for (const Collected::Row& r : std::as_const(state->rows)) {
            if (state->distinct
                && std::any_of(kept.cbegin(), kept.cend(), [&](sqlite3_value* v) { return EmbeddedFunctionValues::CompareKept(v, r.value) == 0; }))
                continue;
            kept << r.value;
            if (state->type->kind == OraType::Varray && state->type->maxSize > 0 && out->size() >= state->type->maxSize)
                throw OraError::Server(22909, QStringLiteral("exceeded maximum VARRAY limit"));
            out->Append(EmbeddedObjectCodec::FromArgument(EmbeddedTypes::ArgumentValue(r.value), element));
        }
        const QByteArray text = EmbeddedObjectCodec::Encode(OraValue::FromCollection(out));
        sqlite3_result_text(c, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    } catch (const OraError& e) {
        EmbeddedFunctionValues::ResultError(c, e);
    }
    delete state;
}
} // namespace collect_aggregate

void EmbeddedCollectAggregate::Register(sqlite3* db)
{
    using namespace collect_aggregate;
    sqlite3_create_function_v2(db, "tvk_collect_ordered", -1, SQLITE_UTF8, nullptr, nullptr, CollectOrderedStep, CollectOrderedFinal, nullptr);
}
