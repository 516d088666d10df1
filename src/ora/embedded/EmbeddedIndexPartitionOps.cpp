#include "ora/embedded/EmbeddedIndexPartitionOps.h"

#include "ora/core/OraError.h"
#include "ora/core/SqlQuote.h"
#include "ora/embedded/EmbeddedIndexDdl.h"
#include "ora/embedded/EmbeddedLexer.h"
#include "ora/embedded/EmbeddedPartitionCatalog.h"
#include "ora/embedded/EmbeddedPartitionDdl.h"
#include "ora/embedded/EmbeddedPartitionNames.h"
#include "ora/embedded/EmbeddedPhysicalClause.h"
#include "ora/embedded/EmbeddedSegments.h"
#include "ora/embedded/EmbeddedSql.h"
#include "ora/embedded/EmbeddedTableKeys.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

#include <sqlite3.h>

using namespace EmbeddedPartitionNames;

void EmbeddedIndexPartitionOps::CheckBitmap(const EmbeddedPartitions::Session& s, const QVector<Token>& t)
{
    int at = 1;
    while (at < t.size() && !IsWord(t, at, "ON"))
        ++at;
    ++at;
    if (at >= t.size() || !EmbeddedLexer::IsName(t[at]))
        return;
    const auto [owner, name] = Ddl::ReadName(t, at, s.currentSchema, 903, "invalid table name");
    if (s.database(owner).isEmpty())
        return;
    int depth = 0;
    for (int i = at; i < t.size(); ++i) {
        depth += EmbeddedLexer::Nesting(t[i].text);
        if (depth == 0 && IsWord(t, i, "LOCAL"))
            return;
    }
    const TableRef table = Catalog::FindTable(s, owner, name);
    if (Catalog::FindObject(s.db, owner, table.key.toUpper(), QStringLiteral("TABLE")))
        Ddl::Refuse(25122, QStringLiteral("Only LOCAL bitmap indexes are permitted on partitioned tables"));
}

bool EmbeddedIndexPartitionOps::CreateIndex(const EmbeddedPartitions::Session& s, const QString& sql, const QVector<Token>& t)
{
    // CREATE [UNIQUE|BITMAP] INDEX name ON table (...) ... LOCAL [(...)] | GLOBAL PARTITION BY ...
    int close = -1;
    for (int i = 0; i < t.size(); ++i)
        if (IsPunct(t, i, "(")) {
            close = EmbeddedLexer::Closing(t, i);
            break;
        }
    if (close < 0 || close >= t.size())
        return false;
    const int end = Ddl::StatementEnd(t);
    int from = -1;
    bool local = false;
    for (int i = close + 1; i <= end; ++i) {
        if (IsWord(t, i, "LOCAL")) {
            from = i;
            local = true;
            break;
        }
        if (IsWord(t, i, "GLOBAL") && IsWord(t, i + 1, "PARTITION")) {
            from = i;
            break;
        }
        if (IsPunct(t, i, "("))
            i = EmbeddedLexer::Closing(t, i);
    }
    if (from < 0)
        return false;
    int clauseEnd = from;
    if (local) {
        clauseEnd = IsPunct(t, from + 1, "(") ? EmbeddedLexer::Closing(t, from + 1) : from;
    } else {
        const int open = [&] {
            int i = from + 3;
            if (IsPunct(t, i + 1, "("))
                i = EmbeddedLexer::Closing(t, i + 1) + 1;
            return i;
        }();
        clauseEnd = IsPunct(t, open, "(") ? EmbeddedLexer::Closing(t, open) : open - 1;
    }
    if (clauseEnd >= t.size())
        Ddl::Refuse(907, QStringLiteral("missing right parenthesis"));
    // the index itself without the clause, as a plain index
    QString plain = sql;
    const int a = t[from].pos;
    const int b = clauseEnd + 1 < t.size() ? t[clauseEnd + 1].pos : int(sql.size());
    for (int i = a; i < b; ++i)
        if (!plain[i].isSpace())
            plain[i] = u' ';
    int at = 1;
    while (!IsWord(t, at, "INDEX"))
        ++at;
    ++at;
    const auto [owner, name] = Ddl::ReadName(t, at, s.currentSchema, 953, "missing or invalid index name");
    ++at; // ON
    const auto [tableOwner, tableName] = Ddl::ReadName(t, at, s.currentSchema, 903, "invalid table name");
    const TableRef table = Catalog::FindTable(s, tableOwner, tableName);
    const std::optional<Object> tableObject = Catalog::FindObject(s.db, tableOwner, table.key.toUpper(), QStringLiteral("TABLE"));
    if (local && !tableObject)
        Ddl::Refuse(14016, QStringLiteral("underlying table of a LOCAL partitioned index must be partitioned"));
    Scheme scheme;
    if (!local) {
        scheme = Ddl::ReadScheme(sql, t, from + 1, clauseEnd, s.dba, true);
        if (scheme.method == QLatin1String("HASH"))
            Ddl::Unsupported(QStringLiteral("a hash-partitioned global index"));
        const QStringList last = scheme.parts.isEmpty() ? QStringList() : scheme.parts.last().values;
        if (last.isEmpty() || std::any_of(last.begin(), last.end(), [](const QString& v) { return v.trimmed().toUpper() != Ddl::kMax; }))
            Ddl::Refuse(14021, QStringLiteral("MAXVALUE must be specified for all columns"));
    }
    QVector<Piece> named;
    if (local && IsPunct(t, from + 1, "(")) {
        const int c = EmbeddedLexer::Closing(t, from + 1);
        for (const auto& [x, y] : Ddl::Items(t, from + 2, c - 1))
            named << Ddl::ReadPiece(sql, t, x, y, "PARTITION", QString(), s.dba);
        if (named.size() != Catalog::Parts(s.db, *tableObject).size())
            Ddl::Refuse(14024, QStringLiteral("number of partitions of LOCAL index must equal that of the underlying table"));
    }
    Catalog::AsOne(s.db, [&] {
        EmbeddedIndexDdl::Session is{s.db, s.user, s.currentSchema, s.dba, s.database, s.translate};
        if (!EmbeddedIndexDdl::Run(is, plain))
            Ddl::Refuse(900, QStringLiteral("invalid SQL statement"));
        const std::optional<IndexRef> made = Catalog::FindIndex(s, owner, name);
        if (!made)
            Ddl::Unsupported(QStringLiteral("this partitioned index"));
        Object o;
        o.owner = owner;
        o.name = name;
        o.type = QStringLiteral("INDEX");
        o.table = table.key.toUpper();
        o.locality = local ? QStringLiteral("LOCAL") : QStringLiteral("GLOBAL");
        if (local) {
            o.method = tableObject->method;
            o.subMethod = tableObject->subMethod;
            o.keys = tableObject->keys;
            o.subKeys = tableObject->subKeys;
            Catalog::SaveObject(s.db, o);
            const QVector<Part> parts = Catalog::Parts(s.db, *tableObject);
            for (int k = 0; k < parts.size(); ++k) {
                const QString partName = named.isEmpty() || named[k].name.isEmpty() ? parts[k].name : named[k].name;
                Attributes pa = named.isEmpty() ? Attributes{} : named[k].attributes;
                if (!pa.tablespace)
                    pa.tablespace = Catalog::AttributesOf(s.db, *tableObject, parts[k].name, false).tablespace;
                Catalog::Record(s.db, o, partName, QString(), parts[k].position, parts[k].highValue, parts[k].bound, pa);
                for (const Part& sp : Catalog::Parts(s.db, *tableObject, parts[k].name, true))
                    Catalog::Record(s.db, o, partName, sp.name, sp.position, sp.highValue, sp.bound, {}, pa);
            }
            return;
        }
        o.method = scheme.method;
        o.keys = Catalog::Keys(scheme.keys, table, t);
        if (o.keys != made->columns.mid(0, o.keys.size()))
            Ddl::Refuse(14038, QStringLiteral("GLOBAL partitioned index must be prefixed"));
        Catalog::SaveObject(s.db, o);
        Catalog::RecordLevel(s, o, o.method, int(o.keys.size()), scheme.parts, QString(), {}, {});
    });
    return true;
}

// ALTER INDEX name <partition clause>
bool EmbeddedIndexPartitionOps::AlterIndex(const EmbeddedPartitions::Session& s, const QVector<Token>& t, const QString& sql)
{
    int at = 2;
    const auto [owner, name] = Ddl::ReadName(t, at, s.currentSchema, 953, "missing or invalid index name");
    int end = Ddl::StatementEnd(t);
    const bool partClause = (IsWord(t, at + 1, "PARTITION") || IsWord(t, at + 1, "SUBPARTITION"))
                            && (IsWord(t, at, "RENAME") || IsWord(t, at, "REBUILD") || IsWord(t, at, "MODIFY")
                                || IsWord(t, at, "SPLIT") || IsWord(t, at, "DROP"));
    const std::optional<Object> found = Catalog::FindObject(s.db, owner, name, QStringLiteral("INDEX"));
    if (!partClause) {
        if (found && IsWord(t, at, "REBUILD"))
            Ddl::Refuse(14086, QStringLiteral("a partitioned index may not be rebuilt as a whole"));
        if (IsWord(t, at, "REBUILD"))
            EmbeddedSql::Run(s.db, QStringLiteral("DELETE FROM tvkcat.index_status WHERE owner = ?1 AND index_name = ?2"), {owner, name});
        return false;
    }
    const std::optional<IndexRef> index = Catalog::FindIndex(s, owner, name);
    if (!index)
        Ddl::Refuse(1418, QStringLiteral("specified index does not exist"));
    if (!found)
        Ddl::Refuse(14501, QStringLiteral("object is not partitioned"));
    const Object& o = *found;
    const QString verb = t[at].text;
    const bool sub = IsWord(t, at + 1, "SUBPARTITION");
    if (at + 2 > end || !EmbeddedLexer::IsName(t[at + 2]))
        sub ? Ddl::Refuse(14157, QStringLiteral("invalid subpartition name"), t, at + 2) : Ddl::Refuse(14006, QStringLiteral("invalid partition name"), t, at + 2);
    const QString part = t[at + 2].text;
    Catalog::AsOne(s.db, [&] {
        const Located l = Catalog::Locate(s.db, o, part, sub);
        if (verb == QLatin1String("RENAME")) {
            if (!IsWord(t, at + 3, "TO") || at + 4 > end)
                Ddl::Refuse(23, QStringLiteral("missing TO keyword"), t, at + 3);
            Catalog::RenamePiece(s.db, o, part, t[at + 4].text, sub);
        } else if (verb == QLatin1String("REBUILD")) {
            // a composite index is rebuilt one subpartition at a time
            if (!sub && !o.subMethod.isEmpty())
                Ddl::Refuse(14287, QStringLiteral("cannot REBUILD a partition of a Composite Range partitioned index"));
            const Attributes a = Ddl::ReadAttributes(t, at + 3, end, s.dba);
            Catalog::Alter(s.db, o, part, sub, a);
            Catalog::SetStatus(s.db, o, QStringLiteral("USABLE"), part);
        } else if (verb == QLatin1String("MODIFY")) {
            if (IsWord(t, at + 3, "UNUSABLE") && at + 3 == end) {
                Catalog::SetStatus(s.db, o, QStringLiteral("UNUSABLE"), part);
                if (!sub)
                    for (const Part& sp : Catalog::Parts(s.db, o, part, true))
                        Catalog::SetStatus(s.db, o, QStringLiteral("UNUSABLE"), sp.name);
                return;
            }
            const Attributes a = Ddl::ReadAttributes(t, at + 3, end, s.dba);
            if (a.tablespace || a.pctFree || a.initial || a.minExtents)
                sub ? Ddl::Refuse(14189, QStringLiteral("this physical attribute may not be specified for an index subpartition"))
                    : Ddl::Refuse(14050, QStringLiteral("invalid ALTER INDEX MODIFY PARTITION option"));
            Catalog::Alter(s.db, o, part, sub, a);
        } else if (o.locality == QLatin1String("LOCAL")) {
            Ddl::Refuse(14076, QStringLiteral("submitted alter index partition/subpartition operation is not valid for local partitioned index"));
        } else if (verb == QLatin1String("DROP")) {
            if (at + 3 <= end)
                Ddl::Refuse(14048, QStringLiteral("a partition maintenance operation may not be combined with other operations"), t, at + 3);
            const QVector<Part> parts = Catalog::Parts(s.db, o);
            if (parts.last().name == part)
                Ddl::Refuse(14078, QStringLiteral("you may not drop the highest partition of a GLOBAL index"));
            const qint64 entries = Catalog::Count(s, Catalog::FindTable(s, owner, index->table), Catalog::InPiece(s.db, o, part, false));
            Catalog::Forget(s.db, o, part, false);
            Catalog::Renumber(s.db, o, QString());
            // the dropped partition's entries now belong to the next one, which needs a rebuild
            if (entries > 0)
                for (const Part& p : Catalog::Parts(s.db, o))
                    if (p.position == l.part.position)
                        Catalog::SetStatus(s.db, o, QStringLiteral("UNUSABLE"), p.name);
        } else {
            // SPLIT PARTITION p AT (v) INTO (PARTITION a ..., PARTITION b ...)
            int i = at + 3;
            if (!IsWord(t, i, "AT"))
                Ddl::Refuse(14311, QStringLiteral("Expecting VALUES LESS THAN or AT clause"), t, i);
            const QStringList values = Ddl::ReadValues(sql, t, i + 1, i);
            if (!IsWord(t, i, "INTO") || !IsPunct(t, i + 1, "("))
                Ddl::Refuse(14, QStringLiteral("missing INTO keyword"), t, i);
            const int close = EmbeddedLexer::Closing(t, i + 1);
            QVector<Piece> into;
            for (const auto& [x, y] : Ddl::Items(t, i + 2, close - 1))
                into << Ddl::ReadPiece(sql, t, x, y, "PARTITION", QString(), s.dba);
            if (close + 1 <= end)
                Ddl::Refuse(14048, QStringLiteral("a partition maintenance operation may not be combined with other operations"), t, close + 1);
            if (into.size() != 2)
                Ddl::Refuse(14006, QStringLiteral("invalid partition name"));
            for (Piece& p : into)
                if (p.name.isEmpty())
                    p.name = Catalog::SysName(s.db, "SYS_P");
            const QVector<Part> parts = Catalog::Parts(s.db, o);
            for (const Part& p : parts)
                for (const Piece& n : into)
                    if (p.name == n.name && p.name != part)
                        Ddl::Refuse(14013, QStringLiteral("duplicate partition name"));
            if (into[0].name == into[1].name)
                Ddl::Refuse(14013, QStringLiteral("duplicate partition name"));
            const QStringList bound = Catalog::EngineBound(s, values);
            const int index = l.part.position - 1;
            if (bound.size() != o.keys.size() || !Catalog::Below(s.db, bound, l.part.bound)
                || (index > 0 && !Catalog::Below(s.db, parts[index - 1].bound, bound)))
                Ddl::Refuse(14080, QStringLiteral("partition cannot be split along the specified high bound"));
            const Attributes kept = Catalog::AttributesOf(s.db, o, part, false);
            const QString status = l.part.status;
            Catalog::Forget(s.db, o, part, false);
            Catalog::Shift(s.db, o, l.part.position, 1);
            Catalog::Record(s.db, o, into[0].name, QString(), l.part.position, values.join(QStringLiteral(", ")), bound, into[0].attributes, kept);
            Catalog::Record(s.db, o, into[1].name, QString(), l.part.position + 1, l.part.highValue, l.part.bound, into[1].attributes, kept);
            Catalog::SetStatus(s.db, o, status, into[0].name);
            Catalog::SetStatus(s.db, o, status, into[1].name);
        }
    });
    return true;
}
