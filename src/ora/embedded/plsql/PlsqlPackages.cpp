#include "ora/embedded/plsql/PlsqlPackages.h"

#include "ora/embedded/EmbeddedNumber.h"
#include "ora/embedded/plsql/PlsqlHost.h"

#include <sqlite3.h>

namespace {
QString Text(const std::optional<PlsqlValue>& v, const PlsqlScalars::Formats& f)
{
    return v ? PlsqlScalars::ToText(*v, f) : QString();
}
} // namespace

void PlsqlPackages::Call(PlsqlStandard::Native native, QVector<std::optional<PlsqlValue>>& args, const Context& c)
{
    using N = PlsqlStandard::Native;
    PlsqlHost::Output& out = c.host.OutputBuffer();
    switch (native) {
    case N::OutputEnable:
        out.enabled = true;
        return;
    case N::OutputDisable:
        out.enabled = false;
        out.lines.clear();
        out.partial.clear();
        return;
    case N::OutputPut:
        if (out.enabled)
            out.partial += Text(args[0], c.formats);
        return;
    case N::OutputPutLine:
        if (out.enabled) {
            out.lines << out.partial + Text(args[0], c.formats);
            out.partial.clear();
        }
        return;
    case N::OutputNewLine:
        if (out.enabled) {
            out.lines << out.partial;
            out.partial.clear();
        }
        return;
    case N::OutputGetLine:
        if (out.lines.isEmpty()) {
            args[0] = PlsqlValue();
            args[1] = PlsqlValue::Int(1);
        } else {
            args[0] = PlsqlValue::Text(out.lines.takeFirst());
            args[1] = PlsqlValue::Int(0);
        }
        return;
    case N::OutputGetLines: {
        qint64 want = args[1] && !args[1]->IsNull() ? PlsqlScalars::ToNumber(*args[1]).Round(0).ToInt64().value_or(0) : 0;
        if (c.arrayLimit > 0)
            want = qMin<qint64>(want, c.arrayLimit);
        QVector<PlsqlValue> lines;
        while (lines.size() < want && !out.lines.isEmpty())
            lines.push_back(PlsqlValue::Text(out.lines.takeFirst()));
        args[1] = PlsqlValue::Int(lines.size());
        args[0] = PlsqlValue::Array(std::move(lines));
        return;
    }
    case N::SetModule:
        c.host.SetModule(Text(args[0], c.formats), Text(args[1], c.formats));
        return;
    case N::SetAction:
        c.host.SetModule(c.host.Module(), Text(args[0], c.formats));
        return;
    case N::SetTransformParam: {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(c.host.Db(), "SELECT tvk_md_set_transform_param(?1, ?2)", -1, &st, nullptr) != SQLITE_OK) {
            sqlite3_finalize(st);
            throw PlsqlException(600, QStringLiteral("internal error code, arguments: [DBMS_METADATA]"));
        }
        const QByteArray name = Text(args[1], c.formats).toUtf8();
        sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, args[2] && PlsqlScalars::IsTrue(*args[2]) ? 1 : 0);
        const int rc = sqlite3_step(st);
        const QString error = rc == SQLITE_ROW ? QString() : QString::fromUtf8(sqlite3_errmsg(c.host.Db()));
        sqlite3_finalize(st);
        if (!error.isEmpty())
            throw PlsqlException::FromOra(OraError(31600, error));
        return;
    }
    case N::RaiseApplicationError: {
        const EmbeddedNumber n = args[0] ? PlsqlScalars::ToNumber(*args[0]) : EmbeddedNumber();
        const qint64 code = n.Round(0).ToInt64().value_or(0);
        if (code > -20000 || code < -20999)
            throw PlsqlException(21000, QStringLiteral("error number argument to raise_application_error of %1 is out of range").arg(code));
        QString message = Text(args[1], c.formats);
        if (message.toUtf8().size() > 2048)
            message = QString::fromUtf8(message.toUtf8().left(2048));
        PlsqlException x(int(-code), message);
        // Keeping the error stack puts the new error on top of the one being handled.
        if (args.size() > 2 && args[2] && PlsqlScalars::IsTrue(*args[2]) && c.handling)
            x.Stack() << c.handling->ClientText().split(u'\n');
        throw x;
    }
    }
}
