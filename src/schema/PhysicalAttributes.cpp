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
void Size(QString& out, const LoadedField& size, const LoadedField& unit, const char* keyword, const char* zero)
{
    if (!size.TextChanged())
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
} // namespace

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
    Size(out, txtINITIAL, cmbInit, " INITIAL ", " INITIAL 0 ");
    Size(out, txtNEXT, cmbNext, " NEXT ", " NEXT 0 ");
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
