// A generated script of short statements split and dispatched against the demo instance,
// as a script run sends them: statements per second, and the share the splitter takes.
#include "BenchSmoke.h"
#include "BenchVerdict.h"
#include "ora/OraDatabase.h"
#include "ora/OraSession.h"
#include "sql/engine/ScriptSplitter.h"
#include "sql/engine/VariableList.h"
#include "sql/engine/WorksheetEngine.h"
#include "sql/engine/WorksheetHost.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// A worksheet without windows: no panes, no dialogs.
class BenchHost : public WorksheetHost {
public:
    OraSessionPtr session;
    OraDatabasePtr db;
    qint64 messageChars = 0;
    int messagesLength = 0;

    QString EditorText() const override { return QString(); }
    int EditorSelStart() const override { return 0; }
    int EditorSelLength() const override { return 0; }
    QString EditorSelText() const override { return QString(); }
    void SetEditorSelection(int, int) override {}
    void FocusEditor() override {}
    QString GetLibSQL(const QString&) override { return QString(); }
    QString SaveFilename() const override { return QString(); }
    int MessagesLength() const override { return messagesLength; }
    void ClearMessages() override { messagesLength = 0; }
    void AddMessageText(const QString& t) override
    {
        messagesLength += int(t.size());
        messageChars += t.size();
    }
    void MessagesCaretToEnd() override {}
    void SelectMessagesTab() override {}
    void ShowSelectedTabPane() override {}
    void UpdatePanel(const QString&, const QString&, const QString&) override {}
    QString GetPanelText(const QString&) const override { return QString(); }
    void SetBusyPointer(bool) override {}
    void SetTBEnabled(const QString&, bool) override {}
    OraSessionPtr Session() const override { return session; }
    OraDatabasePtr Database() const override { return db; }
    QString UserName() const override { return QStringLiteral("DEMO"); }
    QString ServerName() const override { return QStringLiteral("DEMO"); }
    bool AutoCommit() const override { return false; }
    void TransactionChanged(bool) override {}
    bool IsDBMSOutputOn() const override { return false; }
    void DBMSOutputEnable(bool) override {}
    void ClearResults() override {}
    void ResetResultGrid() override {}
    void AddDynaset(const OraDynasetPtr&, const QString&, bool) override {}
    void ResetResultIndex() override {}
    QString FormatRowsAsText(const OraDynasetPtr&) override { return QString(); }
    ucMyGrid* HistoryGrid() override { return nullptr; }
    ucMyVariable* VariablePanel() override { return nullptr; }
    QString DescribeCommand(const QString&) override { return QString(); }
    QString ConnectCommand(const QString&) override { return QString(); }
    bool BindBuilderVariables(const OraDatabasePtr&, ucMyVariable*) override { return false; }
    bool ShowVariablesDialog(VariableList&) override { return false; }
    bool WriteLogEnabled() const override { return false; }
    void WriteExecutionLog(const QString&, const QString&, const QDateTime&, const QDateTime&, bool) override {}
    void ExecuteStart(bool) override {}
    void ExecuteCompleted() override {}
    void LockExecuteEvent(bool) override {}
    QList<QWidget*> LockControls() override { return {}; }
    QWidget* TabStrip() override { return nullptr; }
    void PumpMessages() override {}
};

QString Script(int n)
{
    QString s;
    s.reserve(n * 48);
    for (int i = 0; i < n; ++i) {
        switch (i % 4) {
        case 0: s += QStringLiteral("insert into bench_t values (%1, 'row %1');\r\n").arg(i); break;
        case 1: s += QStringLiteral("update bench_t set b = 'x;y' where a = %1;\r\n").arg(i - 1); break;
        case 2: s += QStringLiteral("-- row %1\r\nselect b from bench_t where a = %1;\r\n").arg(i - 2); break;
        default: s += QStringLiteral("delete from bench_t where a = %1\r\n/\r\n").arg(i - 3); break;
        }
    }
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    QTemporaryDir home;
    qputenv("TRELVIC_HOME", home.path().toUtf8());
    try {
        BenchHost host;
        host.session = OraSession::Create();
        host.db = host.session->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("DEMO"), QStringLiteral("demo"));
        host.db->ExecuteSQL(QStringLiteral("create table bench_t (a number, b varchar2(30))"));
        host.db->ExecuteSQL(QStringLiteral("create index bench_t_a on bench_t (a)"));
        host.session->BeginTrans();
        VariableList variables;
        WorksheetEngine engine(host, &variables);
        engine.State().ScriptRunning = true; // a script fetches on this thread

        const QString script = Script(n);
        QElapsedTimer t;
        t.start();
        QStringList pieces;
        pieces.reserve(n);
        for (int pos = 1; pos <= script.size();) {
            int end = 0;
            const QString piece = ScriptSplitter::NextScriptPiece(script, pos, end);
            // comment lines are the interpreter's, not the executor's
            if (!ScriptSplitter::IsBlankPiece(piece) && !piece.startsWith(QLatin1String("--")))
                pieces << piece;
            pos = end + 1;
        }
        const qint64 splitNs = t.nsecsElapsed();

        // The executor reads each statement's command word through the splitter as well.
        t.restart();
        int words = 0;
        for (const QString& p : pieces)
            words += ScriptSplitter::FirstCommandWord(p).size();
        const qint64 wordNs = t.nsecsElapsed();

        t.restart();
        int failed = 0;
        for (const QString& p : pieces) {
            int errPos = -1;
            QString isSub;
            bool lib = false;
            if (!engine.SQLExecuteStmtList(p, false, errPos, false, isSub, false, lib).isEmpty())
                ++failed;
        }
        const qint64 runNs = t.nsecsElapsed();
        host.session->CommitTrans();

        const double total = double(splitNs + runNs);
        const double splitShare = 100.0 * double(splitNs + wordNs) / total;
        std::printf("statements: %lld (script %lld characters, %d failed)\n", qlonglong(pieces.size()),
                    qlonglong(script.size()), failed);
        std::printf("split:      %8.1f ms (%.0f statements/s)\n", splitNs / 1e6, pieces.size() / (splitNs / 1e9));
        std::printf("first word: %8.1f ms (inside the dispatch)\n", wordNs / 1e6);
        std::printf("dispatch:   %8.1f ms\n", runNs / 1e6);
        std::printf("overall:    %.0f statements/s; the splitter's share %.1f %% (target under 10 %%: %s)\n",
                    pieces.size() / (total / 1e9), splitShare, BenchVerdict::Of(splitShare < 10.0));
        (void)words;
        return BenchSmoke::Exit(failed == 0, splitShare < 10.0);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}
