#include "schema/IndexForm.h"

namespace {
const QString kMaxExtents = QStringLiteral("2147483645");

// A text field: emptied, the value put in when there is one, the tag kept.
void Text(LoadedField& f, const QString& value)
{
    f.text.clear();
    if (!value.isEmpty())
        f.text = value;
    f.KeepText();
}

// A size in bytes, shown in kilobytes.
void Size(LoadedField& f, LoadedField& unit, const QString& bytes)
{
    f.text.clear();
    unit.text = QStringLiteral("KBytes");
    if (!bytes.isEmpty())
        f.text = IndexForm::Kilobytes(bytes);
    f.KeepText();
}

bool AtLeastUnlimited(const QString& value)
{
    bool ok = false;
    const qint64 v = value.trimmed().toLongLong(&ok);
    return ok && v >= kMaxExtents.toLongLong();
}
} // namespace

IndexForm::IndexForm()
{
    // an index has no PCTUSED: the page shows the field, no statement writes it
    attributes.txtPCTUSED.enabled = false;
    attributes.cmbInit.text = attributes.cmbNext.text = QStringLiteral("KBytes");
    attributes.cmbBuffer.text = QStringLiteral("DEFAULT");
}

QString IndexForm::Kilobytes(const QString& bytes)
{
    bool ok = false;
    const qint64 b = bytes.trimmed().toLongLong(&ok);
    if (!ok)
        return QString();
    qint64 k = b / 1024;
    const qint64 rest = b % 1024;
    if (rest * 2 > 1024 || (rest * 2 == 1024 && k % 2 != 0))
        ++k;
    return QString::number(k);
}

void IndexForm::InitObject(const QString& owner)
{
    cmbOwner.text = owner;
    cmbOwner.tag = owner;
    cmbOwner.enabled = false;
    cmbUser.text = owner;
    cmbUser.enabled = false;
    cmbUserTable.enabled = false;
    chkUnique.enabled = chkBitmap.enabled = chkReverse.enabled = false;
    attributes.cmbInit.text = attributes.cmbNext.text = QStringLiteral("KBytes");
    attributes.cmbBuffer.text = QStringLiteral("DEFAULT");
}

void IndexForm::Load(const QHash<QString, QString>& row)
{
    const auto v = [&row](const char* column) { return row.value(QLatin1String(column)); };
    PhysicalAttributes& a = attributes;

    cmbTablespace.text = v("TABLESPACE_NAME");
    cmbTablespace.KeepText();
    cmbUser.text = v("TABLE_OWNER");
    cmbUserTable.text = v("TABLE_NAME");

    chkUnique.checked = v("UNIQUENESS") == QLatin1String("UNIQUE");
    const QString type = v("INDEX_TYPE");
    chkReverse.checked = false;
    chkBitmap.checked = false;
    if (type == QLatin1String("NORMAL/REV"))
        ClickReverse(true);
    else if (type == QLatin1String("BITMAP"))
        chkBitmap.checked = true;

    Text(a.txtPCTFREE, v("PCT_FREE"));
    Text(a.txtINITRANS, v("INI_TRANS"));
    Text(a.txtMAXTRANS, v("MAX_TRANS"));
    Size(a.txtINITIAL, a.cmbInit, v("INITIAL_EXTENT"));
    Size(a.txtNEXT, a.cmbNext, v("NEXT_EXTENT"));
    Text(a.txtMINEXTENTS, v("MIN_EXTENTS"));

    const QString maxExtents = v("MAX_EXTENTS");
    a.chkUnlimited.checked = false;
    a.txtMAXEXTENTS.enabled = true;
    a.txtMAXEXTENTS.text.clear();
    if (!maxExtents.isEmpty() && AtLeastUnlimited(maxExtents))
        ClickUnlimited(true);
    else if (!maxExtents.isEmpty())
        a.txtMAXEXTENTS.text = maxExtents;
    a.chkUnlimited.KeepCheck();
    a.txtMAXEXTENTS.KeepText();

    Text(a.txtPCTINCREASE, v("PCT_INCREASE"));
    Text(a.txtFREELISTS, v("FREELISTS"));
    Text(a.txtFREELISTGROUPS, v("FREELIST_GROUPS"));

    const QString pool = v("BUFFER_POOL");
    a.cmbBuffer.text = pool == QLatin1String("KEEP") || pool == QLatin1String("RECYCLE") ? pool : QStringLiteral("DEFAULT");
    a.cmbBuffer.KeepText();

    // A degree other than 1 (a number, or DEFAULT) is shown as a value; Parallel stays
    // unchecked either way, so that only the user's own tick writes a statement.
    const QString degree = v("DEGREE").trimmed();
    txtPallValue.text.clear();
    chkParallel.checked = false;
    optPallValue.checked = optPallDefault.checked = false;
    optPallValue.enabled = optPallDefault.enabled = txtPallValue.enabled = false;
    if (degree != QLatin1String("1")) {
        optPallDefault.checked = false;
        optPallValue.checked = true;
        optPallValue.enabled = optPallDefault.enabled = true;
        SetDegreeText(degree);
    }
    txtPallValue.KeepText();
    chkParallel.KeepCheck();
    optPallValue.KeepOption();
    optPallDefault.KeepOption();

    const QString logging = v("LOGGING");
    a.chkLogging.checked = a.chkNoLogging.checked = false;
    if (logging == QLatin1String("YES"))
        ClickLogging(true);
    else if (logging == QLatin1String("NO"))
        ClickNoLogging(true);
    a.chkLogging.KeepCheck();
    a.chkNoLogging.KeepCheck();
}

void IndexForm::ClickLogging(bool checked)
{
    attributes.chkLogging.checked = checked;
    if (checked)
        attributes.chkNoLogging.checked = false;
}

void IndexForm::ClickNoLogging(bool checked)
{
    attributes.chkNoLogging.checked = checked;
    if (checked)
        attributes.chkLogging.checked = false;
}

void IndexForm::ClickParallel(bool checked)
{
    chkParallel.checked = checked;
    if (checked) {
        optPallDefault.enabled = optPallValue.enabled = txtPallValue.enabled = true;
        return;
    }
    // emptying the degree here is no change of it: the selection is this handler's
    txtPallValue.text.clear();
    optPallDefault.checked = true;
    optPallValue.checked = false;
    optPallDefault.enabled = optPallValue.enabled = txtPallValue.enabled = false;
}

void IndexForm::ChooseDefault()
{
    optPallDefault.checked = true;
    optPallValue.checked = false;
    txtPallValue.text.clear();
    txtPallValue.enabled = false;
}

void IndexForm::ChooseValue()
{
    optPallValue.checked = true;
    optPallDefault.checked = false;
    txtPallValue.enabled = true;
}

void IndexForm::SetDegreeText(const QString& text)
{
    txtPallValue.text = text;
    ChooseValue();
}

void IndexForm::ClickUnlimited(bool checked)
{
    attributes.chkUnlimited.checked = checked;
    if (checked)
        attributes.txtMAXEXTENTS.text.clear();
    attributes.txtMAXEXTENTS.enabled = !checked;
}

void IndexForm::ClickReverse(bool checked)
{
    chkReverse.checked = checked;
    if (checked)
        chkBitmap.checked = chkUnsorted.checked = false;
}

void IndexForm::ClickUnsorted(bool checked)
{
    chkUnsorted.checked = checked;
    if (checked)
        chkReverse.checked = chkBitmap.checked = false;
}

void IndexForm::Applied(Part part)
{
    PhysicalAttributes& a = attributes;
    switch (part) {
    case Part::Rename:
        // the statement wrote the name trimmed
        txtTBName.text = txtTBName.text.trimmed();
        txtTBName.KeepText();
        break;
    case Part::Attributes:
        cmbTablespace.KeepText();
        for (LoadedField* f : {&a.txtPCTFREE, &a.txtPCTUSED, &a.txtINITRANS, &a.txtMAXTRANS, &a.txtINITIAL, &a.txtNEXT,
                               &a.txtMINEXTENTS, &a.txtMAXEXTENTS, &a.txtPCTINCREASE, &a.txtFREELISTS, &a.txtFREELISTGROUPS,
                               &a.cmbBuffer})
            f->KeepText();
        a.chkUnlimited.KeepCheck();
        break;
    case Part::Parallel:
        chkParallel.KeepCheck();
        optPallDefault.KeepOption();
        optPallValue.KeepOption();
        txtPallValue.KeepText();
        break;
    case Part::Logging:
        a.chkLogging.KeepCheck();
        a.chkNoLogging.KeepCheck();
        break;
    }
}
