#pragma once

#include "import/SheetRows.h"
#include "import/XlsxWorkbook.h"

#include <QXmlStreamReader>

#include <memory>

// One worksheet of an .xlsx workbook, streamed from its part row by row: shared and
// inline strings as text, numbers exactly as written, numbers in a date style as dates,
// booleans as 1 and 0.
class XlsxRecordset : public SheetRows {
public:
    XlsxRecordset(std::shared_ptr<const XlsxWorkbook> book, int sheet, bool header);

    // "A1" is column 0, "AB7" column 27; -1 for no letters.
    static int ColumnOf(const QString& reference);

protected:
    void Restart() override;
    bool ReadRow(QVector<OraValue>& cells) override;

private:
    OraValue CellValue(const QString& type, int style, const QString& value) const;

    std::shared_ptr<const XlsxWorkbook> m_book;
    QString m_part;
    std::unique_ptr<QIODevice> m_device;
    std::unique_ptr<QXmlStreamReader> m_xml;
};
