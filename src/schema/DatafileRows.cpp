#include "schema/DatafileRows.h"

#include "schema/CreateObjectStatements.h"

namespace {
QString SizedText(const QString& number, const QString& unit)
{
    return number.isEmpty() ? QString() : number + CreateObjectStatements::UnitLetter(unit);
}

// The inputs' own refusal, before any row is touched.
QString InputsRefusal(const DatafileRows::Inputs& in)
{
    if (in.file.isEmpty())
        return QStringLiteral("Please enter datafile name!");
    if (in.size.isEmpty())
        return QStringLiteral("Please enter file size!");
    if (in.file.trimmed().isEmpty())
        return QStringLiteral("Please enter datafile name!");
    return QString();
}
} // namespace

DatafileEntry DatafileRows::Encode(const Inputs& in)
{
    DatafileEntry e;
    e.file = in.file;
    e.size = SizedText(in.size, in.sizeUnit);
    e.reuse = in.reuse ? QStringLiteral("REUSE") : QString();
    if (in.autoextend) {
        e.autoextend = QStringLiteral("AUTOEXTEND");
        e.increment = SizedText(in.increment, in.incrementUnit);
        e.maxSize = in.unlimited ? QStringLiteral("UNLIMITED") : SizedText(in.maxSize, in.maxUnit);
    }
    return e;
}

QPair<QString, QString> DatafileRows::Split(const QString& sized)
{
    if (sized.size() < 2)
        return {sized, QStringLiteral("M Bytes")};
    return {sized.left(sized.size() - 1), sized.endsWith(u'M') ? QStringLiteral("M Bytes") : QStringLiteral("K Bytes")};
}

void DatafileRows::Decode(const DatafileEntry& row, Inputs& in)
{
    in.file = row.file;
    std::tie(in.size, in.sizeUnit) = Split(row.size);
    in.reuse = row.reuse == QLatin1String("REUSE");
    if (row.autoextend != QLatin1String("AUTOEXTEND")) {
        in.autoextend = false;
        return;
    }
    in.autoextend = true;
    std::tie(in.increment, in.incrementUnit) = Split(row.increment);
    in.unlimited = row.maxSize == QLatin1String("UNLIMITED");
    if (in.unlimited)
        in.maxSize.clear();
    else
        std::tie(in.maxSize, in.maxUnit) = Split(row.maxSize);
}

QString DatafileRows::Add(QVector<DatafileEntry>& rows, int& current, const Inputs& in)
{
    const QString refusal = InputsRefusal(in);
    if (!refusal.isEmpty())
        return refusal;
    for (const DatafileEntry& r : rows)
        if (r.file == in.file)
            return QStringLiteral("Duplicated datafile name !");
    if (rows.size() == 1 && rows[0].file.isEmpty())
        current = 0;
    else {
        rows.append(DatafileEntry());
        current = int(rows.size()) - 1;
    }
    rows[current] = Encode(in);
    return QString();
}

QString DatafileRows::Update(QVector<DatafileEntry>& rows, int current, const Inputs& in)
{
    const QString refusal = InputsRefusal(in);
    if (!refusal.isEmpty())
        return refusal;
    if (current < 0 || current >= rows.size())
        return QString();
    rows[current] = Encode(in);
    return QString();
}

void DatafileRows::Delete(QVector<DatafileEntry>& rows, int& current)
{
    if (rows.size() <= 1) {
        rows = {DatafileEntry()};
        current = 0;
        return;
    }
    if (current >= 0 && current < rows.size())
        rows.removeAt(current);
    current = qBound(0, current, int(rows.size()) - 1);
}
