#include "objects/SelectionText.h"

#include "common/RecentLists.h"
#include "common/SqlNames.h"
#include "controls/sqltext/SqlFormatter.h"
#include "objects/ArgumentLookup.h"
#include "objects/PlsqlTestBlock.h"

#include <QStringList>

namespace {
const QString kTextEnd = QStringLiteral("\r\n\r\n");

bool IsQueryType(const QString& type)
{
    return type == QLatin1String("TABLE") || type == QLatin1String("VIEW") || type == QLatin1String("SYNONYM");
}

bool IsMemberKey(const QString& key)
{
    return key == QLatin1String("FUNCTION") || key == QLatin1String("PROCEDURE");
}

QString Formatted(const QString& sql)
{
    return FormatSQLText(sql, 1, qint32(sql.size()), QString());
}
} // namespace

bool SelectionText::IsArgumentSelected(const BrowserSelection& s, const QString& name)
{
    if (name.isEmpty())
        return false;
    for (const BrowserSelection::Field& f : s.fields)
        if (f.selected && f.tag == name)
            return true;
    return false;
}

SelectionText::Target SelectionText::Resolve(const BrowserSelection& s, const BrowserSelection::Object& o)
{
    Target t;
    if (s.kindWord == QLatin1String("SYNONYM")) {
        t.type = o.targetType;
        t.synonymOwner = s.schema;
        t.synonymName = o.name;
        if (!t.type.isEmpty())
            m_lookup.ResolveSynonym(s.schema, o.name, t.owner, t.name);
    } else {
        t.type = s.kindWord;
        t.owner = s.schema;
        t.name = o.name;
    }
    // A synonym is referred to by its own name, a public one without owner.
    t.reference = s.schema == QLatin1String("PUBLIC") ? QuoteIfNotPlain(o.name)
                                                      : QuoteIfNotPlain(s.schema) + QLatin1Char('.') + QuoteIfNotPlain(o.name);
    return t;
}

QString SelectionText::StandaloneBlock(const BrowserSelection& s, const Target& t)
{
    const QString kind = t.type.toUpper();
    const QString noOverload = QString::number(PlsqlTestBlock::kNoOverload);
    PlsqlTestBlock::ArgumentFilter keep;
    if (s.dragMode == 2)
        keep = [&s](const QString& name) { return IsArgumentSelected(s, name); };
    return PlsqlTestBlock::BuildTestBlock(kind, t.owner, t.name, QString(), t.synonymOwner, t.synonymName,
                                          m_lookup.SubprogramRows(kind, t.owner, t.name, QString(), noOverload), keep);
}

QString SelectionText::MemberBlock(const BrowserSelection& s, const Target& t, const QString& tag, bool filtered)
{
    const QString member = tag.section(QLatin1Char('\t'), 0, 0);
    QString overload = tag.section(QLatin1Char('\t'), 1);
    if (overload.isEmpty())
        overload = QString::number(PlsqlTestBlock::kNoOverload);
    PlsqlTestBlock::ArgumentFilter keep;
    if (filtered)
        keep = [&s](const QString& name) { return IsArgumentSelected(s, name); };
    return PlsqlTestBlock::BuildTestBlock(QStringLiteral("PACKAGE"), t.owner, member, t.name, t.synonymOwner, t.synonymName,
                                          m_lookup.SubprogramRows(QStringLiteral("PACKAGE"), t.owner, member, t.name, overload),
                                          keep);
}

QString SelectionText::ObjectText(const BrowserSelection& s, const Target& t)
{
    if (IsQueryType(t.type))
        return Formatted(QStringLiteral("SELECT * FROM ") + t.reference) + kTextEnd;
    if (t.type == QLatin1String("FUNCTION") || t.type == QLatin1String("PROCEDURE"))
        return StandaloneBlock(s, t) + kTextEnd;
    if (t.type == QLatin1String("PACKAGE"))
        return PlsqlTestBlock::BuildPackageTestBlocks(t.owner, t.name, t.synonymOwner, t.synonymName,
                                                      m_lookup.PackageRows(t.owner, t.name));
    return QString();
}

QString SelectionText::FieldTexts(const BrowserSelection& s, const Target& t)
{
    if (IsQueryType(t.type)) {
        QStringList columns;
        for (const BrowserSelection::Field& f : s.fields)
            if (f.selected)
                columns << QuoteIfNotPlain(f.text);
        const QString list = columns.isEmpty() ? QStringLiteral("*") : columns.join(QStringLiteral(", "));
        return Formatted(QStringLiteral("SELECT ") + list + QStringLiteral(" FROM ") + t.reference) + kTextEnd;
    }
    if (t.type == QLatin1String("FUNCTION") || t.type == QLatin1String("PROCEDURE"))
        return StandaloneBlock(s, t) + kTextEnd;
    if (t.type != QLatin1String("PACKAGE"))
        return QString();
    QString out;
    const auto isMember = [&](int i) {
        return IsMemberKey(s.fields[i].imageKey) && s.fields[i].tag.contains(QLatin1Char('\t'));
    };
    for (int i = 0; i < s.fields.size(); ++i) {
        if (!s.fields[i].selected)
            continue;
        if (isMember(i)) {
            out += MemberBlock(s, t, s.fields[i].tag, false) + kTextEnd;
            continue;
        }
        int owner = i - 1;
        while (owner >= 0 && !isMember(owner))
            --owner;
        if (owner < 0)
            continue;
        out += MemberBlock(s, t, s.fields[owner].tag, true) + kTextEnd;
        // The member's other arguments are in that block already.
        while (i + 1 < s.fields.size() && !isMember(i + 1))
            ++i;
    }
    return out;
}

QString SelectionText::GetSQL(const BrowserSelection& s)
{
    if (s.objects.isEmpty() || s.kindWord.isEmpty())
        return QString();
    QString out;
    if (s.dragMode == 1) {
        for (const BrowserSelection::Object& o : s.objects) {
            if (!o.selected)
                continue;
            RecentLists::AddRecentObjectEntry(m_recentFile, o.name, s.kindWord);
            out += ObjectText(s, Resolve(s, o));
        }
    } else if (s.dragMode == 2 && s.current >= 0 && s.current < s.objects.size()) {
        const BrowserSelection::Object& o = s.objects[s.current];
        RecentLists::AddRecentObjectEntry(m_recentFile, o.name, s.kindWord);
        out += FieldTexts(s, Resolve(s, o));
    }
    return out;
}

QString SelectionText::SelectedObjects(const BrowserSelection& s, const QString& typeWord)
{
    QStringList names;
    for (const BrowserSelection::Object& o : s.objects)
        if (o.selected) {
            RecentLists::AddRecentObjectEntry(m_recentFile, o.name, typeWord);
            names << o.name;
        }
    return names.join(QLatin1Char('\t'));
}
