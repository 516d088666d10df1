#include "companion/RptCommon.h"

#include "common/Clipboard.h"
#include "common/FieldText.h"
#include "ora/OraDynaset.h"
#include "ora/core/OraError.h"
#include "ora/core/OraTypes.h"

#include <QClipboard>
#include <QGuiApplication>

#include <exception>

namespace {
constexpr qint64 kHexBytes = 20;
}

QString GetFieldString(OraDynaset& dynaset, int index)
{
    try {
        const OraField& field = dynaset.Fields()[index];
        const int kind = field.OraIDataType();
        if (kind == OraType::Raw || kind == OraType::LongRaw) {
            // The size is never narrowed, so a long value shows its first bytes like a short one.
            const qint64 size = field.Size();
            const qint64 n = qMin(size, kHexBytes);
            QByteArray buffer;
            field.GetChunkByte(buffer, 0, n);
            return BytesToHex(buffer, int(buffer.size())) + (size > n ? QStringLiteral("...") : QString());
        }
        if (kind == OraType::Object)
            return QStringLiteral("<OBJECT>");
        return field.Value().ToString();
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
