#pragma once

#include <QString>
#include <QVector>

#include <optional>

// What the storage window offers for its selected node: the popup menu and the toolbar by
// the node's kind and the state its record shows, and the statement, question and caption
// of every action that the command dialog confirms. Actions are dispatched by their
// identifier; the captions are what the user sees.
namespace StorageActions {

enum class Kind { None, Tablespace, Datafile, RedoLog, RollbackSegment, ArchiveLog };

enum class Action {
    None,
    Refresh,
    Filter,
    Create,
    PlaceOnline,
    OfflineNormal,
    OfflineTemporary,
    OfflineImmediate,
    OfflineForRecovery,
    TakeOffline,
    ReadOnly,
    ReadWrite,
    Logging,
    NoLogging,
    AddDatafile,
    DropTablespace,
    Rename,
    Resize,
    AutoextendOn,
    AutoextendOff,
    SwitchLogFile,
    ForceCheckpoint,
    Drop,
    Shrink,
    Remove,
};

// The kind of a node from the first three characters of its key ("tb", "tb-", ...); None
// for the Controlfiles root, archive logs and redo log members.
Kind KindOfKey(const QString& key);
// The text shown for an action ("Take Offline - Normal").
QString Caption(Action action);

// The fields of the node's record that decide what is enabled and shown.
struct NodeState {
    QString status;         // tablespace or rollback segment: "ONLINE", "OFFLINE", "READ ONLY"
    QString logging;        // tablespace: "LOGGING" or another value
    QString bytes;          // datafile: empty while it is offline
    QString autoextensible; // datafile: "YES" or another value
};

// One popup item: a caption "-" is a separator, "-" + text a heading; neither has an action.
struct MenuItem {
    QString caption;
    Action action = Action::None;
    bool enabled = true;
};
// The node's popup menu, headed by "-" + heading (the node's own text for a root, its
// parent's for any other node); empty for a node without actions.
QVector<MenuItem> NodeMenu(const QString& key, const QString& heading, const NodeState& state);

// One toolbar button shown for the node. "sep00" is the separator. A button whose tooltip
// is not to change keeps its own.
struct ToolButton {
    QString key;
    Action action = Action::None;
    QString description;
    QString tooltip;
    bool setTooltip = true;
};
// The buttons after "refresh" and "filter" (which always show), in order.
QVector<ToolButton> NodeToolbar(const QString& key, const NodeState& state);
// Every button the toolbar holds: key, image and tooltip, in order; "offline" drops down.
struct ButtonDesign {
    QString key;
    QString image;
    QString tooltip;
};
const QVector<ButtonDesign>& ToolbarButtons();
// The "offline" button's drop-down entries, in order.
QVector<Action> OfflineMenu();

// What the command dialog is opened with.
struct Command {
    QString statement;   // a ready statement; empty for an entry command
    QString question;    // or the entry field's label
    QString caption;     // empty: the dialog keeps its own
    QString commandType; // "RENAME_DF", "RESIZE_DF", "SHRINK_RS", "AUTOEXTEND" or empty
    QString oValue;      // the file or segment the entry command works on
    QString oValue1;     // the entry field's start value
    int sizeUnit = 0;    // the start unit: 0 "M Bytes", 1 "K Bytes"
    bool tempFile = false;
};
extern const QString kSucceeded; // "Command run successfully"

// The command of an action on the named node; nullopt for an action that the command
// dialog does not run (refresh, filter, create, drop, add datafile) or that the kind has not.
// tempFile: the file is a temporary one (V$TEMPFILE), whose statements name TEMPFILE.
// bytes: the file's BYTES as its record shows them.
std::optional<Command> CommandFor(Kind kind, Action action, const QString& name, bool tempFile = false,
                                  const QString& bytes = QString());

// The start value and unit of a resize from the file's BYTES: a whole number of M, else of
// K (rounded up); empty when the bytes are empty, unchanged when they are no number.
struct SizeStart {
    QString value;
    int unit = 0;
};
SizeStart ResizeStart(const QString& bytes);

// The filter's prompt for the kind; empty for a kind without a filter.
QString FilterPrompt(Kind kind);
// The batch dialog's object type of a drop action; empty for none.
QString DropType(Kind kind, Action action);

} // namespace StorageActions
