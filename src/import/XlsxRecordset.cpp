#include "import/XlsxRecordset.h"

#include "ora/core/OraError.h"

#include <QRegularExpression>

XlsxRecordset::XlsxRecordset(std::shared_ptr<const XlsxWorkbook> book, int sheet, bool header)
    : m_book(std::move(book)), m_part(m_book->Sheets().value(sheet).part)
{
    if (m_part.isEmpty())
        throw OraError::Program(QStringLiteral("The workbook has no sheet %1.").arg(sheet + 1));
    Prepare(header);
}

int XlsxRecordset::ColumnOf(const QString& reference)
{
    int col = 0, letters = 0;
    for (const QChar c : reference) {
        const char16_t u = c.toUpper().unicode();
        if (u < u'A' || u > u'Z')
            break;
        col = col * 26 + (u - u'A' + 1);
        ++letters;
    }
    return letters ? col - 1 : -1;
}

void XlsxRecordset::Restart()
{
    m_xml.reset();
    m_device = m_book->Package().Stream(m_part);
    m_xml = std::make_unique<QXmlStreamReader>(m_device.get());
}

OraValue XlsxRecordset::CellValue(const QString& type, int style, const QString& value) const
{
    if (type == QLatin1String("s")) {
        bool ok = false;
        const int index = value.toInt(&ok);
        const QString text = ok ? m_book->SharedString(index) : QString();
        return text.isEmpty() ? OraValue() : OraValue(text);
    }
    if (value.isEmpty())
        return OraValue();
    if (type == QLatin1String("inlineStr") || type == QLatin1String("str") || type == QLatin1String("e"))
        return OraValue(value);
    if (type == QLatin1String("b"))
        return OraValue(qint64(value == QLatin1String("1") || value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0));
    if (type == QLatin1String("d"))
        return OraValue(QDateTime::fromString(value, Qt::ISODateWithMs));
    if (m_book->IsDateStyle(style)) {
        bool ok = false;
        const double serial = value.toDouble(&ok);
        if (ok)
            return OraValue(m_book->SerialDate(serial));
    }
    static const QRegularExpression integer(QStringLiteral("^-?\\d{1,18}$"));
    static const QRegularExpression decimal(QStringLiteral("^-?\\d*\\.?\\d+$"));
    if (integer.match(value).hasMatch())
        return OraValue(value.toLongLong());
    if (decimal.match(value).hasMatch())
        return OraValue::FromDecimal(value);
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok ? OraValue(d) : OraValue(value);
}

bool XlsxRecordset::ReadRow(QVector<OraValue>& cells)
{
    QXmlStreamReader& x = *m_xml;
    // To the next row of the sheet's data.
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("row"))
            break;
    }
    if (x.atEnd()) {
        if (x.hasError())
            throw OraError::Program(QStringLiteral("%1: the sheet is damaged: %2").arg(m_book->Package().Path(), x.errorString()));
        return false;
    }
    cells.clear();
    int next = 0; // the column of a cell that does not give its reference
    while (!x.atEnd()) {
        x.readNext();
        if (x.isEndElement() && x.name() == QLatin1String("row"))
            return true;
        if (!x.isStartElement() || x.name() != QLatin1String("c"))
            continue;
        const QXmlStreamAttributes a = x.attributes();
        const QString ref = a.value(QLatin1String("r")).toString();
        const int col = ref.isEmpty() ? next : ColumnOf(ref);
        const QString type = a.value(QLatin1String("t")).toString();
        const int style = a.value(QLatin1String("s")).toInt();
        QString value;
        // The cell's value, or for an inline string the texts of its runs.
        while (!x.atEnd()) {
            x.readNext();
            if (x.isEndElement() && x.name() == QLatin1String("c"))
                break;
            if (!x.isStartElement())
                continue;
            if (x.name() == QLatin1String("v"))
                value = x.readElementText();
            else if (x.name() == QLatin1String("t"))
                value += x.readElementText();
            else if (x.name() == QLatin1String("rPh"))
                x.skipCurrentElement();
        }
        if (col < 0)
            continue;
        if (cells.size() <= col)
            cells.resize(col + 1);
        cells[col] = CellValue(type, style, value);
        next = col + 1;
    }
    if (x.hasError())
        throw OraError::Program(QStringLiteral("%1: the sheet is damaged: %2").arg(m_book->Package().Path(), x.errorString()));
    return true;
}
