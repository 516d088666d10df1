#include "ora/embedded/plsql/PlsqlPackages.h"

#include "ora/embedded/EmbeddedNames.h"
#include "ora/embedded/EmbeddedNumber.h"
#include "ora/embedded/plsql/PlsqlHost.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>

namespace {
QString Text(const std::optional<PlsqlValue>& v, const PlsqlScalars::Formats& f)
{
    return v ? PlsqlScalars::ToText(*v, f) : QString();
}

// DBMS_OUTPUT.PUT's text onto the line being put, and a line's end: within the room the
// buffer has and the length a line may have.
void Put(PlsqlHost::Output& out, const QString& text, bool endLine)
{
    if (out.reading) {
        // What GET_LINE(S) left unread goes once the buffer is written again.
        out.lines.clear();
        out.partial.clear();
        out.used = 0;
        out.reading = false;
    }
    const qint64 bytes = text.toUtf8().size();
    if (out.partial.toUtf8().size() + bytes > 32767)
        throw PlsqlException(20000, QStringLiteral("ORU-10028: line length overflow, limit of 32767 bytes per line"));
    if (out.limit > 0 && out.used + bytes > out.limit)
        throw PlsqlException(20000, QStringLiteral("ORU-10027: buffer overflow, limit of %1 bytes").arg(out.limit));
    out.used += bytes;
    out.partial += text;
    if (endLine) {
        out.lines << out.partial;
        out.partial.clear();
    }
}

// The text cut to at most that many bytes of UTF-8, never inside a character.
QString Bytes(const QString& text, int bytes)
{
    QByteArray utf8 = text.toUtf8();
    if (utf8.size() <= bytes)
        return text;
    int n = bytes;
    while (n > 0 && (uchar(utf8[n]) & 0xC0) == 0x80)
        --n;
    return QString::fromUtf8(utf8.left(n));
}

// The LOB a DBMS_LOB writer is given, which must be one it may write: a temporary LOB. One of
// a table is written through its row, which the instance does not do.
const PlsqlLob& Writable(const std::optional<PlsqlValue>& v)
{
    if (!v || v->IsNull())
        throw PlsqlErrors::NullLob();
    if (v->GetKind() != PlsqlValue::Kind::Lob)
        throw PlsqlErrors::InvalidLob();
    const PlsqlLob& lob = v->LobValue();
    if (lob.freed)
        throw PlsqlErrors::InvalidLob();
    if (lob.persistent && !lob.locked)
        throw PlsqlException(22920, QStringLiteral("row containing the LOB value is not locked"));
    if (lob.persistent)
        throw PlsqlException(3001, QStringLiteral("unimplemented feature"));
    if (!lob.temporary)
        throw PlsqlErrors::InvalidLob();
    return lob;
}

// The bytes of a BLOB or RAW argument (a text is taken as hex, as RAW takes it).
QByteArray RawBytes(const PlsqlValue& v, const PlsqlScalars::Formats& f)
{
    if (v.GetKind() == PlsqlValue::Kind::Lob) {
        if (v.LobValue().freed || !v.LobValue().binary)
            throw PlsqlErrors::InvalidLob();
        return v.LobValue().bytes;
    }
    const PlsqlValue raw = PlsqlScalars::Assign(PlsqlType::Builtin(QStringLiteral("RAW")), v, f);
    return raw.IsNull() ? QByteArray() : raw.RawValue();
}

qint64 Whole(const std::optional<PlsqlValue>& v)
{
    return v && !v->IsNull() ? PlsqlScalars::ToNumber(*v).Round(0).ToInt64().value_or(0) : 0;
}

// A name DBMS_STATS is given: upper-cased unless quoted; the session's schema for a NULL owner.
QString StatsName(const std::optional<PlsqlValue>& v, const PlsqlScalars::Formats& f, const QString& otherwise = QString())
{
    const QString n = Text(v, f).trimmed();
    if (n.isEmpty())
        return otherwise;
    return n.startsWith(u'"') && n.endsWith(u'"') && n.size() > 1 ? EmbeddedNames::Engine(n.mid(1, n.size() - 2)) : n.toUpper();
}
} // namespace

PlsqlValue PlsqlPackages::Call(PlsqlStandard::Native native, QVector<std::optional<PlsqlValue>>& args, const Context& c)
{
    using N = PlsqlStandard::Native;
    PlsqlHost::Output& out = c.host.OutputBuffer();
    switch (native) {
    case N::OutputEnable: {
        // No size is the default room; NULL is no limit; a size is kept within the server's bounds.
        qint64 limit = 20000;
        if (args[0])
            limit = args[0]->IsNull() ? 0 : std::clamp<qint64>(Whole(args[0]), 2000, 1000000);
        out.limit = limit;
        out.enabled = true;
        return {};
    }
    case N::OutputDisable:
        out.enabled = false;
        out.lines.clear();
        out.partial.clear();
        out.used = 0;
        out.reading = false;
        return {};
    case N::OutputPut:
        if (out.enabled)
            Put(out, Text(args[0], c.formats), false);
        return {};
    case N::OutputPutLine:
        if (out.enabled)
            Put(out, Text(args[0], c.formats), true);
        return {};
    case N::OutputNewLine:
        if (out.enabled)
            Put(out, QString(), true);
        return {};
    case N::OutputGetLine:
        out.reading = true;
        if (out.lines.isEmpty()) {
            args[0] = PlsqlValue();
            args[1] = PlsqlValue::Int(1);
        } else {
            args[0] = PlsqlValue::Text(out.lines.takeFirst());
            args[1] = PlsqlValue::Int(0);
        }
        return {};
    case N::OutputGetLines: {
        out.reading = true;
        qint64 want = Whole(args[1]);
        if (c.arrayLimit > 0)
            want = qMin<qint64>(want, c.arrayLimit);
        QVector<PlsqlValue> lines;
        while (lines.size() < want && !out.lines.isEmpty())
            lines.push_back(PlsqlValue::Text(out.lines.takeFirst()));
        args[1] = PlsqlValue::Int(lines.size());
        args[0] = PlsqlValue::Array(std::move(lines));
        return {};
    }
    // The server keeps 48 bytes of a module, 32 of an action and 64 of client information.
    case N::SetModule:
        c.host.SetModule(Bytes(Text(args[0], c.formats), 48), Bytes(Text(args[1], c.formats), 32));
        return {};
    case N::SetAction:
        c.host.SetModule(c.host.Module(), Bytes(Text(args[0], c.formats), 32));
        return {};
    case N::SetClientInfo:
        c.host.SetClientInfo(Bytes(Text(args[0], c.formats), 64));
        return {};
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
        return {};
    }
    case N::RaiseApplicationError: {
        const EmbeddedNumber n = args[0] ? PlsqlScalars::ToNumber(*args[0]) : EmbeddedNumber();
        const qint64 code = n.Round(0).ToInt64().value_or(0);
        if (code > -20000 || code < -20999)
            throw PlsqlException(21000, QStringLiteral("error number argument to raise_application_error of %1 is out of range").arg(code));
        PlsqlException x(int(-code), Bytes(Text(args[1], c.formats), 2048));
        // Keeping the error stack puts the new error on top of the one being handled.
        if (args.size() > 2 && args[2] && PlsqlScalars::IsTrue(*args[2]) && c.handling)
            x.Stack() << c.handling->ClientText().split(u'\n');
        throw x;
    }
    case N::ErrorStack: {
        if (!c.handling)
            return {};
        QString text;
        for (const QString& line : c.handling->ClientText().split(u'\n'))
            if (!line.startsWith(QLatin1String("ORA-06512: ")))
                text += line + u'\n';
        return PlsqlValue::Text(text);
    }
    case N::ErrorBacktrace:
        return PlsqlValue::Text(EmbeddedNames::Decoded(c.backtrace));
    case N::CallStack:
        return PlsqlValue::Text(EmbeddedNames::Decoded(c.callStack));
    case N::GetTime:
        // Hundredths of a second from a point in the past, as a BINARY_INTEGER that wraps.
        return PlsqlValue::Int((QDateTime::currentMSecsSinceEpoch() / 10) % 2147483647);
    case N::Sleep: {
        const EmbeddedNumber seconds = args[0] ? PlsqlScalars::ToNumber(*args[0]) : EmbeddedNumber();
        const double s = seconds.ToDouble();
        if (!(s >= 0))
            throw PlsqlException(6502, QStringLiteral("PL/SQL: numeric or value error"));
        QElapsedTimer t;
        t.start();
        const qint64 ms = qint64(s * 1000);
        while (t.elapsed() < ms) {
            if (c.host.Cancelling())
                throw PlsqlErrors::Cancelled();
            QThread::msleep(ulong(qMin<qint64>(20, ms - t.elapsed())));
        }
        return {};
    }
    case N::LobAppend: {
        const PlsqlLob& dest = Writable(args[0]);
        if (!args[1] || args[1]->IsNull())
            throw PlsqlErrors::NullLob();
        auto lob = std::make_shared<PlsqlLob>(dest);
        const PlsqlValue& src = *args[1];
        if (dest.binary) {
            lob->bytes += RawBytes(src, c.formats);
        } else {
            lob->text += src.GetKind() == PlsqlValue::Kind::Lob ? PlsqlScalars::LobText(src) : Text(args[1], c.formats);
        }
        args[0] = PlsqlValue::Lob(std::move(lob));
        return {};
    }
    case N::LobWriteAppend: {
        const PlsqlLob& dest = Writable(args[0]);
        if (!args[1] || args[1]->IsNull() || !args[2] || args[2]->IsNull())
            throw PlsqlErrors::ValueError();
        const qint64 amount = Whole(args[1]);
        const QByteArray bytes = dest.binary ? RawBytes(*args[2], c.formats) : QByteArray();
        const QString text = dest.binary ? QString() : Text(args[2], c.formats);
        if (amount < 1 || amount > 32767 || amount > (dest.binary ? bytes.size() : text.size()))
            throw PlsqlException(21560, QStringLiteral("argument 2 is null, invalid, or out of range"));
        auto lob = std::make_shared<PlsqlLob>(dest);
        if (dest.binary)
            lob->bytes += bytes.left(int(amount));
        else
            lob->text += text.left(int(amount));
        args[0] = PlsqlValue::Lob(std::move(lob));
        return {};
    }
    case N::LobCreateTemporary:
        args[0] = c.binaryLob ? PlsqlValue::Blob(QByteArray()) : PlsqlValue::Clob(QString());
        return {};
    case N::LobFreeTemporary: {
        if (!args[0] || args[0]->IsNull())
            throw PlsqlErrors::NullLob();
        if (args[0]->GetKind() != PlsqlValue::Kind::Lob || args[0]->LobValue().freed || !args[0]->LobValue().temporary)
            throw PlsqlErrors::InvalidLob();
        auto lob = std::make_shared<PlsqlLob>();
        lob->binary = args[0]->LobValue().binary;
        lob->freed = true;
        args[0] = PlsqlValue::Lob(std::move(lob));
        return {};
    }
    case N::MviewRefresh:
        try {
            c.host.RefreshMviews(Text(args[0], c.formats), args.size() > 1 ? Text(args[1], c.formats) : QString());
        } catch (const OraError& e) {
            throw PlsqlException::FromOra(e);
        }
        return {};
    case N::GatherTableStats:
    case N::GatherIndexStats:
    case N::GatherSchemaStats:
    case N::DeleteTableStats: {
        using S = PlsqlHost::Statistics;
        const S what = native == N::GatherTableStats   ? S::GatherTable
                       : native == N::GatherIndexStats ? S::GatherIndex
                       : native == N::GatherSchemaStats ? S::GatherSchema
                                                         : S::DeleteTable;
        const QString owner = StatsName(args[0], c.formats, c.host.Schema());
        const QString name = what == S::GatherSchema ? QString() : StatsName(args[1], c.formats);
        try {
            c.host.Gather(what, owner, name);
        } catch (const OraError& e) {
            throw PlsqlException::FromOra(e);
        }
        return {};
    }
    }
    return {};
}
