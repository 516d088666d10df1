// Two measures of the session details' samples:
//  1. one sample of a demo session (SYSDATE, its row, its statistics and wait events, its
//     statement's text) beside fetching the same result sets alone: within 1.3x;
//  2. appending a sample to a full 60-row history of 2,000 columns beside appending one to an
//     empty history: within 1.2x, as the dropped row's slot is reused and no cell moves.
//   bench_sessdetail [samples] [columns]
#include "BenchHome.h"
#include "BenchSmoke.h"
#include "BenchVerdict.h"
#include "dba/sessions/SessionSampler.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraParameter.h"
#include "ora/OraSession.h"
#include "ora/core/OraTypes.h"
#include "ora/core/OraValue.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void ReadAll(const OraDatabasePtr& db, const QString& sql, int options = OraDyn::ReadOnly)
{
    for (auto d = db->CreateDynaset(sql, options); !d->IsEOF(); d->MoveNext())
        for (int i = 0; i < d->Fields().Count(); ++i)
            d->Fields()[i].Value();
}

void SampleBench(int samples, bool& correct, bool& fast)
{
    OraDatabasePtr watched = OraSession::Create()->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
    OraDatabasePtr db = OraSession::Create()->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("system/manager"));
    ReadAll(watched, QStringLiteral("SELECT COUNT(*) FROM EMPLOYEES"));
    int sid = 0;
    {
        auto d = watched->CreateDynaset(QStringLiteral("SELECT SID FROM V$MYSTAT WHERE ROWNUM <= 1"), OraDyn::ReadOnly);
        sid = d->Fields()[0].Value().ToDouble() > 0 ? int(d->Fields()[0].Value().ToDouble()) : 0;
    }
    const QString version = db->RDBMSVersion();
    SessionSampler sampler;
    sampler.Prepare(sid, -1);
    sampler.Apply(SessionSampler::Read(db, sampler.NextRequest(sid), version)); // the columns, once
    std::vector<double> ours, alone;
    for (int i = 0; i < samples; ++i) {
        QElapsedTimer t;
        t.start();
        const SessionSampler::Sample s = SessionSampler::Read(db, sampler.NextRequest(sid), version);
        correct = sampler.Apply(s);
        ours.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        ReadAll(db, QStringLiteral("select sysdate from dual"));
        db->Parameters().Remove(QStringLiteral("ssid"));
        db->Parameters().Add(QStringLiteral("ssid"), OraValue(sid), 1, 2);
        ReadAll(db, SessionSampler::SessionQuery());
        ReadAll(db, SessionSampler::StatQuery());
        ReadAll(db, SessionSampler::EventQuery());
        alone.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const double o = Median(ours), a = Median(alone), ratio = o / std::max(0.001, a);
    fast = ratio <= 1.3;
    std::printf("one sample of a demo session: %.2f ms, its result sets alone %.2f ms, ratio %.2f (limit 1.30: %s)\n", o, a, ratio,
                BenchVerdict::Of(fast));
    correct = correct && sampler.SessionTable().rows() == std::min(samples + 1, SessionSampler::kMaxSampleRows);
}

double Append(clsMyTable& t, int times)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < times; ++i) {
        if (t.rows() >= SessionSampler::kMaxSampleRows)
            t.RemoveRow(1);
        t.AddRow();
        t.setCellText(t.rows(), 1, i);
    }
    return double(timer.nsecsElapsed()) / times;
}

void HistoryBench(int columns, bool& correct, bool& fast)
{
    std::vector<double> full, empty;
    for (int run = 0; run < 25; ++run) {
        clsMyTable f;
        f.setColumns(columns);
        for (int i = 0; i < SessionSampler::kMaxSampleRows; ++i)
            f.AddRow();
        full.push_back(Append(f, 200));
        correct = f.rows() == SessionSampler::kMaxSampleRows && f.Capacity() == 128;
        // A history with room and one sample: the same append, without a drop.
        double sum = 0;
        for (int i = 0; i < 200; ++i) {
            clsMyTable e;
            e.setColumns(columns);
            e.AddRow();
            sum += Append(e, 1);
        }
        empty.push_back(sum / 200);
    }
    // The least of the runs: a few microseconds each, the others carry the allocator's and the
    // caches' noise (the empty history's first rows are fresh allocations).
    const double f = *std::min_element(full.begin(), full.end()), e = *std::min_element(empty.begin(), empty.end()),
                 ratio = f / std::max(1.0, e);
    fast = ratio <= 1.2;
    std::printf("append to a history of %d columns: full %.0f ns, empty %.0f ns, ratio %.2f (least of 25 runs each; limit 1.20: %s)\n", columns, f, e,
                ratio, BenchVerdict::Of(fast));
}

} // namespace

int main(int argc, char** argv)
{
    BenchHome home;
    QCoreApplication app(argc, argv);
    const int samples = argc > 1 ? QByteArray(argv[1]).toInt() : 200;
    const int columns = argc > 2 ? QByteArray(argv[2]).toInt() : 2000;
    bool sampleCorrect = false, sampleFast = false, historyCorrect = false, historyFast = false;
    SampleBench(samples, sampleCorrect, sampleFast);
    HistoryBench(columns, historyCorrect, historyFast);
    return BenchSmoke::Exit(sampleCorrect && historyCorrect, sampleFast && historyFast);
}
