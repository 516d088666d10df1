#include "dba/security/PanelHost.h"

namespace {
const char* const kTabs[] = {"Role", "System", "Object", "Quota", "Consumer", "Assign"};
const char* const kScriptOrder[] = {"Role", "Consumer", "System", "Object", "Quota"};
} // namespace

PanelHost::PanelHost(const QString& kind, const QString& mode) : m_kind(kind), m_mode(mode) {}

PanelHost::~PanelHost() { qDeleteAll(m_panels); }

bool PanelHost::Editing() const { return m_mode == QLatin1String("EDIT"); }

bool PanelHost::Loading() const
{
    for (const TabPanel* p : m_panels)
        if (p->Loading())
            return true;
    return false;
}

QStringList PanelHost::TabKeys(const QString& kind, const QString& mode)
{
    const bool user = kind == QLatin1String("USER");
    const bool edit = mode == QLatin1String("EDIT");
    QStringList keys{QStringLiteral("General")};
    for (const char* t : kTabs) {
        const QString key = QString::fromLatin1(t);
        if ((key == QLatin1String("Assign") && (user || !edit)) || (key == QLatin1String("Quota") && !user))
            continue;
        if (TabPanels::Has(key))
            keys << key;
    }
    return keys;
}

QString PanelHost::Caption(const QString& key)
{
    if (key == QLatin1String("Consumer"))
        return QStringLiteral("Consumer Group");
    if (key == QLatin1String("Assign"))
        return QStringLiteral("Assigned To Users");
    return key;
}

TabPanel* PanelHost::Make(const QString& key)
{
    if (TabPanel* p = m_panels.value(key))
        return p;
    if (!TabKeys(m_kind, m_mode).contains(key) || key == QLatin1String("General"))
        return nullptr;
    TabPanel* p = TabPanels::Create(key, m_parent);
    if (!p)
        return nullptr;
    m_panels.insert(key, p);
    TabPanelContext c = m_context;
    c.kind = m_kind;
    c.mode = m_mode;
    p->InitObjects(c);
    if (!Editing() && key != QLatin1String("Assign"))
        p->Reset();
    if (m_created)
        m_created(key, p);
    return p;
}

void PanelHost::LoadTab(const QString& key)
{
    TabPanel* p = m_panels.value(key);
    if (!p)
        return;
    if (key == QLatin1String("Assign")) {
        // loaded at each selection and again at the next visit
        if (p->marker != m_selected) {
            p->marker = m_selected;
            p->Refresh(m_selected, false);
        }
        return;
    }
    if (!Editing() || p->marker == m_selected)
        return;
    // the marker first: a second click during the load loads nothing twice
    p->marker = m_selected;
    p->Refresh(m_selected, false);
}

TabPanel* PanelHost::Select(const QString& key)
{
    TabPanel* p = Make(key);
    m_current = key;
    LoadTab(key);
    return p;
}

void PanelHost::Load(const QString& name)
{
    ClearMarkers();
    m_selected = name;
    for (auto it = m_panels.cbegin(); it != m_panels.cend(); ++it) {
        if (it.key() != m_current)
            continue;
        if (it.key() == QLatin1String("Assign")) {
            // straight in, the marker left empty
            it.value()->Refresh(m_selected, false);
        } else {
            LoadTab(it.key());
        }
    }
}

void PanelHost::Copy(const QString& name)
{
    Load(name);
    QStringList keys{QStringLiteral("Consumer"), QStringLiteral("Role"), QStringLiteral("System"), QStringLiteral("Object")};
    if (m_kind == QLatin1String("USER"))
        keys << QStringLiteral("Quota");
    for (const QString& key : keys) {
        if (TabPanel* p = Make(key)) {
            p->Refresh(m_selected, true);
            p->marker = m_selected;
        }
    }
}

void PanelHost::Reset()
{
    // a new one again: no template, and what the panels hold now is scripted
    ClearMarkers();
    m_selected.clear();
    for (auto it = m_panels.cbegin(); it != m_panels.cend(); ++it)
        if (it.key() != QLatin1String("Assign"))
            it.value()->Reset();
}

void PanelHost::ClearMarkers()
{
    for (TabPanel* p : m_panels)
        p->marker.clear();
}

QVector<ScriptSection> PanelHost::Sections(const QString& grantee) const
{
    QVector<ScriptSection> out;
    for (const char* k : kScriptOrder) {
        const QString key = QString::fromLatin1(k);
        TabPanel* p = m_panels.value(key);
        if (!p || p->marker != m_selected)
            continue;
        ScriptSection s = p->GetSQL(grantee);
        if (!s.IsEmpty())
            out << s;
    }
    return out;
}
