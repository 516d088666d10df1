#include "schema/IndexForm.h"

IndexForm::IndexForm()
{
    // an index has no PCTUSED: the page shows the field, no statement writes it
    attributes.txtPCTUSED.enabled = false;
    attributes.cmbInit.text = attributes.cmbNext.text = QStringLiteral("KBytes");
    attributes.cmbBuffer.text = QStringLiteral("DEFAULT");
}

QString IndexForm::Kilobytes(const QString& bytes)
{
    return PhysicalAttributes::Kilobytes(bytes);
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

    a.Load(row, false);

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
}

void IndexForm::ClickLogging(bool checked)
{
    attributes.ClickLogging(checked);
}

void IndexForm::ClickNoLogging(bool checked)
{
    attributes.ClickNoLogging(checked);
}

void IndexForm::SetDegreeText(const QString& text)
{
    txtPallValue.text = text;
    ChooseValue();
}

void IndexForm::ClickUnlimited(bool checked)
{
    attributes.ClickUnlimited(checked);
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
