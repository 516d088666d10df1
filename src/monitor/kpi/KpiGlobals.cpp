#include "monitor/kpi/KpiGlobals.h"

#include "monitor/kpi/KpiEngine.h"
#include "monitor/kpi/KpiFunctionFile.h"
#include "monitor/shell/MonitorGlobals.h"
#include "platform/ProgramFolder.h"

#include <memory>

QStringList gKPINames;
std::vector<int> gKPITypes;
QStringList gKPIUnits;
int gKPICount = 0;

KpiFunctionFile& KpiFunctions()
{
    // The path follows the program folder, which tests move.
    static std::unique_ptr<KpiFunctionFile> file;
    const QString path = ProgramFolder::File(QStringLiteral("function.xml"));
    if (!file || file->Path() != path)
        file = std::make_unique<KpiFunctionFile>(path);
    return *file;
}

void LoadKPIFunctionList()
{
    std::vector<KpiFunctionFile::ListEntry> list;
    int count = 0;
    KpiFunctions().LoadList(list, count);
    gKPICount = count;
    gKPINames.clear();
    gKPITypes.clear();
    gKPIUnits.clear();
    for (const KpiFunctionFile::ListEntry& e : list) {
        gKPINames << e.name;
        gKPITypes.push_back(e.type);
        gKPIUnits << e.unit;
    }
}

double GetKPIValue(const QString& name, bool pDeta)
{
    return KpiEngine(KpiFunctions(), gStatTable.get(), gEventTable.get()).GetKPIValue(name, pDeta);
}

bool GetKPIHistory(const QString& name, std::vector<double>& values, QVariantList& times, int& count, bool pDeta,
                   QString& description)
{
    return KpiEngine(KpiFunctions(), gStatTable.get(), gEventTable.get())
        .GetKPIHistory(name, values, times, count, pDeta, description);
}
