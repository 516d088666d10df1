#include "data/grid/LobCellWriter.h"

#include "ora/OraDynaset.h"
#include "ora/core/OraError.h"
#include "ora/core/OraFetchedLob.h"
#include "ora/core/OraLob.h"
#include "ora/core/OraTypes.h"
#include "platform/TextCodec.h"

#include <QFile>

namespace {
OraValue LobValue(int type, const QByteArray& data)
{
    const bool clob = type == OraType::Clob;
    return OraValue::FromLob(std::make_shared<OraLob>(type, std::make_shared<OraFetchedLob>(data, clob)));
}
} // namespace

void LobCellWriter::Write(const OraDynasetPtr& dynaset, qint64 position, int field, Mode mode, const QString& file)
{
    OraDynaset& dyn = *dynaset;
    dyn.MoveTo(position);
    const int type = dyn.Fields()[field].OraIDataType();
    OraValue value;
    if (mode == FromFile) {
        // Read before anything is changed, so a file that cannot be read changes nothing.
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            throw OraError::Program(QStringLiteral("Cannot read the file %1: %2").arg(file, f.errorString()));
        QByteArray data = f.readAll();
        if (f.error() != QFileDevice::NoError)
            throw OraError::Program(QStringLiteral("Cannot read the file %1: %2").arg(file, f.errorString()));
        if (type == OraType::Clob)
            data = TextCodec::Decode(data).toUtf8();
        value = LobValue(type, data);
    } else if (mode == SetEmpty) {
        value = LobValue(type, QByteArray());
    }
    dyn.Edit();
    try {
        dyn.Fields()[field].SetValue(value);
        dyn.Update();
    } catch (...) {
        dyn.CancelUpdate();
        throw;
    }
}
