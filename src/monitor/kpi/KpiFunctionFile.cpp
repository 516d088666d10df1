#include "monitor/kpi/KpiFunctionFile.h"

#include "common/CGoXML.h"
#include "platform/Dialogs.h"

#include <QFileInfo>

#include <cmath>

namespace {

const QString kFunctions = QStringLiteral("/FUNCTIONS/FUNCTION");

QString At(int i) { return kFunctions + QLatin1Char('[') + QString::number(i) + QLatin1Char(']'); }

// The XML parser hands line breaks back as LF; the description's lines end in CR LF.
QString CrLf(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

// A stored type as a 16-bit number: blanks around it are allowed, a fraction rounds half to
// even; empty text, other text and numbers out of range fail with the conversion's message.
bool ToInteger16(const QString& text, int& out, QString& error)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok) {
        error = QStringLiteral("Type mismatch");
        return false;
    }
    const double r = std::nearbyint(v);
    if (r < -32768 || r > 32767) {
        error = QStringLiteral("Overflow");
        return false;
    }
    out = int(r);
    return true;
}

int FindFirst(const CGoXML& xml, const QString& name)
{
    const int n = xml.NodeCount(kFunctions);
    for (int i = 0; i < n; ++i)
        if (xml.ReadAttribute(At(i), QStringLiteral("NAME")) == name)
            return i;
    return -1;
}

void Fail(const QString& text) { Dialogs::Get().MsgBox(text, Mb::OKOnly, Dialogs::ProductName()); }

} // namespace

KpiFunctionFile::Stamp KpiFunctionFile::Current() const
{
    const QFileInfo info(m_path);
    Stamp s;
    s.exists = info.exists();
    if (s.exists) {
        s.size = info.size();
        s.modified = info.lastModified();
    }
    return s;
}

bool KpiFunctionFile::Parse()
{
    const Stamp now = Current();
    if (m_parsed && now == m_stamp)
        return m_good;
    m_parsed = true;
    m_stamp = now;
    m_functions.clear();
    m_typeTexts.clear();
    CGoXML xml;
    xml.Initialize(99);
    m_good = xml.OpenFromFile(m_path, true);
    if (!m_good)
        return false;
    const int n = xml.NodeCount(kFunctions);
    m_functions.reserve(std::size_t(qMax(0, n)));
    for (int i = 0; i < n; ++i) {
        const QString p = At(i);
        KpiFunction f;
        f.name = xml.ReadAttribute(p, QStringLiteral("NAME"));
        f.type = xml.ReadAttribute(p, QStringLiteral("TYPE"));
        f.unit = xml.ReadAttribute(p, QStringLiteral("UOM"));
        f.description = CrLf(xml.ReadNode(p + QStringLiteral("/DESC")).toString());
        const int terms = xml.NodeCount(p + QStringLiteral("/VALUE"));
        for (int j = 0; j < terms; ++j) {
            const QString v = p + QStringLiteral("/VALUE[") + QString::number(j) + QLatin1Char(']');
            f.terms.push_back({xml.ReadAttribute(v, QStringLiteral("PAR")), xml.ReadAttribute(v, QStringLiteral("TYPE")),
                               xml.ReadAttribute(v, QStringLiteral("OPER")), xml.ReadAttribute(v, QStringLiteral("NAME"))});
        }
        m_functions.push_back(std::move(f));
    }
    return true;
}

bool KpiFunctionFile::LoadList(std::vector<ListEntry>& list, int& count)
{
    list.clear();
    count = -1;
    if (!Parse())
        return false;
    count = int(m_functions.size());
    list.resize(m_functions.size());
    for (std::size_t i = 0; i < m_functions.size(); ++i) {
        int type = 0;
        QString error;
        if (!ToInteger16(m_functions[i].type, type, error)) {
            Fail(error);
            return false;
        }
        list[i] = {m_functions[i].name, type, m_functions[i].unit};
    }
    return true;
}

bool KpiFunctionFile::GetKPIFunction(const QString& name, KpiFunction& out)
{
    if (!Parse())
        return false;
    for (const KpiFunction& f : m_functions) {
        if (f.name == name) {
            out = f;
            return true;
        }
    }
    return false;
}

bool KpiFunctionFile::SaveKPIFunction(const KpiFunction& f, bool append)
{
    Forget();
    CGoXML xml;
    xml.Initialize(99);
    if (!xml.OpenFromFile(m_path, true))
        return false;
    if (!append) {
        const int at = FindFirst(xml, f.name);
        if (at >= 0)
            xml.DeleteNode(At(at));
    }
    const int k = xml.NodeCount(kFunctions);
    const QString p = At(k);
    bool ok = xml.InsertNode(QStringLiteral("/FUNCTIONS[0]"), QStringLiteral("FUNCTION"), QString());
    ok = ok && xml.WriteAttribute(p, QStringLiteral("NAME"), f.name) && xml.WriteAttribute(p, QStringLiteral("TYPE"), f.type) &&
         xml.WriteAttribute(p, QStringLiteral("UOM"), f.unit);
    // Written with LF line ends: the file reads back with one CR LF per line, never two.
    QString desc = f.description;
    desc.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    ok = ok && xml.InsertNode(p, QStringLiteral("DESC"), desc);
    for (std::size_t j = 0; ok && j < f.terms.size(); ++j) {
        const KpiTerm& t = f.terms[j];
        const QString v = p + QStringLiteral("/VALUE[") + QString::number(j) + QLatin1Char(']');
        ok = xml.InsertNode(p, QStringLiteral("VALUE")) && xml.WriteAttribute(v, QStringLiteral("PAR"), t.par) &&
             xml.WriteAttribute(v, QStringLiteral("TYPE"), t.type) && xml.WriteAttribute(v, QStringLiteral("OPER"), t.oper) &&
             xml.WriteAttribute(v, QStringLiteral("NAME"), t.name);
    }
    if (!ok) {
        Fail(QStringLiteral("The function ") + f.name + QStringLiteral(" could not be written to ") + m_path + QLatin1Char('.'));
        return false;
    }
    return xml.Save(m_path);
}

bool KpiFunctionFile::DeleteKPIFunction(const QString& name)
{
    Forget();
    CGoXML xml;
    xml.Initialize(99);
    if (!xml.OpenFromFile(m_path, true))
        return false;
    const int at = FindFirst(xml, name);
    if (at >= 0)
        xml.DeleteNode(At(at));
    return xml.Save(m_path);
}
