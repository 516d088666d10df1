// 100,000 short statements on DEMO with the session history sampling every second beside the
// same with the sampling off: within 1.02x. The samples taken while it was on are counted.
//   bench_session_history [statements]
#include "BenchHome.h"
#include "BenchSmoke.h"
#include "BenchTiming.h"
#include "BenchVerdict.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraSession.h"
#include "ora/core/OraTypes.h"
#include "ora/embedded/EmbeddedSessionSampler.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>

namespace {

QString One(const OraDatabasePtr& db, const QString& sql)
{
    auto dyn = db->CreateDynaset(sql, OraDyn::ReadOnly);
    return dyn->IsEOF() ? QString() : dyn->Fields()[0].Value().ToInvariantString();
}

} // namespace

int main(int argc, char** argv)
{
    // Before anything reads the program folder: the demo instance is made in a folder of its own.
    BenchHome home;
    QCoreApplication app(argc, argv);
    const int statements = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    OraDatabasePtr db = OraSession::Create()->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
    db->ExecuteSQL(QStringLiteral("CREATE TABLE BENCH_ROW (ID NUMBER PRIMARY KEY, N NUMBER)"));
    db->ExecuteSQL(QStringLiteral("INSERT INTO BENCH_ROW VALUES (1, 0)"));
    const QString sid = One(db, QStringLiteral("SELECT SID FROM V$MYSTAT WHERE ROWNUM <= 1"));
    // Rounds in turn, so that a busy moment of the machine falls on both alike.
    double on = 0, off = 0;
    const int round = std::max(1, statements / 10);
    for (int r = 0; r < 5; ++r) {
        EmbeddedSessionSampler::SetEnabled(true);
        on += BenchTiming::ShortStatements(db, round);
        EmbeddedSessionSampler::SetEnabled(false);
        off += BenchTiming::ShortStatements(db, round);
    }
    EmbeddedSessionSampler::SetEnabled(true);
    const double ratio = on / std::max(1.0, off);
    const int samples = One(db, QStringLiteral("SELECT COUNT(*) FROM V$ACTIVE_SESSION_HISTORY WHERE SESSION_ID = ") + sid).toInt();
    std::printf("%d statements on DEMO: sampling %.0f ms, not sampling %.0f ms, ratio %.3f (limit 1.02: %s); %d samples\n",
                round * 10, on, off, ratio, BenchVerdict::Of(ratio <= 1.02), samples);
    // A second on end in a call is sampled; the rounds with sampling on took that long.
    const bool correct = samples > 0 || on < 5000;
    return BenchSmoke::Exit(correct, ratio <= 1.02);
}
