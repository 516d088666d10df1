#include "ora/embedded/EmbeddedViewConstraints.h"

#include "ora/embedded/EmbeddedFunctionValues.h"
#include "ora/embedded/EmbeddedLexer.h"
#include "ora/embedded/EmbeddedObjectTimes.h"

#include <sqlite3.h>

namespace {
void OptionFunction(sqlite3_context* c, int, sqlite3_value** a)
{
    const EmbeddedViewConstraints::Option o = EmbeddedViewConstraints::Read(EmbeddedFunctionValues::Text(a[0]));
    const QString& part = sqlite3_value_int(a[1]) == 0 ? o.type : o.name;
    if (part.isEmpty())
        sqlite3_result_null(c);
    else
        EmbeddedFunctionValues::ResultText(c, part);
}
} // namespace

EmbeddedViewConstraints::Option EmbeddedViewConstraints::Read(const QString& queryText)
{
    using L = EmbeddedLexer;
    const QVector<L::Token> t = L::Tokens(queryText);
    int last = int(t.size()) - 1;
    while (last >= 0 && L::IsPunctAt(t, last, ";"))
        --last;
    // The clause closes the query, outside any parentheses.
    int depth = 0;
    for (int i = 0; i <= last; ++i) {
        depth += L::Nesting(t[i].text);
        if (depth != 0 || !L::IsWordAt(t, i, "WITH"))
            continue;
        Option o;
        if (L::IsWordAt(t, i + 1, "READ") && L::IsWordAt(t, i + 2, "ONLY"))
            o.type = QStringLiteral("O");
        else if (L::IsWordAt(t, i + 1, "CHECK") && L::IsWordAt(t, i + 2, "OPTION"))
            o.type = QStringLiteral("V");
        else
            continue;
        int end = i + 2;
        if (L::IsWordAt(t, end + 1, "CONSTRAINT") && end + 2 <= last && L::IsName(t[end + 2])) {
            o.name = t[end + 2].text;
            end += 2;
        }
        if (end == last)
            return o;
    }
    return {};
}

void EmbeddedViewConstraints::Register(sqlite3* db)
{
    EmbeddedFunctionValues::Add(db, "tvk_view_option", 2, OptionFunction);
}

QString EmbeddedViewConstraints::Rows()
{
    // An unnamed one takes a SYS_C number from the view's own place in its schema's catalogue,
    // which no table's constraint takes.
    const QString name = QStringLiteral(
        "coalesce(tvk_text(tvk_view_option(v.text, 1)), 'SYS_C' || substr('0000000' || (m.rowid * 1000 + 1), -7))");
    return QStringLiteral(
        "SELECT v.owner, %1, tvk_view_option(v.text, 0), tvk_name(m.name), NULL, NULL, NULL, NULL, NULL, 'ENABLED', 'NOT DEFERRABLE',"
        " 'IMMEDIATE', 'NOT VALIDATED', CASE WHEN tvk_view_option(v.text, 1) IS NULL THEN 'GENERATED NAME' ELSE 'USER NAME' END,"
        " NULL, NULL, %2, NULL, NULL FROM tvkcat.view_texts v JOIN %D.sqlite_master m ON m.type = 'view' AND upper(m.name) = upper(v.name)"
        " WHERE v.owner = '%S' AND tvk_view_option(v.text, 0) IS NOT NULL")
        .arg(name, EmbeddedObjectTimes::Column(QStringLiteral("created"), QStringLiteral("'%S'"), QStringLiteral("upper(m.name)"),
                                               QStringLiteral("'VIEW'")));
}
