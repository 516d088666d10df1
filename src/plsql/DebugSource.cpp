#include "plsql/DebugSource.h"

#include "objects/StoredSource.h"

#include <algorithm>

DebugSource::Result DebugSource::Assemble(const QVector<Row>& rows)
{
    const bool hasTypeBody =
        std::any_of(rows.begin(), rows.end(), [](const Row& r) { return r.type == QLatin1String("TYPE BODY"); });
    Result out;
    bool first = true;
    for (const Row& r : rows) {
        if (hasTypeBody && r.type == QLatin1String("TYPE"))
            continue;
        if (first) {
            out.unitType = r.type;
            if (StoredSource::IsWrappedSource(r.text)) {
                out.text = StoredSource::WrappedMark();
                return out;
            }
            out.text = r.prefix + QLatin1Char(' ') + r.text;
            first = false;
        } else {
            out.text += r.prefix + r.text;
        }
    }
    out.text = StoredSource::NormalizeLineEnds(out.text);
    return out;
}

QString DebugSource::NoSourceText(const QString& owner, const QString& name)
{
    return QStringLiteral("No source found for ") + owner + QLatin1Char('.') + name + QLatin1Char('.');
}
