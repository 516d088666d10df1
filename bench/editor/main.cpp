// Loads a generated 50 MB SQL script into the editor and into a bare QScintilla with the same
// lexer, and times typing at the end of the loaded text.
#include "controls/editor/CodeMax.h"
#include "controls/editor/SqlLexer.h"
#include "controls/editor/TextFile.h"
#include "controls/editor/rtCM.h"
#include "platform/ProgramFolder.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <cstdio>

namespace {
QString Script(qsizetype bytes)
{
    QString s;
    s.reserve(bytes + 200);
    int n = 0;
    while (s.size() < bytes) {
        ++n;
        s += QStringLiteral("-- statement %1: orders of one customer\r\n"
                            "SELECT o.order_id, o.order_date, c.cust_name, SUM(l.qty * l.price) AS total\r\n"
                            "  FROM orders o JOIN customers c ON c.cust_id = o.cust_id\r\n"
                            "  JOIN order_lines l ON l.order_id = o.order_id\r\n"
                            " WHERE o.cust_id = %1 AND o.status <> 'CANCELLED'\r\n"
                            " GROUP BY o.order_id, o.order_date, c.cust_name;\r\n\r\n")
                 .arg(n);
    }
    return s;
}

double Ms(QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

double TypeAtEnd(QWidget* target, int keys)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < keys; ++i) {
        QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(target, &e);
        QApplication::processEvents();
    }
    return Ms(t) / keys;
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("TRELVIC_HOME", home.path().toUtf8());
    qputenv("TVK_REGISTRY", home.filePath(QStringLiteral("registry.ini")).toUtf8());

    if (argc > 2 && QByteArray(argv[1]) == "--shot") {
        // A picture of the editor with sample text, for a look at fonts, margins and colours.
        ProgramFolder::Seed();
        rtCM ed;
        ed.resize(820, 360);
        ed.SetText(QStringLiteral("-- orders of one customer\r\nSELECT o.order_id, TO_CHAR(o.order_date, 'YYYY-MM-DD') AS day,\r\n"
                                  "       SUM(l.qty * l.price) total   -- Größe 日本\r\n  FROM orders o\r\n  JOIN order_lines l ON l.order_id = o.order_id\r\n"
                                  " WHERE o.cust_id = :cust AND o.status <> 'CANCELLED'\r\n GROUP BY o.order_id, o.order_date;\r\n\r\n"
                                  "BEGIN\r\n  DBMS_OUTPUT.PUT_LINE('done');\r\nEND;\r\n/\r\n"));
        ed.EnableBookmarkAt(2, true);
        ed.EnableBookmarkAt(9, true);
        ed.show();
        ed.GotoTextLine(4);
        ed.HighLightLine(9);
        ed.GotoTextLine(5);
        QApplication::processEvents();
        return ed.grab().save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    }
    // bench_editor [MB [keys [rtcm|bare]]]: the last form only types, for a profiler.
    const qsizetype size = argc > 1 ? QByteArray(argv[1]).toLongLong() * 1024 * 1024 : 50LL * 1024 * 1024;
    const int keys = argc > 2 ? qMax(1, QByteArray(argv[2]).toInt()) : 200;
    const QByteArray only = argc > 3 ? QByteArray(argv[3]) : QByteArray();
    const QString text = Script(size);
    const QString path = home.filePath(QStringLiteral("big.sql"));
    TextFile::Write(path, text);
    std::printf("script: %.1f MB, %lld characters\n", text.toUtf8().size() / 1048576.0, (long long)text.size());

    if (only.isEmpty()) {
        const int rounds = 3;
        double bareBest = 1e18, editorBest = 1e18, openBest = 1e18, bareFileBest = 1e18;
        for (int r = 0; r < rounds; ++r) {
            {
                QsciScintilla bare;
                SqlLexer lexer;
                bare.setUtf8(true);
                bare.setEolMode(QsciScintilla::EolWindows);
                bare.setLexer(&lexer);
                bare.resize(900, 700);
                bare.show();
                QElapsedTimer t;
                t.start();
                bare.setText(text);
                QApplication::processEvents();
                bareBest = qMin(bareBest, Ms(t));

                QElapsedTimer f;
                f.start();
                QString s;
                TextFile::Read(path, s);
                bare.setText(s);
                QApplication::processEvents();
                bareFileBest = qMin(bareFileBest, Ms(f));
            }
            {
                rtCM ed;
                ed.resize(900, 700);
                ed.show();
                QElapsedTimer t;
                t.start();
                ed.SetText(text);
                QApplication::processEvents();
                editorBest = qMin(editorBest, Ms(t));

                QElapsedTimer f;
                f.start();
                ed.OpenFile(path);
                QApplication::processEvents();
                openBest = qMin(openBest, Ms(f));
            }
        }
        std::printf("text into bare QsciScintilla: %8.1f ms\n", bareBest);
        std::printf("text into rtCM:               %8.1f ms  (%.2fx)\n", editorBest, editorBest / bareBest);
        std::printf("file into bare QsciScintilla: %8.1f ms\n", bareFileBest);
        std::printf("file into rtCM (OpenFile):    %8.1f ms  (%.2fx)\n", openBest, openBest / bareFileBest);
    }

    if (only.isEmpty() || only == "rtcm") {
        rtCM ed;
        ed.resize(900, 700);
        ed.show();
        ed.SetText(text);
        QApplication::processEvents();
        ed.GotoPosition(int(text.size()));
        QApplication::processEvents();
        const double perKey = TypeAtEnd(ed.CodeMax1, keys);
        const int sel = ed.SelStart();
        std::printf("typing at the end of rtCM:    %8.3f ms per key (caret at %d)\n", perKey, sel);
    }

    if (only.isEmpty() || only == "bare") {
        QsciScintilla bare;
        SqlLexer lexer;
        bare.setUtf8(true);
        bare.setEolMode(QsciScintilla::EolWindows);
        bare.setLexer(&lexer);
        bare.resize(900, 700);
        bare.show();
        bare.setText(text);
        QApplication::processEvents();
        bare.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        QApplication::processEvents();
        std::printf("typing at the end of bare:    %8.3f ms per key\n", TypeAtEnd(&bare, keys));
    }
    return 0;
}
