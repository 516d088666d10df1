#include "BenchVerdict.h"

const char* BenchVerdict::Of(bool held) { return held ? "holds" : "misses"; }
