#pragma once

// The logon's progress indicator: one step every `period` calls, cycling from the bar's
// minimum up to one below its maximum.
class ProgressStepper {
public:
    explicit ProgressStepper(int period) : m_period(period > 0 ? period : 1) {}

    // Counts a call; returns true when value moved (value wraps to minimum at maximum).
    bool Step(int& value, int minimum, int maximum);

    int pCount = 0;

private:
    int m_period;
};
