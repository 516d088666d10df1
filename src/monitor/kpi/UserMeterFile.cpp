#include "monitor/kpi/UserMeterFile.h"

#include "common/CGoXML.h"
#include "monitor/kpi/Integer16.h"
#include "platform/ProgramFolder.h"


std::unique_ptr<CGoXML> gMeterXml;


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
    if (!ToInteger16(xml.ReadAttribute(p, QStringLiteral("COLOR")), s.color) ||
        !ToInteger16(xml.ReadAttribute(v, QStringLiteral("ALERTL")), s.alertLow) ||
        !ToInteger16(xml.ReadAttribute(v, QStringLiteral("ALERTU")), s.alertHigh))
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
