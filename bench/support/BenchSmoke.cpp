#include "BenchSmoke.h"

#include <QtGlobal>

bool BenchSmoke::Running() { return qEnvironmentVariableIsSet("TVK_BENCH_SMOKE"); }

int BenchSmoke::Exit(bool correct, bool fast) { return correct && (fast || Running()) ? 0 : 1; }
