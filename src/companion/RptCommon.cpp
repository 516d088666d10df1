#include "companion/RptCommon.h"

#include "common/Clipboard.h"
#include "common/FieldText.h"
#include "ora/OraDynaset.h"
#include "ora/core/OraError.h"
#include "ora/core/OraTypes.h"
#include "platform/LocaleInfo.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>

#include <exception>

namespace {
constexpr qint64 kHexBytes = 20;

// The first bytes of a binary value as hex, "..." when it holds more.
QString HexPrefix(const OraField& field, qint64 size)
{
    const qint64 n = qMin(size, kHexBytes);
    QByteArray buffer;
    field.GetChunkByte(buffer, 0, n);
    return BytesToHex(buffer, int(buffer.size())) + (size > n ? QStringLiteral("...") : QString());
}
} // namespace

bool IsMarkedFieldType(int typeCode)
{
    switch (typeCode) {
    case OraType::Raw: case OraType::LongRaw: case OraType::Blob: case OraType::Object: case OraType::Ref:
    case OraType::Varray: case OraType::Table: case OraType::PlsTable: case OraType::Record: case OraType::Cursor:
    case OraType::BFile: case OraType::CFile:
        return true;
    default:
        return false;
    }
}

QString GetFieldString(OraDynaset& dynaset, int index)
{
    try {
        const OraField& field = dynaset.Fields()[index];
        const int kind = field.OraIDataType();
        if (kind == OraType::Raw || kind == OraType::LongRaw)
            return field.Value().IsNull() ? QString() : HexPrefix(field, field.Size()); // never narrowed
        if (kind == OraType::Blob) {
            // Only the first bytes are read, however long the value is.
            if (field.Value().IsNull())
                return QString();
            const qint64 size = field.Size();
            return (HexPrefix(field, size) + QStringLiteral(" (%1 bytes)").arg(QLocale().toString(size))).trimmed();
        }
        if (kind == OraType::Object)
            return QStringLiteral("<OBJECT>");
        // A collection, REF or other structured value reads as the grid's marker, never as
        // an empty text that would pass for NULL.
        if (IsMarkedFieldType(kind))
            return GetFieldText(dynaset, index).trimmed();
        const OraValue value = field.Value();
        // A date keeps its seconds: the short date with the long time, as a date's own text.
        if (value.GetKind() == OraValue::Kind::Date)
            return DateTimeText(value.ToDateTime());
        return value.ToString();
    } catch (const OraError& e) {
        return e.Description();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

QString GetFieldString(const OraDynasetPtr& dynaset, int index)
{
    if (!dynaset)
        return QStringLiteral("Object variable or With block variable not set");
    return GetFieldString(*dynaset, index);
}

void SetClipboardText(const QString& text)
{
    if (QClipboard* cb = QGuiApplication::clipboard())
        cb->clear();
    CopyTextToClipboard(text);
}
