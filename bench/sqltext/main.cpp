// Throughput of the SQL tokenizer, statement splitter and formatter over a generated script
// of mixed SQL and PL/SQL, with two outside formatters on the same input for comparison.
//
//   bench_sqltext [--mb 20] [--external-mb N] [--no-external] [--keep DIR]
//
// Each routine runs on the full script and on its first half; "x2 ratio" is the time of
// the full run over the time of the half run (linear cost gives about 2). The target, at
// least 100 MB/s of wall time for each routine, is printed beside its figure.

#include "BenchSmoke.h"
#include "BenchVerdict.h"
#include "controls/sqltext/SqlFormatter.h"
#include "common/SqlTokenizer.h"
#include "controls/sqltext/StatementSplitter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <malloc.h>
#include <sys/resource.h>
#include <time.h>

#include <cstdio>
#include <functional>
#include <random>

namespace {

class ScriptGenerator {
public:
    explicit ScriptGenerator(quint32 seed) : m_rng(seed) {}

    QString Make(qsizetype chars)
    {
        QString s;
        s.reserve(chars + 4096);
        while (s.size() < chars) {
            switch (Pick(10)) {
            case 0: case 1: case 2: s += Select(); break;
            case 3: s += Insert(); break;
            case 4: s += Update(); break;
            case 5: s += Delete(); break;
            case 6: case 7: s += Block(); break;
            case 8: s += Ddl(); break;
            default: s += Comments() + Select(); break;
            }
            s += QStringLiteral("\r\n\r\n");
        }
        s.truncate(chars);
        return s;
    }

private:
    std::mt19937 m_rng;

    int Pick(int n) { return int(m_rng() % unsigned(n)); }
    QString Ident(const char* stem) { return QString::fromLatin1(stem) + QString::number(Pick(40)); }
    QString Column() { return Ident(Pick(3) ? "col_" : "amount$"); }
    QString Table() { return Ident(Pick(2) ? "emp_" : "orders_"); }
    QString Literal()
    {
        switch (Pick(4)) {
        case 0: return QStringLiteral("'it''s ") + QString::number(Pick(1000)) + QStringLiteral("'");
        case 1: return QStringLiteral("'from where select'");
        case 2: return QString::number(Pick(100000)) + QStringLiteral(".") + QString::number(Pick(100));
        default: return QStringLiteral("DATE '2024-0") + QString::number(1 + Pick(9)) + QStringLiteral("-15'");
        }
    }
    QString Condition()
    {
        switch (Pick(5)) {
        case 0: return Column() + QStringLiteral(" = ") + Literal();
        case 1: return Column() + QStringLiteral(" between ") + Literal() + QStringLiteral(" and ") + Literal();
        case 2: return QStringLiteral("t.") + Column() + QStringLiteral(" in (select ") + Column() +
                       QStringLiteral(" from ") + Table() + QStringLiteral(" where ") + Column() +
                       QStringLiteral(" > 0)");
        case 3: return QStringLiteral("(") + Column() + QStringLiteral(" is null or ") + Column() +
                       QStringLiteral(" <> ") + Literal() + QStringLiteral(")");
        default: return QStringLiteral("upper(") + Column() + QStringLiteral(") like 'A%'");
        }
    }
    QString SelectList()
    {
        QStringList items;
        const int n = 2 + Pick(6);
        for (int i = 0; i < n; ++i) {
            switch (Pick(6)) {
            case 0: items << QStringLiteral("case when ") + Condition() + QStringLiteral(" then ") + Literal() +
                                 QStringLiteral(" else ") + Column() + QStringLiteral(" end ") + Column();
                break;
            case 1: items << QStringLiteral("(select count(*) from ") + Table() + QStringLiteral(" x where x.id = t.id) cnt");
                break;
            case 2: items << QStringLiteral("nvl(t.") + Column() + QStringLiteral(", 0) + ") + Literal();
                break;
            default: items << QStringLiteral("t.") + Column();
            }
        }
        return items.join(QStringLiteral(", "));
    }
    QString Select()
    {
        QString s = Pick(2) ? QStringLiteral("SELECT ") : QStringLiteral("select ");
        s += SelectList();
        s += Pick(2) ? QStringLiteral("\r\n  from ") : QStringLiteral(" FROM ");
        s += Table() + QStringLiteral(" t");
        if (Pick(3) == 0)
            s += QStringLiteral(", (select id, max(") + Column() + QStringLiteral(") m from ") + Table() +
                 QStringLiteral(" group by id) s");
        s += QStringLiteral("\r\n where ") + Condition();
        const int more = Pick(4);
        for (int i = 0; i < more; ++i)
            s += (Pick(2) ? QStringLiteral(" and ") : QStringLiteral("\r\n   or ")) + Condition();
        if (Pick(3) == 0)
            s += QStringLiteral(" group by t.") + Column() + QStringLiteral(" having count(*) > 1");
        if (Pick(2))
            s += QStringLiteral("\r\n order by 1, t.") + Column() + QStringLiteral(" desc");
        if (Pick(6) == 0)
            s += QStringLiteral("\r\nunion all\r\nselect ") + SelectList() + QStringLiteral(" from ") + Table() +
                 QStringLiteral(" t");
        if (Pick(8) == 0)
            s += QStringLiteral(" -- trailing note\r\n");
        return s + QStringLiteral(";");
    }
    QString Insert()
    {
        return QStringLiteral("insert into ") + Table() + QStringLiteral(" (") + Column() + QStringLiteral(", ") +
               Column() + QStringLiteral(", ") + Column() + QStringLiteral(")\r\nvalues (") + Literal() +
               QStringLiteral(", ") + Literal() + QStringLiteral(", 'multi\r\nline text')");
    }
    QString Update()
    {
        return QStringLiteral("update ") + Table() + QStringLiteral(" t set ") + Column() + QStringLiteral(" = ") +
               Literal() + QStringLiteral(", ") + Column() + QStringLiteral(" = sysdate where ") + Condition() +
               QStringLiteral(" returning ") + Column() + QStringLiteral(" into :v;");
    }
    QString Delete()
    {
        return QStringLiteral("delete from ") + Table() + QStringLiteral(" where ") + Condition() +
               QStringLiteral(" and ") + Condition() + QStringLiteral(";");
    }
    QString Ddl()
    {
        return QStringLiteral("alter table ") + Table() + QStringLiteral(" add (") + Column() +
               QStringLiteral(" number(10, 2) default 0 not null);");
    }
    QString Comments()
    {
        return QStringLiteral("-- report ") + QString::number(Pick(500)) +
               QStringLiteral("\r\n/* written by the nightly job,\r\n   kept for audit */\r\n");
    }
    QString Block()
    {
        const QString name = Ident("p_");
        QString s = QStringLiteral("create or replace procedure ") + name + QStringLiteral("(p_id in number) is\r\n");
        s += QStringLiteral("  v_total number := 0;\r\n  cursor c is select ") + SelectList() +
             QStringLiteral(" from ") + Table() + QStringLiteral(" t where t.id = p_id;\r\nbegin\r\n");
        s += QStringLiteral("  for r in c loop\r\n    if r.") + Column() + QStringLiteral(" > 0 then\r\n");
        s += QStringLiteral("      v_total := v_total + r.") + Column() + QStringLiteral(";\r\n    else\r\n");
        s += QStringLiteral("      v_total := case when v_total > 10 then 0 else v_total end;\r\n    end if;\r\n");
        s += QStringLiteral("  end loop;\r\n  update ") + Table() +
             QStringLiteral(" set total = v_total where id = p_id;\r\n");
        s += QStringLiteral("exception\r\n  when no_data_found then\r\n    null; -- nothing to do\r\nend ") + name +
             QStringLiteral(";\r\n/");
        return s;
    }
};

double CpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

double ChildCpuSeconds()
{
    rusage ru{};
    getrusage(RUSAGE_CHILDREN, &ru);
    return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

struct Timing {
    double wall = 1e99;
    double cpu = 1e99;
};

// Best of a few runs, wall clock and processor time apart, to keep a busy machine's noise
// out of the ratio.
Timing Best(int runs, const std::function<void()>& f)
{
    Timing best;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        const double c0 = CpuSeconds();
        f();
        best.cpu = std::min(best.cpu, CpuSeconds() - c0);
        best.wall = std::min(best.wall, double(t.nsecsElapsed()) / 1e9);
    }
    return best;
}

double MegaBytes(const QString& s)
{
    return double(s.toUtf8().size()) / (1024.0 * 1024.0);
}

volatile qint64 g_sink = 0;

void Tokenize(const QString& text)
{
    qint64 n = 0;
    qint32 pos = 1;
    const qint32 len = qint32(text.size());
    while (pos <= len) {
        qint32 end = pos;
        bool isComment = false;
        n += GetSQLToken(text, pos, end, isComment, false).size();
        pos = end + 1;
    }
    g_sink = g_sink + n;
}

void Split(const QString& text)
{
    g_sink = g_sink + SplitStatements(text, qint32(text.size() / 2)).size();
}

void Format(const QString& text)
{
    g_sink = g_sink + FormatSQLText(text, 1, qint32(text.size()), QString()).size();
}

struct External {
    QString name;
    QString program;
    QStringList args; // "%in" and "%out" are replaced
};

Timing RunExternal(const External& e, const QString& in, const QString& out, bool* ok)
{
    QStringList args;
    for (const QString& a : e.args)
        args << (a == QLatin1String("%in") ? in : a == QLatin1String("%out") ? out : a);
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(out);
    QElapsedTimer t;
    t.start();
    const double c0 = ChildCpuSeconds();
    p.start(e.program, args);
    *ok = p.waitForStarted() && p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit &&
          p.exitCode() == 0;
    return Timing{double(t.nsecsElapsed()) / 1e9, ChildCpuSeconds() - c0};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Keep freed blocks in the process, as a long-running editor does, so that repeated runs
    // measure the routines rather than the kernel handing out fresh pages.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    double mb = 20;
    double externalMb = -1;
    bool external = true;
    QString keep;
    const QStringList a = app.arguments();
    for (int i = 1; i < a.size(); ++i) {
        if (a[i] == QLatin1String("--mb") && i + 1 < a.size())
            mb = a[++i].toDouble();
        else if (a[i] == QLatin1String("--external-mb") && i + 1 < a.size())
            externalMb = a[++i].toDouble();
        else if (a[i] == QLatin1String("--no-external"))
            external = false;
        else if (a[i] == QLatin1String("--keep") && i + 1 < a.size())
            keep = a[++i];
        else {
            std::fprintf(stderr, "usage: bench_sqltext [--mb 20] [--external-mb N] [--no-external] [--keep DIR]\n");
            return 2;
        }
    }

    const QString full = ScriptGenerator(20261216).Make(qsizetype(mb * 1024 * 1024));
    const QString half = full.left(full.size() / 2);
    const double fullMb = MegaBytes(full), halfMb = MegaBytes(half);
    std::printf("input: %.1f MB of mixed SQL and PL/SQL, %lld characters\n", fullMb, qlonglong(full.size()));
    // Each routine is to keep up with 100 MB/s of script on one core.
    const double targetMbS = 100;
    std::printf("%-12s %10s %10s %10s %10s %10s   %s\n", "routine", "MB/s", "seconds", "x2 ratio", "cpu MB/s",
                "cpu ratio", "target");

    double formatterMbS = 0, formatterCpuMbS = 0;
    bool fast = true;
    const struct {
        const char* name;
        void (*run)(const QString&);
    } routines[] = {{"tokenizer", Tokenize}, {"splitter", Split}, {"formatter", Format}};
    for (const auto& r : routines) {
        const Timing th = Best(5, [&] { r.run(half); });
        const Timing tf = Best(5, [&] { r.run(full); });
        const bool held = fullMb / tf.wall >= targetMbS;
        fast = fast && held;
        std::printf("%-12s %10.1f %10.3f %10.2f %10.1f %10.2f   at least %.0f MB/s: %s\n", r.name, fullMb / tf.wall,
                    tf.wall, tf.wall / th.wall, fullMb / tf.cpu, tf.cpu / th.cpu, targetMbS, BenchVerdict::Of(held));
        if (QLatin1String(r.name) == QLatin1String("formatter")) {
            formatterMbS = fullMb / tf.wall;
            formatterCpuMbS = fullMb / tf.cpu;
        }
        std::fflush(stdout);
    }
    (void)halfMb;

    if (!external)
        return BenchSmoke::Exit(true, fast);

    QTemporaryDir tmp;
    const QString dir = keep.isEmpty() ? tmp.path() : keep;
    QDir().mkpath(dir);
    const QString sample = externalMb > 0 ? full.left(qsizetype(externalMb * 1024 * 1024)) : full;
    const QString in = dir + QStringLiteral("/script.sql");
    {
        QFile f(in);
        if (!f.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(in));
            return 1;
        }
        f.write(sample.toUtf8());
    }
    const double sampleMb = MegaBytes(sample);

    QList<External> tools;
    const QString sqlformat = QStandardPaths::findExecutable(QStringLiteral("sqlformat"));
    if (!sqlformat.isEmpty())
        tools << External{QStringLiteral("sqlformat"), sqlformat, {QStringLiteral("-r"), QStringLiteral("%in")}};
    else
        tools << External{QStringLiteral("sqlformat"), QStringLiteral("/usr/bin/python3"),
                          {QStringLiteral("-m"), QStringLiteral("sqlparse"), QStringLiteral("-r"), QStringLiteral("%in")}};
    tools << External{QStringLiteral("pg_format"), QStringLiteral("pg_format"), {QStringLiteral("%in")}};

    std::printf("outside formatters on %.2f MB:\n", sampleMb);
    for (const External& e : tools) {
        bool ok = false;
        const Timing t = RunExternal(e, in, dir + QStringLiteral("/") + e.name + QStringLiteral(".out"), &ok);
        if (!ok) {
            std::printf("%-12s failed or missing\n", qPrintable(e.name));
            continue;
        }
        const double rate = sampleMb / t.wall, cpuRate = sampleMb / t.cpu;
        std::printf("%-12s %8.3f MB/s %8.1f s wall, %8.3f MB/s cpu; the formatter is %.0f times faster (cpu %.0f)\n",
                    qPrintable(e.name), rate, t.wall, cpuRate, formatterMbS / rate, formatterCpuMbS / cpuRate);
        std::fflush(stdout);
    }
    return BenchSmoke::Exit(true, fast);
}
