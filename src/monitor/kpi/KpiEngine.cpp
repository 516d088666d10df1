#include "monitor/kpi/KpiEngine.h"

#include "monitor/counters/clsTable.h"
#include "monitor/kpi/KpiFunctionFile.h"

#include <stdexcept>

double KpiEngine::Evaluate(const KpiFunction& f, const clsTable* stat, const clsTable* event, int statColumn,
                           int eventColumn, bool pDeta)
{
    try {
        double sumA = 0, sumB = 0;
        int countB = 0;
        const clsTable* table = nullptr;
        int column = -1;
        for (const KpiTerm& t : f.terms) {
            if (t.type == QLatin1String("STATISTIC")) {
                table = stat;
                column = statColumn;
            } else if (t.type == QLatin1String("EVENT")) {
                table = event;
                column = eventColumn;
            }
            // Another kind keeps the table of the term before; the first term has none.
            if (!table)
                return kInvalid;
            const int row = table->GetIdxByName(t.name);
            if (row < 0)
                continue;
            const int c = column < 0 ? table->pE() : column;
            // A sample that could not be taken is no reading.
            if (!table->IsValid(c))
                return kInvalid;
            double v = table->GetValueD(row, c, 0, pDeta);
            if (t.oper == QLatin1String("-"))
                v = -v;
            if (t.par == QLatin1String("A")) {
                sumA += v;
            } else {
                sumB += v;
                ++countB;
            }
        }
        if (f.type == QLatin1String("0"))
            return sumB == 0 ? kInvalid : (1 - sumA / sumB) * 100;
        if (f.type == QLatin1String("1"))
            return sumB == 0 ? kInvalid : sumA / sumB * 100;
        if (f.type == QLatin1String("2")) {
            if (countB == 0)
                return sumA;
            return sumB == 0 ? kInvalid : sumA / sumB;
        }
        return 0;
    } catch (const std::exception&) {
        return kInvalid;
    }
}

double KpiEngine::GetKPIValue(const QString& name, bool pDeta) const
{
    KpiFunction f;
    if (!m_file.GetKPIFunction(name, f))
        return kInvalid;
    return Evaluate(f, m_stat, m_event, -1, -1, pDeta);
}

bool KpiEngine::GetKPIHistory(const QString& name, std::vector<double>& values, QVariantList& times, int& count,
                              bool pDeta, QString& description) const
{
    KpiFunction f;
    if (!m_file.GetKPIFunction(name, f))
        return false;
    description = f.description;
    if (!m_stat)
        return true;
    values.assign(std::size_t(m_stat->pMaxCol() + 1), 0.0);
    times = QVariantList();
    for (int i = 0; i <= m_stat->pMaxCol(); ++i)
        times.append(QVariant());
    clsTable& stat = const_cast<clsTable&>(*m_stat);
    stat.ResetCounter();
    int n = 0;
    do {
        stat.NextCounter();
        const int c = stat.GetCounter();
        // The event table is sampled in the same cycle: it is read at the same column.
        const double v = Evaluate(f, m_stat, m_event, c, c, pDeta);
        values[std::size_t(n)] = v == kInvalid ? 0 : v;
        times[n] = stat.GetColumnValue(c);
        ++n;
    } while (!stat.LastOfCounter() && n <= stat.pMaxCol());
    count = n;
    return true;
}

QString KpiEngine::GetKPIFormulaText(int type)
{
    switch (type) {
    case 0: return QStringLiteral("(1 - (A1+A2...) / (B1+B2...)) * 100");
    case 1: return QStringLiteral("(A1+A2...) / (B1+B2...) * 100");
    case 2: return QStringLiteral("(A1+A2...) / (B1+B2...)");
    }
    return QString();
}
