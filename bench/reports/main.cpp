// A report page of 100,000 rows x 10 columns written in the table form from the demo
// instance, beside the sqlite3 command-line tool writing the same rows as HTML to
// /dev/null; then the time the report window's browser takes to show pages of 1,000 and
// 10,000 rows as the window puts them in (first rows at once, the rest a piece at a time),
// until the whole page is in, and the whole page put in at once for comparison.
//   bench_reports [rows] [page]   (page: the page alone, no browser)
#include "reports/ReportBrowserText.h"
#include "reports/ReportPageLoader.h"
#include "reports/ReportPageWriter.h"

#include "BenchHome.h"
#include "BenchSmoke.h"
#include "BenchTable.h"
#include "BenchVerdict.h"
#include "ora/OraDatabase.h"
#include "ora/OraSession.h"
#include "ora/core/OraError.h"
#include "ora/embedded/EmbeddedInstance.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const qint64 rows = argc > 1 ? QByteArray(argv[1]).toLongLong() : 100000;
    BenchHome home;
    bool correct = true, fast = true;
    try {
        auto db = OraSession::Create()->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
        BenchTable::Fill(*db, rows, QStringLiteral("'a < b & c ' || mod(i, 97)"), QStringLiteral("'plain'"));
        const QString sql = BenchTable::Select();

        auto page = [&](const QString& query) {
            ReportPageWriter::Options o;
            o.folder = QFileInfo(home.FilePath(QStringLiteral("x"))).absolutePath();
            ReportPageWriter writer(db, o);
            writer.OpenFile();
            writer.WriteTable(query, QString());
            writer.CloseFile();
            return writer.PageFile();
        };
        // A page whose query was refused holds the server's error in place of its rows.
        auto check = [&](const QString& path, qint64 expected) {
            QFile f(path);
            const QByteArray text = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            const QByteArray count = "Number of record(s) : " + QByteArray::number(expected) + " </b>";
            if (!text.contains(count) || text.contains("ORA-")) {
                const qsizetype at = text.indexOf("ORA-");
                std::fprintf(stderr, "%s: not the %lld rows asked for%s%s\n", path.toUtf8().constData(),
                             static_cast<long long>(expected), at < 0 ? "" : ": ",
                             at < 0 ? "" : text.mid(at, text.indexOf('<', at) - at).constData());
                correct = false;
            }
        };
        std::vector<double> ours, theirs;
        QString path;
        const QString cli = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        for (int round = 0; round < 3; ++round) {
            QElapsedTimer t;
            t.start();
            path = page(sql);
            ours.push_back(t.elapsed() / 1000.0);
            check(path, rows);
            if (!cli.isEmpty()) {
                QProcess p;
                p.setStandardOutputFile(QStringLiteral("/dev/null"));
                t.restart();
                p.start(cli, {QStringLiteral("-html"), EmbeddedInstance::Get().SchemaFile(QStringLiteral("DEMO")), sql});
                p.waitForFinished(-1);
                theirs.push_back(t.elapsed() / 1000.0);
            }
        }
        std::printf("table page of %lld rows x 10 columns: %.3f s, %.1f MB\n", static_cast<long long>(rows),
                    Median(ours), QFileInfo(path).size() / 1048576.0);
        if (!theirs.empty()) {
            fast = Median(ours) / Median(theirs) <= 2;
            std::printf("sqlite3 -html to /dev/null:          %.3f s; ratio %.2f (target at most 2: %s)\n", Median(theirs),
                        Median(ours) / Median(theirs), BenchVerdict::Of(fast));
        }

        const bool pageOnly = argc > 2 && QByteArray(argv[2]) == "page";
        for (qint64 n : {1000, 10000}) {
            if (pageOnly)
                break;
            const QString shown = page(sql + QStringLiteral(" where c1 <= %1").arg(n));
            check(shown, std::min(n, rows));
            QFile file(shown);
            const QString text = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
            auto browse = [&](bool pieces, double* wholeIn) {
                QTextBrowser browser;
                browser.resize(1200, 800);
                browser.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
                browser.show();
                QElapsedTimer t;
                t.start();
                // As the report window does it.
                browser.document()->setBaseUrl(QUrl::fromLocalFile(shown));
                const QString whole = ReportBrowserText::ForBrowser(text);
                ReportPageLoader loader;
                if (pieces) {
                    browser.setHtml(loader.Cut(whole));
                    if (!loader.Attach(*browser.document()))
                        browser.setHtml(whole);
                } else {
                    browser.setHtml(whole);
                }
                // Laid out and painted once, as the window shows it.
                browser.document()->documentLayout()->documentSize();
                browser.viewport()->repaint();
                const double shownIn = t.elapsed() / 1000.0;
                loader.Finish();
                browser.document()->documentLayout()->documentSize();
                browser.viewport()->repaint();
                if (wholeIn)
                    *wholeIn = t.elapsed() / 1000.0;
                return shownIn;
            };
            double wholeIn = 0, atOnce = 0;
            const double shownIn = browse(true, &wholeIn);
            browse(false, &atOnce);
            // A page of 10,000 rows is to show within a second.
            std::printf("browser shows %lld rows: %.3f s", static_cast<long long>(n), shownIn);
            if (n == 10000) {
                fast = fast && shownIn < 1;
                std::printf(" (target under 1 s: %s)", BenchVerdict::Of(shownIn < 1));
            }
            std::printf("; whole page in %.3f s; the whole page at once, as before: %.3f s\n", wholeIn, atOnce);
        }
    } catch (const OraError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return BenchSmoke::Exit(correct, fast);
}
