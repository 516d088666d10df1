#pragma once

// The tests run every benchmark once at a small size, with TVK_BENCH_SMOKE set, to prove it
// still runs to its end and its results hold. Its times are printed but not held against it:
// a small size under the sanitizers on a shared machine says nothing about speed.
class BenchSmoke {
public:
    static bool Running();
    // The exit status of a run whose results held (correct) and whose times met their
    // targets (fast): 1 when the results failed, or the targets outside a smoke run.
    static int Exit(bool correct, bool fast);
};
