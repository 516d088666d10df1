#include "monitor/kpi/UserMeterFile.h"

#include "common/CGoXML.h"
#include "platform/ProgramFolder.h"

#include <cmath>

std::unique_ptr<CGoXML> gMeterXml;

namespace {

// A 16-bit number from a decimal text, to the nearest whole number (halves to even).
bool Integer16(const QString& text, int& out)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok)
        return false;
    const double r = std::nearbyint(v);
    if (r < -32768 || r > 32767)
        return false;
    out = int(r);
    return true;
}

} // namespace

QString UserMeterFile::Element(int slot) { return QStringLiteral("/METERS/METER_") + QString::number(slot); }

UserMeterFile::Read UserMeterFile::ReadSlot(const CGoXML& xml, int slot, Slot& out)
{
    const QString p = Element(slot);
    if (xml.NodeCount(p) <= 0)
        return Read::Default;
    const QString v = p + QStringLiteral("/VALUE");
    Slot s;
    s.function = xml.ReadAttribute(v, QStringLiteral("FNAME"));
    s.title = xml.ReadAttribute(p, QStringLiteral("NAME")).trimmed();
    if (s.title.isEmpty())
        s.title = s.function;
    if (!Integer16(xml.ReadAttribute(p, QStringLiteral("COLOR")), s.color) ||
        !Integer16(xml.ReadAttribute(v, QStringLiteral("ALERTL")), s.alertLow) ||
        !Integer16(xml.ReadAttribute(v, QStringLiteral("ALERTU")), s.alertHigh))
        return Read::Broken;
    out = s;
    return Read::User;
}

bool UserMeterFile::WriteSlot(CGoXML& xml, int slot, const QString* name, const QString& color, const QString& function,
                              const QString& alertLow, const QString& alertHigh)
{
    const QString p = Element(slot);
    if (xml.NodeCount(p) > 0)
        xml.DeleteNode(p);
    if (!name)
        return true;
    const QString v = p + QStringLiteral("/VALUE[0]");
    return xml.InsertNode(QStringLiteral("/METERS"), QStringLiteral("METER_") + QString::number(slot), QString()) &&
           xml.WriteAttribute(p, QStringLiteral("NAME"), *name) && xml.WriteAttribute(p, QStringLiteral("COLOR"), color) &&
           xml.InsertNode(p, QStringLiteral("VALUE")) && xml.WriteAttribute(v, QStringLiteral("FNAME"), function) &&
           xml.WriteAttribute(v, QStringLiteral("ALERTL"), alertLow) && xml.WriteAttribute(v, QStringLiteral("ALERTU"), alertHigh);
}

void OpenUserMeterFile()
{
    gMeterXml = std::make_unique<CGoXML>();
    gMeterXml->Initialize(99);
    gMeterXml->OpenFromFile(ProgramFolder::File(QStringLiteral("usermeter.xml")), true);
}

bool SaveUserMeterFile()
{
    if (!gMeterXml)
        return false;
    return gMeterXml->Save(ProgramFolder::File(QStringLiteral("usermeter.xml")));
}
