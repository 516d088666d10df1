#include "schema/StorageParaFields.h"

#include "schema/CreateObjectStatements.h"

#include <stdexcept>

namespace {
void StorageItem(QString& out, const char* keyword, const QString& value, const QString& suffix = QString())
{
    if (!value.isEmpty())
        out += QLatin1String(keyword) + value + suffix + u' ';
}

// A size column read as a number of bytes; empty stays empty.
void CheckSizeNumber(const QHash<QString, QString>& row, const char* column)
{
    const QString v = row.value(QLatin1String(column)).trimmed();
    bool ok = true;
    if (!v.isEmpty())
        v.toDouble(&ok);
    if (!ok)
        throw std::runtime_error(std::string(column) + " is no number: " + v.toStdString());
}
} // namespace

StorageParaFields::StorageParaFields()
{
    a.cmbInit.text = a.cmbNext.text = QStringLiteral("KBytes");
}

void StorageParaFields::InitControl()
{
    for (LoadedField* f : {&a.txtINITIAL, &a.txtNEXT, &a.txtPCTINCREASE, &a.txtMINEXTENTS, &a.txtPCTFREE, &a.txtPCTUSED,
                           &a.txtINITRANS, &a.txtMAXTRANS, &a.txtFREELISTS, &a.txtFREELISTGROUPS})
        f->text.clear();
    a.cmbInit.text = a.cmbNext.text = QStringLiteral("KBytes");
    a.ClickUnlimited(false);
    a.txtMAXEXTENTS.text.clear();
    a.txtMAXEXTENTS.enabled = true;
    for (LoadedField* f : {&a.txtINITIAL, &a.txtNEXT, &a.txtPCTINCREASE, &a.txtMINEXTENTS, &a.txtMAXEXTENTS, &a.txtPCTFREE,
                           &a.txtPCTUSED, &a.txtINITRANS, &a.txtMAXTRANS, &a.txtFREELISTS, &a.txtFREELISTGROUPS})
        f->KeepText();
    a.chkUnlimited.KeepCheck();
}

void StorageParaFields::SpaceInsert(bool on)
{
    isSpaceInsert = on;
    a.txtPCTUSED.enabled = on;
    if (!on)
        a.txtPCTUSED.text.clear();
}

void StorageParaFields::ClickUnlimited(bool checked)
{
    a.ClickUnlimited(checked);
}

void StorageParaFields::Load(const QHash<QString, QString>& row, bool table)
{
    for (const char* c : {"INITIAL_EXTENT", "NEXT_EXTENT", "MAX_EXTENTS"})
        CheckSizeNumber(row, c);
    a.Load(row, table);
    if (!table) {
        a.txtPCTUSED.text.clear();
        a.txtPCTUSED.KeepText();
        a.txtPCTUSED.enabled = false;
    }
    // an existing segment's extents are not edited here
    for (LoadedField* f : {&a.txtINITIAL, &a.cmbInit, &a.txtNEXT, &a.cmbNext, &a.txtPCTINCREASE, &a.txtMINEXTENTS, &a.chkUnlimited,
                           &a.txtMAXEXTENTS})
        f->enabled = false;
    TablespaceName = row.value(QStringLiteral("TABLESPACE_NAME"));
}

bool StorageParaFields::MaxExtentsDue() const
{
    if (a.chkUnlimited.tag.isEmpty())
        return false;
    return a.txtMAXEXTENTS.TextChanged() || (a.chkUnlimited.tag == QLatin1String("1")) != a.chkUnlimited.checked;
}

QString StorageParaFields::GetSQLCreate() const
{
    QString attributes;
    StorageItem(attributes, " PCTFREE ", a.txtPCTFREE.text);
    if (isSpaceInsert)
        StorageItem(attributes, " PCTUSED ", a.txtPCTUSED.text);
    StorageItem(attributes, " INITRANS ", a.txtINITRANS.text);
    StorageItem(attributes, " MAXTRANS ", a.txtMAXTRANS.text);

    QString storage;
    StorageItem(storage, " INITIAL ", a.txtINITIAL.text, CreateObjectStatements::UnitLetter(a.cmbInit.text));
    StorageItem(storage, " NEXT ", a.txtNEXT.text, CreateObjectStatements::UnitLetter(a.cmbNext.text));
    StorageItem(storage, " MINEXTENTS ", a.txtMINEXTENTS.text);
    if (MaxExtentsDue()) {
        if (a.chkUnlimited.checked)
            storage += QStringLiteral(" MAXEXTENTS UNLIMITED ");
        else
            StorageItem(storage, " MAXEXTENTS ", a.txtMAXEXTENTS.text);
    }
    StorageItem(storage, " PCTINCREASE ", a.txtPCTINCREASE.text);
    StorageItem(storage, " FREELISTS ", a.txtFREELISTS.text);
    StorageItem(storage, " FREELIST GROUPS ", a.txtFREELISTGROUPS.text);
    if (!storage.isEmpty())
        storage = QStringLiteral(" STORAGE (") + storage + QStringLiteral(") ");
    return (attributes + storage).trimmed();
}

QString StorageParaFields::GetSQLAlter() const
{
    PhysicalAttributes changed = a;
    // before any reset or load the maximum has no loaded value: it is left out
    if (!MaxExtentsDue()) {
        changed.txtMAXEXTENTS.KeepText();
        changed.chkUnlimited.KeepCheck();
    }
    changed.cmbBuffer.KeepText();
    QString storage = changed.GetStorageItems();
    if (!storage.isEmpty())
        storage = QStringLiteral(" STORAGE  (  ") + storage + QStringLiteral(" )");
    return changed.GetAttributeItems(true) + storage;
}
