#include "ora/embedded/EmbeddedTempTable.h"

#include <sqlite3.h>

void EmbeddedTempTable::Fill(sqlite3* db, const QString& table, const QVector<QVector<QVariant>>& rows)
{
    const QByteArray del = QStringLiteral("DELETE FROM temp.\"%1\"").arg(table).toUtf8();
    sqlite3_exec(db, del.constData(), nullptr, nullptr, nullptr);
    if (rows.isEmpty())
        return;
    QStringList marks;
    for (int i = 0; i < rows.first().size(); ++i)
        marks << QStringLiteral("?");
    const QByteArray ins = QStringLiteral("INSERT INTO temp.\"%1\" VALUES (%2)").arg(table, marks.join(QLatin1Char(','))).toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, ins.constData(), -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return;
    }
    for (const auto& row : rows) {
        sqlite3_reset(st);
        for (int i = 0; i < row.size(); ++i) {
            const QVariant& v = row[i];
            switch (v.typeId()) {
            case QMetaType::UnknownType:
                sqlite3_bind_null(st, i + 1);
                break;
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::ULongLong:
                sqlite3_bind_int64(st, i + 1, v.toLongLong());
                break;
            case QMetaType::Double:
                sqlite3_bind_double(st, i + 1, v.toDouble());
                break;
            default: {
                const QByteArray t = v.toString().toUtf8();
                sqlite3_bind_text(st, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            }
            }
        }
        sqlite3_step(st);
    }
    sqlite3_finalize(st);
}
