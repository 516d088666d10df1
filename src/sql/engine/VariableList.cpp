#include "sql/engine/VariableList.h"

#include "common/SqlScan.h"
#include "common/TextTrim.h"

namespace {
bool EndsBindName(QChar c)
{
    static const QString stops = QStringLiteral("+-*/.~!@#$%^&()?,\\=;<>|{}[]'`\"");
    return c == QLatin1Char('\n') || c == QLatin1Char('\t') || c == QLatin1Char(' ') || stops.contains(c);
}

bool IsSubstitutionChar(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_';
}

// Calls found(name) for each variable of the text.
template <typename F> void Scan(const QString& sql, bool isScript, F found)
{
    const int n = int(sql.size());
    if (!isScript) {
        int pos = InStrOutsideComments(1, sql, QStringLiteral(":"));
        while (pos > 0) {
            int i = pos; // 0-based index after the colon
            while (i < n && !EndsBindName(sql.at(i)))
                ++i;
            const QString name = TrimAll(QStringView(sql).mid(pos, i - pos)).toUpper();
            if (!name.isEmpty())
                found(name);
            pos = InStrOutsideComments(pos + 1, sql, QStringLiteral(":"));
        }
        return;
    }
    int i = 0;
    while (i < n) {
        if (sql.at(i) != QLatin1Char('&')) {
            ++i;
            continue;
        }
        int j = i + 1;
        if (j < n && sql.at(j) == QLatin1Char('&'))
            ++j;
        int k = j;
        while (k < n && IsSubstitutionChar(sql.at(k)))
            ++k;
        if (k > j)
            found(QLatin1Char('&') + sql.mid(j, k - j));
        i = k > j ? k : j;
    }
}
} // namespace

VariableList& VariableList::Shared()
{
    static VariableList list;
    return list;
}

int VariableList::Find(const QString& name) const
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).name == name)
            return i;
    return -1;
}

void VariableList::Name(const QString& name)
{
    const int i = Find(name);
    if (i >= 0) {
        m_rows[i].named = true;
        return;
    }
    Row r;
    r.name = name;
    r.type = name.startsWith(QLatin1Char('&')) ? QStringLiteral("Substitution") : QStringLiteral("String");
    r.named = true;
    m_rows.append(r);
}

bool VariableList::AddVariables(QString& sql, bool isScript)
{
    if (sql.isEmpty() || (!sql.contains(QLatin1Char(':')) && !sql.contains(QLatin1Char('&'))))
        return false;
    sql += QLatin1Char(' ');
    for (Row& r : m_rows)
        r.named = false;
    bool any = false;
    Scan(sql, isScript, [&](const QString& name) {
        Name(name);
        any = true;
    });
    return any;
}

void VariableList::ClearVariables()
{
    for (Row& r : m_rows)
        r.assigned = false;
}

bool VariableList::isAllAssigned() const
{
    for (const Row& r : m_rows)
        if (r.named && !r.name.isEmpty() && !r.assigned)
            return false;
    return true;
}

void VariableList::AddAVar(const QString& name, const QString& value)
{
    const int i = Find(name);
    if (i >= 0) {
        m_rows[i].named = true;
        return;
    }
    Row r;
    r.name = name;
    r.value = value;
    r.type = name.startsWith(QLatin1Char('&')) ? QStringLiteral("Substitution") : QStringLiteral("String");
    m_rows.append(r);
}

void VariableList::DefineAVar(const QString& name, const QString& value)
{
    const int i = Find(name);
    if (i < 0) {
        AddAVar(name, value);
        return;
    }
    m_rows[i].named = true;
    m_rows[i].value = value;
}

void VariableList::DelAVar(const QString& name)
{
    const int i = Find(name);
    if (i >= 0)
        m_rows.remove(i);
}

QStringList VariableList::BindNames(const QString& sql)
{
    QStringList out;
    Scan(sql + QLatin1Char(' '), false, [&](const QString& n) {
        if (!out.contains(n))
            out << n;
    });
    return out;
}

QStringList VariableList::SubstitutionNames(const QString& sql)
{
    QStringList out;
    Scan(sql, true, [&](const QString& n) {
        if (!out.contains(n))
            out << n;
    });
    return out;
}
