#include "monitor/kpi/KpiEngine.h"

#include "monitor/counters/clsTable.h"
#include "monitor/kpi/KpiFunctionFile.h"

#include <stdexcept>

double KpiEngine::Evaluate(const KpiFunction& function, const clsTable* stat, const clsTable* event, int statColumn,
                           int eventColumn, bool pDeta)
{
    if (!function.prepared) {
        KpiFunction local = function;
        local.Prepare();
        return Evaluate(local, stat, event, statColumn, eventColumn, pDeta);
    }
    const KpiFunction& f = function;
    using Kind = KpiFunction::Step::Kind;
    try {
        double sumA = 0, sumB = 0;
        int countB = 0;
        const clsTable* table = nullptr;
        int c = -1;
        // Whether each table's column holds a sample: looked at once, when first read.
        int statValid = -1, eventValid = -1;
        int* valid = nullptr;
        for (const KpiFunction::Step& t : f.steps) {
            if (t.kind == Kind::Statistic) {
                table = stat;
                c = statColumn < 0 && stat ? stat->pE() : statColumn;
                valid = &statValid;
            } else if (t.kind == Kind::Event) {
                table = event;
                c = eventColumn < 0 && event ? event->pE() : eventColumn;
                valid = &eventValid;
            }
            // Another kind keeps the table of the term before; the first term has none.
            if (!table)
                return kInvalid;
            const int row = table->GetIdxByName(t.name);
            if (row < 0)
                continue;
            if (*valid < 0)
                *valid = table->IsValid(c) ? 1 : 0;
            // A sample that could not be taken is no reading.
            if (*valid == 0)
                return kInvalid;
            double v = table->GetValueD(row, c, 0, pDeta);
            if (t.minus)
                v = -v;
            if (t.listA) {
                sumA += v;
            } else {
                sumB += v;
                ++countB;
            }
        }
        switch (f.formula) {
        case KpiFunction::Formula::Ratio: return sumB == 0 ? kInvalid : (1 - sumA / sumB) * 100;
        case KpiFunction::Formula::Share: return sumB == 0 ? kInvalid : sumA / sumB * 100;
        case KpiFunction::Formula::Quotient:
            if (countB == 0)
                return sumA;
            return sumB == 0 ? kInvalid : sumA / sumB;
        case KpiFunction::Formula::None: break;
        }
        return 0;
    } catch (const std::exception&) {
        return kInvalid;
    }
}

double KpiEngine::GetKPIValue(const QString& name, bool pDeta) const
{
    const KpiFunction* f = m_file.Find(name);
    if (!f)
        return kInvalid;
    return Evaluate(*f, m_stat, m_event, -1, -1, pDeta);
}

bool KpiEngine::GetKPIHistory(const QString& name, std::vector<double>& values, QVariantList& times, int& count,
                              bool pDeta, QString& description) const
{
    const KpiFunction* found = m_file.Find(name);
    if (!found)
        return false;
    // The pass reads the file's copy, which another call on the file could replace.
    const KpiFunction f = *found;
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
