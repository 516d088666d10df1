#pragma once

#include "monitor/kpi/KpiFunction.h"

#include <QString>
#include <QVariantList>

#include <vector>

class KpiFunctionFile;
class clsTable;

// Evaluates KPI functions over the statistics and event counter tables: the two term lists
// summed at one sample column, combined by the formula type. A value that cannot be computed
// is kInvalid. Keeps no state between calls; the function is read from its file each time.
class KpiEngine {
public:
    static constexpr double kInvalid = -99999.99;

    KpiEngine(KpiFunctionFile& file, const clsTable* stat, const clsTable* event)
        : m_file(file), m_stat(stat), m_event(event) {}

    // At the newest column of each term's table.
    double GetKPIValue(const QString& name, bool pDeta) const;
    // One value per sample column of the statistics table, oldest first (invalid values as 0),
    // with the sample times; false, writing nothing, when the function is not found.
    bool GetKPIHistory(const QString& name, std::vector<double>& values, QVariantList& times, int& count, bool pDeta,
                       QString& description) const;
    static QString GetKPIFormulaText(int type);

    // The function at a column of each table (-1: the table's newest column).
    static double Evaluate(const KpiFunction& f, const clsTable* stat, const clsTable* event, int statColumn,
                           int eventColumn, bool pDeta);

private:
    KpiFunctionFile& m_file;
    const clsTable* m_stat;
    const clsTable* m_event;
};
