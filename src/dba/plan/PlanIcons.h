#pragma once

#include <QString>

// The icon key of a plan operation (compared exactly); "OTHER" for any operation not listed.
QString PlanIconKey(const QString& operation);
