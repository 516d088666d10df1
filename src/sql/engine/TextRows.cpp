#include "sql/engine/TextRows.h"

#include "common/FieldText.h"
#include "common/TextUtil.h"
#include "common/clsConcat.h"
#include "ora/OraDynaset.h"
#include "ora/OraField.h"
#include "ora/OraFields.h"

#include <QVector>

namespace {
const QString kCrLf = QStringLiteral("\r\n");
}

void TextRows::ColumnLayout(int typeCode, int maxSize, int& width, QString& alignment)
{
    switch (typeCode) {
    case 2:
        width = maxSize;
        alignment = QStringLiteral("Right");
        return;
    case 8:
        width = 30;
        alignment = QStringLiteral("Right");
        return;
    case 12:
        width = qMax(maxSize, 10);
        alignment = QStringLiteral("Right");
        return;
    case 23: case 102: case 108: case 110: case 112: case 113: case 114: case 247: case 248: case 250: case 251:
        width = 30;
        alignment = QStringLiteral("Left");
        return;
    default:
        width = maxSize;
        alignment = QStringLiteral("Left");
        return;
    }
}

QString TextRows::FormatRowsAsText(const OraDynasetPtr& dynaset, const std::function<void()>& pump)
{
    clsConcat out;
    if (!dynaset)
        return QString();
    QVector<int> widths;
    QStringList aligns;
    try {
        OraFields& fields = dynaset->Fields();
        for (int i = 0; i < fields.Count(); ++i) {
            int w = 0;
            QString a;
            ColumnLayout(fields[i].OraIDataType(), fields[i].OraMaxSize(), w, a);
            widths.append(qMax(w, 0));
            aligns.append(a);
        }
        for (int i = 0; i < fields.Count(); ++i)
            out.SConcat(PadText(fields[i].Name(), widths[i], aligns[i]) + QLatin1Char(' '));
        out.SConcat(kCrLf);
        for (int i = 0; i < fields.Count(); ++i)
            out.SConcat(QString(widths[i], QLatin1Char('-')) + QLatin1Char(' '));
        out.SConcat(kCrLf);
        while (!dynaset->IsEOF()) {
            for (int i = 0; i < fields.Count(); ++i)
                out.SConcat(PadText(GetFieldText(dynaset, i), widths[i], aligns[i]) + QLatin1Char(' '));
            out.SConcat(kCrLf);
            dynaset->MoveNext();
            if (pump)
                pump();
        }
    } catch (const std::exception&) {
        // the table goes back as far as it got
    }
    try {
        out.SConcat(QString::number(dynaset->RecordCount()) + QStringLiteral(" rows selected") + kCrLf);
    } catch (const std::exception&) {
    }
    return out.GetString();
}
