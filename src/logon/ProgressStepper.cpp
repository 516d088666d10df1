#include "logon/ProgressStepper.h"

bool ProgressStepper::Step(int& value, int minimum, int maximum)
{
    ++pCount;
    if (pCount % m_period != 0)
        return false;
    pCount = 1;
    ++value;
    if (value >= maximum)
        value = minimum;
    return true;
}
