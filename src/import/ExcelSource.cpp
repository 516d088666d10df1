#include "import/ExcelSource.h"

#include "import/ScratchQuery.h"
#include "import/SourceSql.h"
#include "import/XlsRecordset.h"
#include "import/XlsxRecordset.h"
#include "import/XlsxWorkbook.h"
#include "ora/core/OraError.h"

#include <QFile>

#include <freexl.h>

ExcelSource::ExcelSource(const QString& path, bool header) : m_path(path), m_header(header)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw OraError::Program(QStringLiteral("The file %1 cannot be read: %2").arg(path, f.errorString()));
    const QByteArray head = f.read(8);
    f.close();
    if (head.startsWith("PK")) {
        m_xlsx = std::make_shared<XlsxWorkbook>(path);
        for (const XlsxWorkbook::Sheet& s : m_xlsx->Sheets())
            m_sheets << s.name;
        return;
    }
    if (!head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        throw OraError::Program(path + QStringLiteral(": the file is not an Excel workbook of the .xls kind."));
    const void* book = XlsRecordset::OpenBook(path);
    unsigned int count = 0;
    freexl_get_info(book, FREEXL_BIFF_SHEET_COUNT, &count);
    for (unsigned int i = 0; i < count; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(book, static_cast<unsigned short>(i), &name) == FREEXL_OK && name)
            m_sheets << QString::fromUtf8(name);
    }
    freexl_close(book);
}

ExcelSource::~ExcelSource() = default;

int ExcelSource::IndexOf(const QString& sheet) const
{
    for (int i = 0; i < m_sheets.size(); ++i)
        if (m_sheets[i].compare(sheet, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

std::unique_ptr<ImportRecordset> ExcelSource::OpenSheet(int index) const
{
    if (m_xlsx)
        return std::make_unique<XlsxRecordset>(m_xlsx, index, m_header);
    return std::make_unique<XlsRecordset>(m_path, index, m_header);
}

std::unique_ptr<ImportRecordset> ExcelSource::Open(const QString& query)
{
    const int index = IndexOf(SourceSql::SingleTable(query));
    if (index >= 0) {
        auto rows = OpenSheet(index);
        if (SourceSql::ReadsWholeTable(query, m_sheets[index], rows->FieldNames(), true))
            return rows;
    }
    return ScratchQuery::Open(query, m_sheets, [this](const QString& t) -> std::unique_ptr<ImportRecordset> {
        const int i = IndexOf(t);
        return i < 0 ? nullptr : OpenSheet(i);
    });
}
