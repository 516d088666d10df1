#pragma once

#include <vector>

// Values indexed (series, column), both from 0; reading outside the bounds raises
// "Subscript out of range".
class ChartMatrix {
public:
    ChartMatrix() = default;
    // All 0.
    ChartMatrix(int rows, int cols);

    int Rows() const { return m_rows; }
    int Cols() const { return m_cols; }
    double At(int row, int col) const;
    void Set(int row, int col, double value);
    // Unchecked, for loops that keep within the bounds.
    double operator()(int row, int col) const { return m_values[std::size_t(row) * std::size_t(m_cols) + col]; }

private:
    void Check(int row, int col) const;

    int m_rows = 0;
    int m_cols = 0;
    std::vector<double> m_values;
};
