#include "schema/PhysicalAttributes.h"

namespace {
// keyword text + value + blank, or the zero text for an emptied field; nothing unchanged.
void Plain(QString& out, const LoadedField& f, const char* keyword, const char* zero)
{
    if (!f.TextChanged())
        return;
    out += f.text.isEmpty() ? QLatin1String(zero) : QLatin1String(keyword) + f.text + u' ';
}

// A size with the unit letter of its list, read only when the size itself changed.
void Size(QString& out, const LoadedField& size, const LoadedField& unit, bool unitsCompared, const char* keyword, const char* zero)
{
    if (!size.TextChanged() && !(unitsCompared && unit.TextChanged()))
        return;
    if (size.text.isEmpty()) {
        out += QLatin1String(zero);
        return;
    }
    const QString letter = unit.text == QLatin1String("KBytes")   ? QStringLiteral("K")
                           : unit.text == QLatin1String("MBytes") ? QStringLiteral("M")
                                                                  : QString();
    out += QLatin1String(keyword) + size.text + letter + u' ';
}
// A text field: emptied, the value put in when there is one, the tag kept.
void Fill(LoadedField& f, const QString& value)
{
    f.text = value;
    f.KeepText();
}
} // namespace

QString PhysicalAttributes::Kilobytes(const QString& bytes)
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

void PhysicalAttributes::Load(const QHash<QString, QString>& row, bool withPctUsed)
{
    const auto v = [&row](const char* column) { return row.value(QLatin1String(column)); };
    Fill(txtPCTFREE, v("PCT_FREE"));
    if (withPctUsed)
        Fill(txtPCTUSED, v("PCT_USED"));
    Fill(txtINITRANS, v("INI_TRANS"));
    Fill(txtMAXTRANS, v("MAX_TRANS"));
    // the units are always kilobytes after a load
    cmbInit.text = cmbNext.text = QStringLiteral("KBytes");
    cmbInit.KeepText();
    cmbNext.KeepText();
    Fill(txtINITIAL, Kilobytes(v("INITIAL_EXTENT")));
    Fill(txtNEXT, Kilobytes(v("NEXT_EXTENT")));
    Fill(txtMINEXTENTS, v("MIN_EXTENTS"));

    const QString maxExtents = v("MAX_EXTENTS");
    bool ok = false;
    const qint64 most = maxExtents.trimmed().toLongLong(&ok);
    ClickUnlimited(false);
    txtMAXEXTENTS.text.clear();
    if (ok && most >= 2147483645)
        ClickUnlimited(true);
    else
        txtMAXEXTENTS.text = maxExtents;
    chkUnlimited.KeepCheck();
    txtMAXEXTENTS.KeepText();

    Fill(txtPCTINCREASE, v("PCT_INCREASE"));
    Fill(txtFREELISTS, v("FREELISTS"));
    Fill(txtFREELISTGROUPS, v("FREELIST_GROUPS"));

    const QString pool = v("BUFFER_POOL");
    cmbBuffer.text = pool == QLatin1String("KEEP") || pool == QLatin1String("RECYCLE") ? pool : QStringLiteral("DEFAULT");
    cmbBuffer.KeepText();

    LoadExclusive(chkLogging, chkNoLogging, v("LOGGING").trimmed(), "YES", "NO");
}

void PhysicalAttributes::ClickUnlimited(bool checked)
{
    chkUnlimited.checked = checked;
    if (checked)
        txtMAXEXTENTS.text.clear();
    txtMAXEXTENTS.enabled = !checked;
}

void PhysicalAttributes::ClickLogging(bool checked)
{
    ClickExclusive(chkLogging, chkNoLogging, checked);
}

void PhysicalAttributes::ClickNoLogging(bool checked)
{
    ClickExclusive(chkNoLogging, chkLogging, checked);
}

QString PhysicalAttributes::GetAttributeItems(bool withPctUsed) const
{
    QString out;
    Plain(out, txtPCTFREE, " PCTFREE ", " PCTFREE  0 ");
    if (withPctUsed)
        Plain(out, txtPCTUSED, " PCTUSED ", " PCTUSED 0 ");
    Plain(out, txtINITRANS, " INITRANS ", " INITRANS 0 ");
    Plain(out, txtMAXTRANS, " MAXTRANS ", " MAXTRANS 0 ");
    return out;
}

QString PhysicalAttributes::GetStorageItems() const
{
    QString out;
    Size(out, txtINITIAL, cmbInit, unitsCompared, " INITIAL ", " INITIAL 0 ");
    Size(out, txtNEXT, cmbNext, unitsCompared, " NEXT ", " NEXT 0 ");
    Plain(out, txtMINEXTENTS, " MINEXTENTS ", " MINEXTENTS 0 ");
    if (txtMAXEXTENTS.TextChanged() || chkUnlimited.CheckChanged("Unlimited")) {
        out += chkUnlimited.checked       ? QStringLiteral(" MAXEXTENTS UNLIMITED ")
               : txtMAXEXTENTS.text.isEmpty() ? QStringLiteral(" MAXEXTENTS 0 ")
                                              : QStringLiteral(" MAXEXTENTS ") + txtMAXEXTENTS.text + u' ';
    }
    Plain(out, txtPCTINCREASE, " PCTINCREASE ", " PCTINCREASE 0 ");
    Plain(out, txtFREELISTS, " FREELISTS ", " FREELISTS 0 ");
    Plain(out, txtFREELISTGROUPS, " FREELIST GROUPS ", " FREELIST GROUPS 0 ");
    if (cmbBuffer.TextChanged())
        out += QStringLiteral(" BUFFER_POOL ") + cmbBuffer.text + u' ';
    return out;
}

bool PhysicalAttributes::LoggingDue() const
{
    return chkLogging.CheckChanged("LOGGING") && chkLogging.checked;
}

bool PhysicalAttributes::NoLoggingDue() const
{
    return chkNoLogging.CheckChanged("NOLOGGING") && chkNoLogging.checked;
}

QString PhysicalAttributes::PartitionLines(bool withPctUsed, const QString& lineEnd) const
{
    QString m;
    const QString items = GetAttributeItems(withPctUsed);
    if (!items.isEmpty())
        m += items + lineEnd;
    const QString storage = GetStorageItems();
    if (!storage.isEmpty())
        m += QStringLiteral("   STORAGE  (  ") + storage + QStringLiteral(" )") + lineEnd;
    if (LoggingDue())
        m += QStringLiteral(" LOGGING") + lineEnd;
    if (NoLoggingDue())
        m += QStringLiteral(" NOLOGGING") + lineEnd;
    return m;
}
