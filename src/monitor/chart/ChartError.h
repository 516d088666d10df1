#pragma once

#include <stdexcept>
#include <string>

// A run-time error of the chart: a draw ends with it and the chart shows its description.
class ChartError : public std::runtime_error {
public:
    explicit ChartError(const std::string& description) : std::runtime_error(description) {}

    static ChartError SubscriptOutOfRange() { return ChartError("Subscript out of range"); }
    static ChartError TypeMismatch() { return ChartError("Type mismatch"); }
};
