#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <vector>

class KpiFunctionFile;

// The program's KPI function list, in file order, as LoadKPIFunctionList last read it.
extern QStringList gKPINames;
extern std::vector<int> gKPITypes;
extern QStringList gKPIUnits;
extern int gKPICount; // -1 after a failed load

// The program folder's "function.xml".
KpiFunctionFile& KpiFunctions();
void LoadKPIFunctionList();
// Over gStatTable and gEventTable.
double GetKPIValue(const QString& name, bool pDeta);
bool GetKPIHistory(const QString& name, std::vector<double>& values, QVariantList& times, int& count, bool pDeta,
                   QString& description);
