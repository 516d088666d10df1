#include "schema/TableForm.h"

namespace {
void Fill(LoadedField& f, const QString& value)
{
    f.text = value;
    f.KeepText();
}
} // namespace

TableForm::TableForm()
{
    attributes.unitsCompared = true;
    attributes.cmbInit.text = attributes.cmbNext.text = QStringLiteral("KBytes");
    attributes.cmbBuffer.text = QStringLiteral("DEFAULT");
    ClickParallel(false);
}

void TableForm::Clear()
{
    PhysicalAttributes& a = attributes;
    for (LoadedField* f : {&txtTBName, &txtOwner, &cmbTablespace, &a.txtPCTFREE, &a.txtPCTUSED, &a.txtINITRANS, &a.txtMAXTRANS,
                           &a.txtINITIAL, &a.txtNEXT, &a.txtMINEXTENTS, &a.txtMAXEXTENTS, &a.txtPCTINCREASE, &a.txtFREELISTS,
                           &a.txtFREELISTGROUPS, &txtPallValue}) {
        f->text.clear();
        f->tag.clear();
    }
    for (LoadedField* f : {&a.chkUnlimited, &a.chkLogging, &a.chkNoLogging, &chkCache, &chkNOCACHE, &chkParallel}) {
        f->checked = false;
        f->KeepCheck();
    }
    a.ClickUnlimited(false);
    ClickParallel(false);
}

void TableForm::Load(const QHash<QString, QString>& row)
{
    const auto v = [&row](const char* column) { return row.value(QLatin1String(column)); };
    Fill(cmbTablespace, v("TABLESPACE_NAME"));
    attributes.Load(row, true);

    // Any degree but 1 (a number, or DEFAULT) is a parallel table: Parallel shows ticked
    // with the degree as its value, so clearing it is a change to serial.
    const QString degree = v("DEGREE").trimmed();
    txtPallValue.text.clear();
    chkParallel.checked = false;
    optPallValue.checked = optPallDefault.checked = false;
    optPallValue.enabled = optPallDefault.enabled = txtPallValue.enabled = false;
    if (!degree.isEmpty() && degree != QLatin1String("1")) {
        ClickParallel(true);
        SetDegreeText(degree);
    }
    txtPallValue.KeepText();
    chkParallel.KeepCheck();
    optPallValue.KeepOption();
    optPallDefault.KeepOption();

    LoadExclusive(chkCache, chkNOCACHE, v("CACHE").trimmed(), "Y", "N");
}

void TableForm::ClickCache(bool checked)
{
    ClickExclusive(chkCache, chkNOCACHE, checked);
}

void TableForm::ClickNoCache(bool checked)
{
    ClickExclusive(chkNOCACHE, chkCache, checked);
}

void TableForm::SetDegreeText(const QString& text)
{
    TypeDegree(text);
}
