#include "controls/editor/EditorLanguage.h"

#include "controls/editor/TextFile.h"

#include <memory>
#include <vector>

namespace {
std::vector<std::unique_ptr<EditorLanguage>>& Registry()
{
    static std::vector<std::unique_ptr<EditorLanguage>> r;
    return r;
}
} // namespace

bool EditorLanguage::Load(const QString& path, QString* error)
{
    QString text;
    if (!TextFile::Read(path, text, error))
        return false;
    m_order.clear();
    m_groups.clear();
    QString group;
    const auto lines = QStringView(text).split(u'\n');
    for (QStringView raw : lines) {
        QString line = raw.trimmed().toString();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            group = line.mid(1, line.size() - 2).trimmed();
            if (!m_order.contains(group)) {
                m_order << group;
                m_groups.insert(group, {});
            }
            continue;
        }
        if (!group.isEmpty())
            m_groups[group] << line;
    }
    Touch();
    return true;
}

void EditorLanguage::ClearGroup(const QString& group)
{
    if (!m_order.contains(group))
        m_order << group;
    m_groups[group].clear();
    Touch();
}

void EditorLanguage::AddKeyword(const QString& group, const QString& word)
{
    if (!m_order.contains(group))
        m_order << group;
    m_groups[group] << word;
    m_all.insert(word.toUpper());
    ++m_revision;
}

QString EditorLanguage::KeywordText(const QString& group, int index) const
{
    const QStringList l = m_groups.value(group);
    return index >= 0 && index < l.size() ? l.at(index) : QString();
}

bool EditorLanguage::IsKeyword(const QString& word) const { return m_all.contains(word.toUpper()); }

void EditorLanguage::Touch()
{
    m_all.clear();
    for (const QStringList& l : std::as_const(m_groups))
        for (const QString& w : l)
            m_all.insert(w.toUpper());
    ++m_revision;
}

void EditorLanguage::Register(EditorLanguage* language)
{
    for (auto& l : Registry())
        if (l.get() == language)
            return;
    Registry().emplace_back(language);
}

EditorLanguage* EditorLanguage::Find(const QString& name)
{
    for (auto& l : Registry())
        if (l->Name().compare(name, Qt::CaseInsensitive) == 0)
            return l.get();
    return nullptr;
}

void EditorLanguage::UnregisterAll() { Registry().clear(); }
