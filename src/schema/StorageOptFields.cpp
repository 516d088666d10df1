#include "schema/StorageOptFields.h"

namespace {
// A box or option button whose loaded value is unknown counts as changed.
bool OptBoxDiffers(const LoadedField& f)
{
    return f.tag.isEmpty() || (f.tag == QLatin1String("1")) != f.checked;
}

bool OptButtonDiffers(const LoadedField& f)
{
    return f.tag.isEmpty() || (f.tag == QLatin1String("True")) != f.checked;
}
} // namespace

StorageOptFields::StorageOptFields()
{
    optPallDefault.checked = true;
    optPallDefault.enabled = optPallValue.enabled = txtPallValue.enabled = false;
}

void StorageOptFields::InitControl()
{
    ClickParallel(false);
    chkLogging.checked = chkNoLogging.checked = chkCache.checked = chkNOCACHE.checked = false;
    txtPallValue.KeepText();
    for (LoadedField* f : {&chkParallel, &chkLogging, &chkNoLogging, &chkCache, &chkNOCACHE})
        f->KeepCheck();
    optPallValue.KeepOption();
    optPallDefault.KeepOption();
}

void StorageOptFields::Load(const QHash<QString, QString>& row)
{
    const auto v = [&row](const char* column) { return row.value(QLatin1String(column)).trimmed(); };
    const QString degree = v("DEGREE");
    txtPallValue.text.clear();
    chkParallel.checked = false;
    optPallDefault.checked = optPallValue.checked = false;
    optPallDefault.enabled = optPallValue.enabled = false;
    if (degree != QLatin1String("1")) {
        optPallValue.checked = true;
        optPallDefault.enabled = optPallValue.enabled = true;
        SetDegreeText(degree);
    }
    txtPallValue.KeepText();
    chkParallel.KeepCheck();
    optPallValue.KeepOption();
    optPallDefault.KeepOption();

    const QString logging = v("LOGGING");
    chkLogging.checked = chkNoLogging.checked = false;
    if (logging == QLatin1String("YES"))
        ClickLogging(true);
    else if (logging == QLatin1String("NO"))
        ClickNoLogging(true);
    chkLogging.KeepCheck();
    chkNoLogging.KeepCheck();

    const QString cache = v("CACHE");
    chkCache.checked = chkNOCACHE.checked = false;
    if (cache == QLatin1String("Y"))
        ClickCache(true);
    else if (cache == QLatin1String("N"))
        ClickNoCache(true);
    chkCache.KeepCheck();
    chkNOCACHE.KeepCheck();
}

void StorageOptFields::ClickLogging(bool checked)
{
    chkLogging.checked = checked;
    if (checked)
        chkNoLogging.checked = false;
}

void StorageOptFields::ClickNoLogging(bool checked)
{
    chkNoLogging.checked = checked;
    if (checked)
        chkLogging.checked = false;
}

void StorageOptFields::ClickCache(bool checked)
{
    chkCache.checked = checked;
    if (checked)
        chkNOCACHE.checked = false;
}

void StorageOptFields::ClickNoCache(bool checked)
{
    chkNOCACHE.checked = checked;
    if (checked)
        chkCache.checked = false;
}

void StorageOptFields::SetDegreeText(const QString& text)
{
    txtPallValue.text = text;
    if (!text.isEmpty()) {
        optPallValue.checked = true;
        optPallDefault.checked = false;
    }
}

QString StorageOptFields::GetSQLCreate() const
{
    QString out;
    if (chkParallel.checked)
        out += optPallDefault.checked ? QStringLiteral(" PARALLEL (DEGREE DEFAULT) ")
                                      : QStringLiteral(" PARALLEL (DEGREE ") + txtPallValue.text + QStringLiteral(") ");
    if (chkLogging.checked)
        out += QStringLiteral("LOGGING  ");
    if (chkNoLogging.checked)
        out += QStringLiteral("NOLOGGING ");
    if (chkCache.checked)
        out += QStringLiteral("CACHE ");
    return out.trimmed();
}

QString StorageOptFields::GetSQLAlter() const
{
    QString out;
    const bool parallelChanged = OptBoxDiffers(chkParallel) || OptButtonDiffers(optPallDefault) || txtPallValue.TextChanged();
    if (parallelChanged && !chkParallel.tag.isEmpty() && chkParallel.checked)
        out += optPallDefault.checked ? QStringLiteral(" PARALLEL (DEGREE DEFAULT) ")
                                      : QStringLiteral(" PARALLEL (DEGREE ") + txtPallValue.text + QStringLiteral(") ");
    const auto due = [&out](const LoadedField& f, const char* word) {
        if (OptBoxDiffers(f) && f.checked)
            out += QLatin1String(word);
    };
    due(chkLogging, " LOGGING ");
    due(chkNoLogging, " NOLOGGING ");
    due(chkCache, " CACHE ");
    due(chkNOCACHE, " NOCACHE ");
    return out.trimmed();
}
