#include "dba/storage/StorageActions.h"

namespace StorageActions {

const QString kSucceeded = QStringLiteral("Command run successfully");

namespace {
const QString kDash = QStringLiteral("-");

QString Start(const QString& key) { return key.left(3); }

QString Quoted(const QString& name) { return u'"' + name + u'"'; }

// A file name inside a string literal.
QString Literal(const QString& file)
{
    QString s = file;
    return s.replace(u'\'', QStringLiteral("''"));
}
} // namespace

Kind KindOfKey(const QString& key)
{
    const QString k = Start(key);
    if (k == QLatin1String("tb") || k == QLatin1String("tb-"))
        return Kind::Tablespace;
    if (k == QLatin1String("df") || k == QLatin1String("df-"))
        return Kind::Datafile;
    if (k == QLatin1String("lg") || k == QLatin1String("lg-"))
        return Kind::RedoLog;
    if (k == QLatin1String("rs") || k == QLatin1String("rs-"))
        return Kind::RollbackSegment;
    if (k == QLatin1String("al"))
        return Kind::ArchiveLog;
    return Kind::None;
}

QString Caption(Action action)
{
    switch (action) {
    case Action::None: return {};
    case Action::Refresh: return QStringLiteral("Refresh");
    case Action::Filter: return QStringLiteral("Filter");
    case Action::Create: return QStringLiteral("Create");
    case Action::PlaceOnline: return QStringLiteral("Place Online");
    case Action::OfflineNormal: return QStringLiteral("Take Offline - Normal");
    case Action::OfflineTemporary: return QStringLiteral("Take Offline - Temporary");
    case Action::OfflineImmediate: return QStringLiteral("Take Offline - Immediate");
    case Action::OfflineForRecovery: return QStringLiteral("Take Offline - For Recovery");
    case Action::TakeOffline: return QStringLiteral("Take Offline");
    case Action::ReadOnly: return QStringLiteral("ReadOnly");
    case Action::ReadWrite: return QStringLiteral("ReadWrite");
    case Action::Logging: return QStringLiteral("Logging");
    case Action::NoLogging: return QStringLiteral("No Logging");
    case Action::AddDatafile: return QStringLiteral("Add Datafile");
    case Action::DropTablespace: return QStringLiteral("Drop Tablespace");
    case Action::Rename: return QStringLiteral("Rename");
    case Action::Resize: return QStringLiteral("Resize");
    case Action::AutoextendOn: return QStringLiteral("Autoextend On");
    case Action::AutoextendOff: return QStringLiteral("Autoextend Off");
    case Action::SwitchLogFile: return QStringLiteral("Switch LogFile");
    case Action::ForceCheckpoint: return QStringLiteral("Force Checkpoint");
    case Action::Drop: return QStringLiteral("Drop");
    case Action::Shrink: return QStringLiteral("Shrink");
    case Action::Remove: return QStringLiteral("Remove");
    }
    return {};
}

QVector<MenuItem> NodeMenu(const QString& key, const QString& heading, const NodeState& state)
{
    const QString k = Start(key);
    QVector<Action> actions; // None stands for a separator
    using A = Action;
    if (k == QLatin1String("tb") || k == QLatin1String("df") || k == QLatin1String("rs"))
        actions = {A::Refresh, A::Filter, A::None, A::Create};
    else if (k == QLatin1String("tb-"))
        actions = {A::None,        A::PlaceOnline,  A::OfflineNormal, A::OfflineTemporary, A::OfflineImmediate,
                   A::OfflineForRecovery, A::None, A::ReadOnly,      A::ReadWrite,        A::None,
                   A::Logging,     A::NoLogging,    A::None,          A::AddDatafile,      A::None,
                   A::DropTablespace};
    else if (k == QLatin1String("df-"))
        actions = {A::None, A::PlaceOnline, A::TakeOffline, A::None, A::Rename, A::Resize, A::None, A::AutoextendOn,
                   A::AutoextendOff};
    else if (k == QLatin1String("lg"))
        actions = {A::Refresh, A::None, A::Create, A::None, A::SwitchLogFile, A::ForceCheckpoint};
    else if (k == QLatin1String("lg-"))
        actions = {A::SwitchLogFile, A::ForceCheckpoint, A::None, A::Drop};
    else if (k == QLatin1String("rs-"))
        actions = {A::PlaceOnline, A::TakeOffline, A::Shrink, A::None, A::Remove};
    else if (k == QLatin1String("al"))
        actions = {A::Refresh};
    else
        return {};

    const auto disabled = [&](Action a) {
        if (k == QLatin1String("tb-")) {
            const QString& s = state.status;
            if (a == A::PlaceOnline)
                return s == QLatin1String("ONLINE");
            if (a == A::OfflineNormal || a == A::OfflineTemporary || a == A::OfflineImmediate)
                return s == QLatin1String("OFFLINE");
            if (a == A::OfflineForRecovery)
                return s != QLatin1String("ONLINE");
            if (a == A::ReadOnly)
                return s == QLatin1String("READ ONLY");
            if (a == A::ReadWrite)
                return s != QLatin1String("READ ONLY");
            if (a == A::Logging)
                return state.logging == QLatin1String("LOGGING");
            if (a == A::NoLogging)
                return state.logging != QLatin1String("LOGGING");
        } else if (k == QLatin1String("df-")) {
            if (a == A::PlaceOnline)
                return !state.bytes.isEmpty();
            if (a == A::TakeOffline)
                return state.bytes.isEmpty();
            if (a == A::AutoextendOn)
                return state.autoextensible == QLatin1String("YES");
            if (a == A::AutoextendOff)
                return state.autoextensible != QLatin1String("YES");
        } else if (k == QLatin1String("rs-")) {
            if (a == A::PlaceOnline)
                return state.status == QLatin1String("ONLINE");
            if (a == A::TakeOffline)
                return state.status != QLatin1String("ONLINE");
        }
        return false;
    };

    QVector<MenuItem> items{{kDash + heading, A::None, true}};
    for (Action a : actions) {
        if (a == A::None)
            items.push_back({kDash, A::None, true});
        else
            items.push_back({Caption(a), a, !disabled(a)});
    }
    return items;
}

const QVector<ButtonDesign>& ToolbarButtons()
{
    static const QVector<ButtonDesign> buttons{
        {QStringLiteral("refresh"), QStringLiteral("REFRESH"), QString()},
        {QStringLiteral("filter"), QStringLiteral("FILTER"), QString()},
        {QStringLiteral("sep00"), QString(), QString()},
        {QStringLiteral("new"), QStringLiteral("NEW"), QStringLiteral("Create object")},
        {QStringLiteral("drop"), QStringLiteral("DROP"), QStringLiteral("Drop selected object")},
        {QStringLiteral("readonly"), QStringLiteral("READONLY"), QStringLiteral("Change to ReadOnly mode")},
        {QStringLiteral("readwrite"), QStringLiteral("READWRITE"), QStringLiteral("Change to ReadWrite mode")},
        {QStringLiteral("addDatafile"), QStringLiteral("DATAFILEADD"), QStringLiteral("Add datafile")},
        {QStringLiteral("enable"), QStringLiteral("ENABLE"), QStringLiteral("Enable")},
        {QStringLiteral("disable"), QStringLiteral("DISABLE"), QStringLiteral("Disable")},
        {QStringLiteral("rename"), QStringLiteral("RENAME"), QStringLiteral("Rename")},
        {QStringLiteral("resize"), QStringLiteral("RESIZE"), QStringLiteral("Resize")},
        {QStringLiteral("shrink"), QStringLiteral("SHRINK"), QStringLiteral("Shrink")},
        {QStringLiteral("logswitch"), QStringLiteral("LOGSWITCH"), QStringLiteral("Force log switch")},
        {QStringLiteral("loggingon"), QStringLiteral("LOGGINGON"), QStringLiteral("Logging")},
        {QStringLiteral("loggingoff"), QStringLiteral("LOGGINGOFF"), QStringLiteral("No Logging")},
        {QStringLiteral("autoextendon"), QStringLiteral("AUTOEXTENDON"), QStringLiteral("Autoextend On")},
        {QStringLiteral("autoextendoff"), QStringLiteral("AUTOEXTENDOFF"), QStringLiteral("Autoextend Off")},
        {QStringLiteral("checkpoint"), QStringLiteral("CHECKPOINT"), QStringLiteral("Force Checkpoint")},
        {QStringLiteral("offline"), QStringLiteral("DISABLE"), QStringLiteral("Take Offline - Normal")},
    };
    return buttons;
}

QVector<Action> OfflineMenu()
{
    return {Action::OfflineNormal, Action::OfflineTemporary, Action::OfflineImmediate, Action::OfflineForRecovery};
}

QVector<ToolButton> NodeToolbar(const QString& key, const NodeState& state)
{
    const QString k = Start(key);
    using A = Action;
    const auto b = [](const char* button, Action a) { return ToolButton{QString::fromLatin1(button), a, Caption(a), Caption(a)}; };
    const ToolButton sep{QStringLiteral("sep00"), A::None, QString(), QString(), false};
    if (k == QLatin1String("tb"))
        return {sep, {QStringLiteral("new"), A::Create, Caption(A::Create), QString(), false}};
    if (k == QLatin1String("tb-")) {
        QVector<ToolButton> out{sep};
        if (state.status == QLatin1String("ONLINE")) {
            out.push_back(b("offline", A::OfflineNormal));
        } else if (state.status == QLatin1String("OFFLINE")) {
            out.push_back(b("enable", A::PlaceOnline));
        } else {
            out.push_back(b("enable", A::PlaceOnline));
            out.push_back(b("disable", A::OfflineNormal));
        }
        out.push_back(state.status == QLatin1String("READ ONLY") ? b("readwrite", A::ReadWrite) : b("readonly", A::ReadOnly));
        out.push_back(state.logging == QLatin1String("LOGGING") ? b("loggingoff", A::NoLogging) : b("loggingon", A::Logging));
        out.push_back(b("addDatafile", A::AddDatafile));
        out.push_back(b("drop", A::DropTablespace));
        return out;
    }
    if (k == QLatin1String("df"))
        return {sep, {QStringLiteral("new"), A::Create, Caption(A::Create), QStringLiteral("Create datafile")}};
    if (k == QLatin1String("df-"))
        return {sep, state.bytes.isEmpty() ? b("enable", A::PlaceOnline) : b("disable", A::TakeOffline), b("rename", A::Rename),
                b("resize", A::Resize),
                state.autoextensible == QLatin1String("YES") ? b("autoextendoff", A::AutoextendOff)
                                                            : b("autoextendon", A::AutoextendOn)};
    if (k == QLatin1String("lg"))
        return {sep, b("new", A::Create), b("logswitch", A::SwitchLogFile)};
    if (k == QLatin1String("lg-"))
        return {sep, b("drop", A::Drop), b("logswitch", A::SwitchLogFile), b("checkpoint", A::ForceCheckpoint)};
    if (k == QLatin1String("rs"))
        return {sep, b("new", A::Create)};
    if (k == QLatin1String("rs-"))
        return {sep, state.status == QLatin1String("ONLINE") ? b("disable", A::TakeOffline) : b("enable", A::PlaceOnline),
                b("shrink", A::Shrink), b("drop", A::Remove)};
    return {};
}

SizeStart ResizeStart(const QString& bytes)
{
    if (bytes.isEmpty())
        return {};
    bool ok = false;
    const qlonglong n = bytes.toLongLong(&ok);
    if (!ok || n < 0)
        return {bytes, 0};
    if (n % (1024 * 1024) == 0)
        return {QString::number(n / (1024 * 1024)), 0};
    return {QString::number((n + 1023) / 1024), 1};
}

std::optional<Command> CommandFor(Kind kind, Action action, const QString& name, bool tempFile, const QString& bytes)
{
    using A = Action;
    struct Ready {
        Action action;
        const char* clause;
        const char* lead;
        const char* tail;
    };
    const auto find = [action](std::initializer_list<Ready> table) -> const Ready* {
        for (const Ready& r : table) {
            if (r.action == action)
                return &r;
        }
        return nullptr;
    };
    Command c;
    switch (kind) {
    case Kind::Tablespace: {
        static const std::initializer_list<Ready> table{
            {A::PlaceOnline, " ONLINE", "Place the tablespace ", " online ?"},
            {A::OfflineNormal, " OFFLINE NORMAL", "Take the tablespace ", " offline normal ?"},
            {A::OfflineTemporary, " OFFLINE TEMPORARY", "Take the tablespace ", " offline temporary ?"},
            {A::OfflineImmediate, " OFFLINE IMMEDIATE", "Take the tablespace ", " offline immediate ?"},
            {A::OfflineForRecovery, " OFFLINE FOR RECOVER", "Take the tablespace ", " offline for recovery ?"},
            {A::ReadOnly, " READ ONLY ", "Make the tablespace ", " read only ?"},
            {A::ReadWrite, " READ WRITE  ", "Make the tablespace ", " writeable ?"},
            {A::Logging, " LOGGING ", "Enable logging of the tablespace ", " ?"},
            {A::NoLogging, " NOLOGGING ", "Disable logging of the tablespace ", " ?"},
        };
        const Ready* r = find(table);
        if (!r)
            return std::nullopt;
        c.statement = QStringLiteral("ALTER TABLESPACE ") + Quoted(name) + QLatin1String(r->clause);
        c.question = QLatin1String(r->lead) + Quoted(name) + QLatin1String(r->tail);
        c.caption = QStringLiteral("Tablespace");
        return c;
    }
    case Kind::Datafile: {
        const QString file = Literal(name);
        // A temporary file is altered as a TEMPFILE.
        const QString alter = tempFile ? QStringLiteral("ALTER DATABASE TEMPFILE '") : QStringLiteral("ALTER DATABASE DATAFILE '");
        const QString question = Quoted(name);
        if (action == A::PlaceOnline || action == A::TakeOffline || action == A::AutoextendOff) {
            const bool online = action == A::PlaceOnline;
            if (action == A::AutoextendOff) {
                c.statement = alter + file + QStringLiteral("' AUTOEXTEND OFF");
                c.question = QStringLiteral("Set the datafile ") + question + QStringLiteral(" autoextend off ?");
                c.caption = QStringLiteral("Turn Off Autoextend");
            } else {
                c.statement = alter + file + (online ? QStringLiteral("' ONLINE") : QStringLiteral("' OFFLINE"));
                c.question = (online ? QStringLiteral("Place the datafile ") : QStringLiteral("Take the datafile ")) + question
                             + (online ? QStringLiteral(" online ?") : QStringLiteral(" offline ?"));
                c.caption = QStringLiteral("Datafile");
            }
            return c;
        }
        c.oValue = name;
        c.tempFile = tempFile;
        if (action == A::Rename) {
            c.commandType = QStringLiteral("RENAME_DF");
            c.question = QStringLiteral("Name");
            c.caption = QStringLiteral("Rename Datafile");
            return c;
        }
        if (action == A::Resize) {
            const SizeStart start = ResizeStart(bytes);
            c.commandType = QStringLiteral("RESIZE_DF");
            c.question = QStringLiteral("Size");
            c.caption = QStringLiteral("Resize Datafile");
            c.oValue1 = start.value;
            c.sizeUnit = start.unit;
            return c;
        }
        if (action == A::AutoextendOn) {
            c.commandType = QStringLiteral("AUTOEXTEND");
            c.question = QStringLiteral("Set the datafile ") + question + QStringLiteral(" autoextend on ?");
            c.caption = QStringLiteral("Turn On Autoextend");
            return c;
        }
        return std::nullopt;
    }
    case Kind::RollbackSegment:
        if (action == A::PlaceOnline || action == A::TakeOffline) {
            const bool online = action == A::PlaceOnline;
            c.statement = QStringLiteral("ALTER ROLLBACK SEGMENT ") + Quoted(name)
                          + (online ? QStringLiteral(" ONLINE") : QStringLiteral(" OFFLINE"));
            c.question = (online ? QStringLiteral("Place the rollback segment ") : QStringLiteral("Take the rollback segment "))
                         + name + (online ? QStringLiteral(" online ?") : QStringLiteral(" offline ?"));
            c.caption = QStringLiteral("Rollback Segment");
            return c;
        }
        if (action == A::Shrink) {
            c.commandType = QStringLiteral("SHRINK_RS");
            c.question = QStringLiteral("Size");
            c.caption = QStringLiteral("Resizing a Rollback Segment");
            c.oValue = name;
            return c;
        }
        return std::nullopt;
    case Kind::RedoLog:
        if (action == A::SwitchLogFile) {
            c.statement = QStringLiteral("ALTER SYSTEM SWITCH LOGFILE");
            c.question = QStringLiteral("Switch Redo Log file ?");
            return c;
        }
        if (action == A::ForceCheckpoint) {
            c.statement = QStringLiteral("ALTER SYSTEM CHECKPOINT");
            c.question = QStringLiteral("Force Checkpoint ?");
            return c;
        }
        return std::nullopt;
    case Kind::ArchiveLog:
    case Kind::None:
        break;
    }
    return std::nullopt;
}

QString FilterPrompt(Kind kind)
{
    switch (kind) {
    case Kind::Tablespace: return QStringLiteral("Filter tablespace name contains:");
    case Kind::Datafile: return QStringLiteral("Filter datafile name contains:");
    case Kind::RollbackSegment: return QStringLiteral("Filter rollback segment name contains:");
    default: return {};
    }
}

QString DropType(Kind kind, Action action)
{
    if (kind == Kind::Tablespace && action == Action::DropTablespace)
        return QStringLiteral("TABLESPACE");
    if (kind == Kind::RollbackSegment && action == Action::Remove)
        return QStringLiteral("ROLLBACK SEGMENT");
    if (kind == Kind::RedoLog && action == Action::Drop)
        return QStringLiteral("REDO LOG GROUP");
    return {};
}

} // namespace StorageActions
