// 10,000 synonyms dropped in one batch by the batch dialog on the demo instance, against the
// same statements sent through the database layer alone, in the same run; and the longest
// the event loop went without running meanwhile.
#include "BenchCatalog.h"
#include "BenchHome.h"
#include "BenchSmoke.h"
#include "BenchTiming.h"
#include "common/DialogOpeners.h"
#include "controls/editor/rtCM.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraField.h"
#include "ora/OraFields.h"
#include "platform/Dialogs.h"
#include "schema/batch/frmDropObjects.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <sqlite3.h>

namespace {
// The question answered Yes; any other box means the run went wrong: counted and printed.
class AnsweringDialogs : public Dialogs {
public:
    int others = 0;
    int MsgBox(const QString& text, int buttons, const QString&, QWidget*) override
    {
        if (buttons & Mb::YesNo)
            return Mb::Yes;
        if (text != QLatin1String("Command Success")) {
            ++others;
            std::fprintf(stderr, "message: %s\n", text.left(200).toUtf8().constData());
        }
        return Mb::OK;
    }
    QString InputBox(const QString&, const QString&, const QString&, bool* ok, QWidget*) override
    {
        if (ok)
            *ok = false;
        return QString();
    }
    QString OpenFileName(const QString&, const QString&, const QString&, int*, QWidget*) override { return QString(); }
    QStringList OpenFileNames(const QString&, const QString&, const QString&, QWidget*) override { return {}; }
    QString SaveFileName(const QString&, const QString&, const QString&, int*, QWidget*) override { return QString(); }
    QString FolderName(const QString&, const QString&, QWidget*) override { return QString(); }
    bool ColorDialog(qint64&, QWidget*) override { return false; }
};

QString Name(int round, bool dialog, int i)
{
    return QStringLiteral("BS_%1_%2_%3").arg(round).arg(dialog ? u'D' : u'L').arg(i);
}

qint64 Count(const OraDatabasePtr& db)
{
    auto dyn = db->CreateDynaset(QStringLiteral("SELECT count(*) FROM all_synonyms WHERE owner = 'DEMO' AND synonym_name LIKE 'BS\\_%' ESCAPE '\\'"), 0);
    return dyn->Fields()[0].Value().ToInvariantString().toLongLong();
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchHome home;
    QApplication app(argc, argv);
    AnsweringDialogs dialogs;
    Dialogs::Set(&dialogs);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    const int rounds = 3;

    // Every round's synonyms at once, of a procedure: made one statement at a time they would
    // cost minutes.
    const OraDatabasePtr db = BenchCatalog::Fill([&](sqlite3* cat) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(cat, "INSERT INTO synonyms VALUES ('DEMO', ?1, 'DEMO', 'RAISE_SALARY')", -1, &st, nullptr);
        for (int r = 0; r < rounds; ++r) {
            for (bool dialog : {false, true}) {
                for (int i = 1; i <= count; ++i) {
                    const QByteArray name = Name(r, dialog, i).toUtf8();
                    sqlite3_bind_text(st, 1, name.constData(), name.size(), SQLITE_TRANSIENT);
                    sqlite3_step(st);
                    sqlite3_reset(st);
                }
            }
        }
        sqlite3_finalize(st);
    });
    if (!db)
        return 2;
    const qint64 before = Count(db);

    std::vector<qint64> layer, shown, stalls;
    bool logged = true;
    for (int r = 0; r < rounds; ++r) {
        // The database layer alone: the statements the dialog's script holds, one by one.
        const auto alone = [&] {
            layer.push_back(BenchTiming::OnWorker([&] {
                for (int i = 1; i <= count; ++i)
                    db->ExecuteSQL(QStringLiteral("DROP SYNONYM \"DEMO\".\"%1\"").arg(Name(r, false, i)));
            }));
        };
        // Each drop costs more the more synonyms are left: the two take turns going first.
        if (r % 2 == 0)
            alone();
        // The dialog: fixed mode with the names, as the browser opens it, then its run button.
        frmDropObjects d;
        DialogRequest q;
        q.database = db;
        q.username = QStringLiteral("DEMO");
        q.servername = QStringLiteral("DEMO");
        q.operation = QStringLiteral("DROP");
        q.objectType = QStringLiteral("SYNONYM");
        q.schema = QStringLiteral("DEMO");
        for (int i = 1; i <= count; ++i)
            q.names += Name(r, true, i) + u'\t';
        frmDropObjects::Fill(d, q);
        d.chkOpt[0]->setChecked(false);
        d.resize(720, 520);
        d.show();
        QApplication::processEvents();
        qint64 stall = 0;
        shown.push_back(BenchTiming::WithStall([&] { d.Run(); }, stall));
        stalls.push_back(stall);
        if (r % 2 == 1)
            alone();
        const QString log = d.rTxtScript->Text();
        logged = logged && log.count(QStringLiteral("Command executed successfully")) == count;
        std::printf("round %d: layer %lld ms, dialog %lld ms, stall %lld ms\n", r + 1, layer.back(), shown.back(), stall);
    }
    const qint64 layerMs = BenchTiming::Median(layer), dialogMs = BenchTiming::Median(shown), stallMs = BenchTiming::Median(stalls);
    const qint64 after = Count(db);
    std::printf("synonyms before %lld, after %lld\n", before, after);
    std::printf("database layer alone: %lld ms (median)\n", layerMs);
    std::printf("batch dialog: %lld ms (median, %.2f times)\n", dialogMs, layerMs ? double(dialogMs) / layerMs : 0.0);
    std::printf("longest event-loop stall: %lld ms (median of the rounds' longest)\n", stallMs);
    const bool correct = before == 2LL * rounds * count && after == 0 && logged && dialogs.others == 0;
    const bool fast = dialogMs <= 1.3 * layerMs && stallMs <= 100;
    std::printf("%s\n", correct && fast ? "PASS" : "FAIL");
    return BenchSmoke::Exit(correct, fast);
}
