#pragma once

#include "import/ImportSource.h"

#include <memory>

class XlsxWorkbook;

// An Excel workbook, each sheet a table named like the sheet: an .xls file through
// libfreexl, an .xlsx file as its zip package. The kind is told by the file's content.
class ExcelSource : public ImportSource {
public:
    ExcelSource(const QString& path, bool header);
    ~ExcelSource() override;

    QStringList Tables() override { return m_sheets; }
    // A sheet's own SELECT streams it; any other query runs over a scratch copy.
    std::unique_ptr<ImportRecordset> Open(const QString& query) override;
    bool IsXlsx() const { return m_xlsx != nullptr; }

private:
    std::unique_ptr<ImportRecordset> OpenSheet(int index) const;
    int IndexOf(const QString& sheet) const;

    QString m_path;
    bool m_header;
    QStringList m_sheets;
    std::shared_ptr<const XlsxWorkbook> m_xlsx;
};
