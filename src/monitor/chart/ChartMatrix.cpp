#include "monitor/chart/ChartMatrix.h"

#include "monitor/chart/ChartError.h"

ChartMatrix::ChartMatrix(int rows, int cols)
    : m_rows(rows < 0 ? 0 : rows), m_cols(cols < 0 ? 0 : cols),
      m_values(std::size_t(m_rows) * std::size_t(m_cols), 0.0)
{
}

void ChartMatrix::Check(int row, int col) const
{
    if (row < 0 || row >= m_rows || col < 0 || col >= m_cols)
        throw ChartError::SubscriptOutOfRange();
}

double ChartMatrix::At(int row, int col) const
{
    Check(row, col);
    return (*this)(row, col);
}

void ChartMatrix::Set(int row, int col, double value)
{
    Check(row, col);
    m_values[std::size_t(row) * std::size_t(m_cols) + col] = value;
}
