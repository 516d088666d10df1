#include "common/ServerOutput.h"

#include "common/clsConcat.h"
#include "ora/OraDatabase.h"
#include "ora/core/OraError.h"
#include "ora/core/OraTypes.h"
#include "platform/Dialogs.h"
#include "platform/WaitCursor.h"

#include <exception>

namespace {
const QString kCrLf = QStringLiteral("\r\n");
constexpr int kLinesPerCall = 10;
// The longest line DBMS_OUTPUT takes.
constexpr int kLineSize = 32767;

QString Describe(const std::exception& e)
{
    if (const auto* o = dynamic_cast<const OraError*>(&e))
        return o->Description();
    return QString::fromUtf8(e.what());
}

OraDatabase& Db(const OraDatabasePtr& db)
{
    if (!db)
        throw OraError::Program(QStringLiteral("Object variable or With block variable not set"));
    return *db;
}
} // namespace

bool FetchServerOutput(const OraDatabasePtr& db, QString& out)
{
    WaitCursor wait;
    clsConcat text;
    try {
        OraParameters& params = Db(db).Parameters();
        int n = 0;
        do {
            params.Remove(QStringLiteral("buffer"));
            params.Remove(QStringLiteral("status"));
            params.Add(QStringLiteral("status"), kLinesPerCall, OraParamDir::InputOutput, OraType::Number);
            params.AddTable(QStringLiteral("buffer"), OraParamDir::Output, OraType::Varchar2, kLinesPerCall, kLineSize);
            db->ExecuteSQL(QStringLiteral("BEGIN DBMS_OUTPUT.GET_LINES(:buffer, :status);  END; "));
            bool ok = false;
            n = int(params[QStringLiteral("status")].Value().ToInt64(&ok));
            if (!ok)
                n = 0;
            const OraParameter& buffer = params[QStringLiteral("buffer")];
            for (int i = 0; i < n; ++i) {
                text.SConcat(kCrLf);
                text.SConcat(buffer.ElementValue(i).ToString());
            }
        } while (n == kLinesPerCall);
        out = text.GetString() + kCrLf;
        return true;
    } catch (const std::exception& e) {
        // What was read before the failure is not lost.
        out = text.GetString() + kCrLf;
        Dialogs::Get().MsgBox(Describe(e), Mb::OKOnly);
        return false;
    }
}

void FetchServerOutputByLine(const OraDatabasePtr& db, QString& out)
{
    WaitCursor wait;
    clsConcat text;
    try {
        OraParameters& params = Db(db).Parameters();
        qint64 status = 0;
        do {
            params.Remove(QStringLiteral("buffer"));
            params.Remove(QStringLiteral("status"));
            params.Add(QStringLiteral("status"), 0, OraParamDir::Output, OraType::Number);
            params.Add(QStringLiteral("buffer"), 0, OraParamDir::Output, OraType::Varchar2);
            db->ExecuteSQL(QStringLiteral("BEGIN DBMS_OUTPUT.GET_LINE(:buffer, :status);  END; "));
            const OraValue line = params[QStringLiteral("buffer")].Value();
            if (!line.IsNull() && !line.ToString().isEmpty())
                text.SConcat(line.ToString());
            bool ok = false;
            status = params[QStringLiteral("status")].Value().ToInt64(&ok);
            if (!ok)
                status = 1;
        } while (status == 0);
        out = text.GetString() + kCrLf;
    } catch (const std::exception& e) {
        Dialogs::Get().MsgBox(Describe(e), Mb::OKOnly);
    }
}

bool EnableServerOutput(const OraDatabasePtr& db, const QString& bufferSize)
{
    // Only a number goes into the block, written by us.
    const QString t = bufferSize.trimmed();
    bool ok = !t.isEmpty();
    for (QChar c : t)
        ok = ok && c >= u'0' && c <= u'9';
    const qint64 size = ok ? t.toLongLong(&ok) : 0;
    if (!ok || !db)
        return false;
    try {
        db->ExecuteSQL(QStringLiteral("BEGIN DBMS_OUTPUT.ENABLE( buffer_size=>") + QString::number(size)
                       + QStringLiteral(" );  END; "));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void DisableServerOutput(const OraDatabasePtr& db)
{
    if (!db)
        return;
    try {
        db->ExecuteSQL(QStringLiteral("BEGIN DBMS_OUTPUT.DISABLE();  END; "));
    } catch (const std::exception&) {
    }
}
