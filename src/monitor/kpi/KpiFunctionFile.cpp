#include "monitor/kpi/KpiFunctionFile.h"

#include "common/CGoXML.h"
#include "monitor/kpi/Integer16.h"
#include "platform/Dialogs.h"

#include <QFile>
#include <QFileInfo>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>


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

KpiFunctionFile::KpiFunctionFile(QString path) : m_path(std::move(path))
{
    const QFileInfo info(m_path);
    m_fileName = QFile::encodeName(info.fileName());
    m_watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_watch >= 0 &&
        inotify_add_watch(m_watch, QFile::encodeName(info.absolutePath()).constData(),
                          IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                              IN_DELETE_SELF | IN_MOVE_SELF) < 0) {
        ::close(m_watch);
        m_watch = -1;
    }
}

KpiFunctionFile::~KpiFunctionFile()
{
    if (m_watch >= 0)
        ::close(m_watch);
}

bool KpiFunctionFile::MaybeChanged()
{
    if (m_watch < 0)
        return true;
    bool changed = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(m_watch, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            if ((e->mask & (IN_Q_OVERFLOW | IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) ||
                (e->len > 0 && std::strcmp(e->name, m_fileName.constData()) == 0))
                changed = true;
            at += ssize_t(sizeof(inotify_event)) + e->len;
        }
    }
    return changed;
}

KpiFunctionFile::Stamp KpiFunctionFile::Current() const
{
    // Every evaluation looks at the file: one stat call, the cheapest look there is.
    if (m_native.isEmpty())
        m_native = QFile::encodeName(m_path);
    struct stat st {};
    Stamp s;
    s.exists = ::stat(m_native.constData(), &st) == 0;
    if (s.exists) {
        s.size = qint64(st.st_size);
        s.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        s.changedNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    }
    return s;
}

bool KpiFunctionFile::Parse()
{
    if (m_parsed && m_lookedAt)
        return m_good;
    m_lookedAt = m_looks > 0;
    if (m_parsed && !MaybeChanged())
        return m_good;
    const Stamp now = Current();
    if (m_parsed && now == m_stamp)
        return m_good;
    m_parsed = true;
    m_stamp = now;
    m_functions.clear();
    m_byName.clear();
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
        f.Prepare();
        if (!m_byName.contains(f.name))
            m_byName.insert(f.name, m_functions.size());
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
        if (!ToInteger16(m_functions[i].type, type)) {
            // What converting the text says: a number too large, or no number at all.
            bool number = false;
            m_functions[i].type.trimmed().toDouble(&number);
            Fail(number ? QStringLiteral("Overflow") : QStringLiteral("Type mismatch"));
            return false;
        }
        list[i] = {m_functions[i].name, type, m_functions[i].unit};
    }
    return true;
}

const KpiFunction* KpiFunctionFile::Find(const QString& name)
{
    if (!Parse())
        return nullptr;
    const auto it = m_byName.constFind(name);
    return it == m_byName.constEnd() ? nullptr : &m_functions[*it];
}

bool KpiFunctionFile::GetKPIFunction(const QString& name, KpiFunction& out)
{
    const KpiFunction* f = Find(name);
    if (!f)
        return false;
    out = *f;
    return true;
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
