#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class DebugBreakpointServer;

// The breakpoints of a run, one row per marked line, kept in step with the server.
// Rows are known by owner, name and line text, compared exactly.
class DebugBreakpoints {
public:
    struct Row {
        QString owner;
        QString name;
        QString type; // "<ANONYMOUS>" for the test script
        QString line;
        QString status;
        QString bp = QStringLiteral("0");
        int editor = 0;
        bool off = false; // removed on the server by Disable all
    };
    enum class Toggled { Nothing, Added, Removed };

    explicit DebugBreakpoints(DebugBreakpointServer& server) : m_server(server) {}

    const QVector<Row>& Rows() const { return m_rows; }
    void Clear() { m_rows.clear(); }
    int Find(const QString& owner, const QString& name, const QString& line) const;

    // Messages to show go to messages, in order. Outside a run nothing changes.
    Toggled Toggle(const QString& name, const QString& owner, const QString& line, const QString& unitType,
                   int editor, bool running, QStringList* messages);
    // Sets row i on the server; false when it got no number.
    bool SetRow(int i, QStringList* messages);
    // Enable sets again only the rows Disable removed (a row left unset adds its failure to
    // messages); Disable removes the rows set.
    void EnableAll(bool enable, QStringList* messages);
    // The server breakpoints of a run, then every row.
    void DeleteAll(bool running);
    // Runs a server call somewhere else (the session's worker) and passes its exception on.
    using Caller = std::function<void(const std::function<void()>&)>;
    // Runs to the line with every other breakpoint disabled; they are enabled again on
    // every way out. A failure is reported in messages and gives false. Each server call
    // goes through call when given; continueTarget runs between them, never inside one.
    bool GotoCursor(const QString& owner, const QString& name, const QString& unitType, const QString& line,
                    int editor, const std::function<void()>& continueTarget, QStringList* messages,
                    const Caller& call = {});

    static QString FailText(const Row& r);

private:
    DebugBreakpointServer& m_server;
    QVector<Row> m_rows;
};
