// A package body of 50,000 lines opened from ALL_SOURCE into a tab of the procedure window
// on the demo instance: the time until the editor holds the text, against the sqlite3 shell
// printing the same rows (the window's query, on the catalogue table under ALL_SOURCE).
#include "BenchSmoke.h"
#include "BenchCatalog.h"
#include "BenchHome.h"
#include "BenchTiming.h"
#include "controls/editor/rtCM.h"
#include "ora/OraDatabase.h"
#include "ora/OraSession.h"
#include "ora/embedded/EmbeddedInstance.h"
#include "plsql/frmProcBuilder.h"
#include "plsql/StoredCodeText.h"
#include "common/FieldText.h"
#include "ora/OraDynaset.h"
#include "ora/core/OraTypes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchHome home;
    QApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 50000;

    // Written straight into the catalogue: through the engine the unit would first be checked
    // line by line, which is not what is measured.
    const OraDatabasePtr db = BenchCatalog::PackageBody("BIG_PKG", lines);
    if (!db)
        return 2;

    const QString catalogue = EmbeddedInstance::Get().CatalogFile();
    // The window's own query, on the table ALL_SOURCE reads.
    const QString unit = QStringLiteral(" AND owner = 'DEMO' AND name = 'BIG_PKG' ");
    const QString shellQuery =
        QStringLiteral("SELECT line, 'CREATE OR REPLACE ', text FROM source WHERE type = 'PACKAGE BODY' AND line = 1") + unit
        + QStringLiteral(" UNION SELECT line, '', text FROM source WHERE type = 'PACKAGE BODY' AND line > 1") + unit
        + QStringLiteral(" UNION SELECT 999999, '', '' FROM source WHERE type = 'PACKAGE BODY' AND line = 1") + unit
        + QStringLiteral(" ORDER BY 1;");
    const auto shell = [&] {
        QElapsedTimer t;
        t.start();
        QProcess p;
        p.start(QStringLiteral("sqlite3"), {catalogue, shellQuery});
        p.waitForFinished(-1);
        const qint64 ms = t.elapsed();
        return std::make_pair(ms, p.readAllStandardOutput().count('\n'));
    };
    (void)shell(); // warm

    constexpr int kRounds = 5;
    std::vector<qint64> shellMs, windowMs;
    qint64 printed = 0;
    int editorLines = 0;
    for (int round = 0; round < kRounds; ++round) {
        const auto [ms, out] = shell();
        shellMs.push_back(ms);
        printed = out;

        frmProcBuilder w;
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.SetConnection(db->Session(), db, nullptr, "DEMO", "DEMO", "demo");
        w.resize(1200, 800);
        w.show();
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        w.OpenObjectTab("DEMO", "BIG_PKG", "PACKAGE BODY", false);
        QApplication::processEvents(); // the editor takes the text and paints
        windowMs.push_back(t.elapsed());
        editorLines = int(w.Editor(w.SelectedIndex())->Text().count(QLatin1Char('\n')));
        std::printf("round %d: sqlite3 %lld ms, procedure window %lld ms\n", round + 1, shellMs.back(), windowMs.back());
    }
    // Where the window's time goes, once.
    {
        QElapsedTimer t;
        t.start();
        BenchTiming::Bind(db, {{"owner", "DEMO"}, {"type", "PACKAGE BODY"}, {"name", "BIG_PKG"}});
        OraDynasetPtr d = db->CreateDynaset(StoredCodeText::SourceQuery(), 0);
        const qint64 opened = t.restart();
        QVector<StoredCodeText::Row> rows;
        for (; !d->IsEOF(); d->MoveNext())
            rows.push_back({GetFieldText(*d, 1), GetFieldText(*d, 2)});
        const qint64 fetched = t.restart();
        const QString text = StoredCodeText::Build(rows, "PACKAGE BODY", "DEMO", "BIG_PKG", QString());
        const qint64 built = t.restart();
        rtCM editor;
        editor.SetText(text);
        std::printf("parts: query %lld ms, rows %lld ms, text %lld ms, editor %lld ms\n", opened, fetched, built, t.elapsed());
    }
    const qint64 s = BenchTiming::Median(shellMs), wMs = BenchTiming::Median(windowMs);
    std::printf("rows printed by sqlite3 %lld, editor lines %d\n", printed, editorLines);
    std::printf("sqlite3 printing the rows: %lld ms (median)\n", s);
    std::printf("body opened in a tab: %lld ms (median, %.2f times)\n", wMs, s ? double(wMs) / s : 0.0);
    const bool correct = editorLines >= lines;
    const bool fast = wMs <= 3 * std::max<qint64>(s, 1);
    std::printf("%s\n", correct && fast ? "PASS" : "FAIL");
    return BenchSmoke::Exit(correct, fast);
}
