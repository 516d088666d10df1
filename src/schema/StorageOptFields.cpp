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
        TypeDegree(degree);
    }
    txtPallValue.KeepText();
    chkParallel.KeepCheck();
    optPallValue.KeepOption();
    optPallDefault.KeepOption();

    LoadExclusive(chkLogging, chkNoLogging, v("LOGGING"), "YES", "NO");
    LoadExclusive(chkCache, chkNOCACHE, v("CACHE"), "Y", "N");
}

void StorageOptFields::ClickLogging(bool checked)
{
    ClickExclusive(chkLogging, chkNoLogging, checked);
}

void StorageOptFields::ClickNoLogging(bool checked)
{
    ClickExclusive(chkNoLogging, chkLogging, checked);
}

void StorageOptFields::ClickCache(bool checked)
{
    ClickExclusive(chkCache, chkNOCACHE, checked);
}

void StorageOptFields::ClickNoCache(bool checked)
{
    ClickExclusive(chkNOCACHE, chkCache, checked);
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
