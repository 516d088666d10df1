#pragma once

#include <QString>
#include <QVector>

struct lxw_workbook;
struct lxw_worksheet;

// One workbook of one sheet, written as an .xlsx file: cells as text or numbers, columns
// as wide as their longest text. The file appears only when Save succeeds.
class XlsxBook {
public:
    XlsxBook();
    ~XlsxBook();
    XlsxBook(const XlsxBook&) = delete;
    XlsxBook& operator=(const XlsxBook&) = delete;

    // Rows and columns from 0.
    void SetText(int row, int col, const QString& text);
    void SetNumber(int row, int col, double value, const QString& shown);
    // Writes the workbook to path; false with errorText on failure.
    bool Save(const QString& path, QString* errorText);

private:
    void Track(int col, const QString& text);

    QString m_temp;
    lxw_workbook* m_book = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    QVector<int> m_widths;
    QString m_error;
};
