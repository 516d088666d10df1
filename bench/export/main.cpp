// CSV export of 1,000,000 rows of 10 columns from the demo instance to a file, beside the
// sqlite3 command-line tool writing the same rows as CSV to a file; then once more with a
// status label and the message loop served, as the dialog runs it.
//   bench_export [rows]
#include "data/export/ExportRun.h"

#include "BenchHome.h"
#include "BenchSmoke.h"
#include "BenchTable.h"
#include "BenchVerdict.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraSession.h"
#include "ora/core/OraError.h"
#include "ora/core/OraTypes.h"
#include "ora/embedded/EmbeddedInstance.h"

#include <QApplication>
#include <QLabel>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>
#include <utility>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const qint64 rows = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    BenchHome home;
    try {
        auto session = OraSession::Create();
        auto db = session->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
        BenchTable::Fill(*db, rows, QStringLiteral("'text, ' || mod(i, 97)"), QStringLiteral("'abc\"def'"));
        const QString sql = BenchTable::Select();

        double cliTime = -1;
        qint64 cliSize = -1;
        const QString cli = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        if (!cli.isEmpty()) {
            const QString out = home.FilePath(QStringLiteral("cli.csv"));
            QProcess p;
            p.setStandardOutputFile(out);
            QElapsedTimer t;
            t.start();
            p.start(cli, {QStringLiteral("-csv"), EmbeddedInstance::Get().SchemaFile(QStringLiteral("DEMO")), sql});
            p.waitForFinished(-1);
            cliTime = t.elapsed() / 1000.0;
            cliSize = QFileInfo(out).size();
        }

        ExportRun::Options o;
        o.tab = QStringLiteral("csv");
        o.toFile = true;
        o.file = home.FilePath(QStringLiteral("export.csv"));
        for (int i = 1; i <= 10; ++i)
            o.columns << QStringLiteral("C%1").arg(i);
        auto timed = [&](QLabel* label) {
            QElapsedTimer t;
            t.start();
            auto dyn = db->CreateDynaset(sql, OraDyn::ReadOnly);
            ExportRun run(dyn, o);
            if (label) {
                run.status = [label](const QString& text) { label->setText(text); };
                run.yield = [] { QCoreApplication::processEvents(); };
            }
            const ExportRun::Result r = run.Run();
            if (!r.completed) {
                std::fprintf(stderr, "export failed: %s\n", qPrintable(r.errorDescription));
                std::exit(1);
            }
            return std::make_pair(t.elapsed() / 1000.0, r.rows);
        };
        const auto [time, exported] = timed(nullptr);
        std::printf("export of %lld rows to CSV: %.3f s, %.1f MB\n", static_cast<long long>(exported), time,
                    QFileInfo(o.file).size() / 1048576.0);
        // Without sqlite3 to compare with, the target is not judged.
        const bool fast = cliTime < 0 || time <= 2 * cliTime;
        if (cliTime >= 0)
            std::printf("sqlite3 -csv to a file:    %.3f s, %.1f MB; ratio %.2f (target at most 2: %s)\n", cliTime,
                        cliSize / 1048576.0, time / cliTime, BenchVerdict::Of(fast));
        QLabel status;
        status.show();
        const double windowed = timed(&status).first;
        std::printf("the same with a status label painted: %.3f s\n", windowed);
        return BenchSmoke::Exit(true, fast);
    } catch (const OraError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
