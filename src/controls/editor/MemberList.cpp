#include "controls/editor/MemberList.h"

#include "controls/editor/TextFile.h"

#include <memory>
#include <vector>

namespace {
std::vector<std::unique_ptr<MemberList>>& Registry()
{
    static std::vector<std::unique_ptr<MemberList>> r;
    return r;
}
} // namespace

void MemberList::Add(const QString& text, const QString& description, int image)
{
    m_entries.append({text, description, image});
}

bool MemberList::LoadFile(const QString& path, QString* error)
{
    QString text;
    if (!TextFile::Read(path, text, error))
        return false;
    MemberList* current = nullptr;
    const auto lines = QStringView(text).split(u'\n');
    for (QStringView raw : lines) {
        QString line = raw.trimmed().toString();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            current = new MemberList(line.mid(1, line.size() - 2).trimmed());
            Register(current);
            continue;
        }
        if (!current)
            continue;
        QStringList f = line.split(u'|');
        current->Add(f.value(0).trimmed(), f.value(1).trimmed(), f.value(2).trimmed().toInt());
    }
    return true;
}

void MemberList::Register(MemberList* list)
{
    auto& r = Registry();
    for (auto& l : r)
        if (l.get() != list && l->Name().compare(list->Name(), Qt::CaseInsensitive) == 0) {
            l.reset(list);
            return;
        }
    for (auto& l : r)
        if (l.get() == list)
            return;
    r.emplace_back(list);
}

MemberList* MemberList::Find(const QString& name)
{
    for (auto& l : Registry())
        if (l->Name().compare(name, Qt::CaseInsensitive) == 0)
            return l.get();
    return nullptr;
}

void MemberList::UnregisterAll() { Registry().clear(); }
