#pragma once

// The word printed after a target, beside its figure, so that a run's output says at a glance
// which targets it met: "holds" or "misses".
class BenchVerdict {
public:
    static const char* Of(bool held);
};
