#include "ora/embedded/EmbeddedTablePartitionOps.h"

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

namespace {

// --- ALTER TABLE ---------------------------------------------------------------------------

struct AlterTable {
    const EmbeddedPartitions::Session& s;
    const QString& sql;
    const QVector<Token>& t;
    Object o;
    TableRef ref;
    QString owner;
    int at = 0, end = 0;
    bool update = false;

    QString NameAt(int i, bool sub) const
    {
        if (i > end || !EmbeddedLexer::IsName(t[i]))
            sub ? Ddl::Refuse(14157, QStringLiteral("invalid subpartition name"), t, i) : Ddl::Refuse(14006, QStringLiteral("invalid partition name"), t, i);
        return t[i].text;
    }

    void After()
    {
        Catalog::Guard(s, o, ref);
    }

    void Rowsgone(qint64 rows)
    {
        if (rows > 0 && !update)
            Catalog::GlobalIndexesUnusable(s, owner, ref, o.name);
    }

    void Add()
    {
        // ADD PARTITION [name] [bound] [attributes]
        Piece p = Ddl::ReadPiece(sql, t, at, end, "PARTITION", o.method, s.dba);
        Ddl::ReadSubs(sql, t, p, o.subMethod, s.dba);
        const QVector<Part> parts = Catalog::Parts(s.db, o);
        if (o.method == QLatin1String("RANGE")) {
            const QStringList bound = Catalog::EngineBound(s, p.values);
            if (p.values.size() != o.keys.size())
                Ddl::Refuse(p.values.size() > o.keys.size() ? 14017 : 14018,
                       p.values.size() > o.keys.size() ? QStringLiteral("partition bound list contains too many elements")
                                                       : QStringLiteral("partition bound list contains too few elements"));
            if (!parts.isEmpty() && !Catalog::Below(s.db, parts.last().bound, bound))
                Ddl::Refuse(14074, QStringLiteral("partition bound must collate higher than that of the last partition"));
        } else if (o.method == QLatin1String("LIST")) {
            for (const Part& q : parts)
                if (q.bound.contains(Ddl::kDefault))
                    Ddl::Refuse(14323, QStringLiteral("cannot add partition when DEFAULT partition exists"));
        }
        // adding a hash partition splits exactly one older one: the first of the
        // last doubling's half, the one whose rows the new bucket takes over
        QString source;
        qint64 moved = 0;
        if (o.method == QLatin1String("HASH") && !parts.isEmpty()) {
            const int count = int(parts.size()) + 1;
            int half = 1;
            while (half * 2 < count)
                half *= 2;
            source = parts[count - half - 1].name;
            moved = Catalog::Count(s, ref, Catalog::InPiece(s.db, o, source, false));
        }
        QVector<Piece> one{p};
        const int position = int(parts.size()) + 1;
        const QString name = p.name.isEmpty() ? Catalog::SysName(s.db, "SYS_P") : p.name;
        one[0].name = name;
        if (o.method == QLatin1String("RANGE") || o.method == QLatin1String("LIST")) {
            for (const Part& q : parts)
                for (const QString& v : Catalog::EngineBound(s, p.values))
                    if (o.method == QLatin1String("LIST") && q.bound.contains(v))
                        Ddl::Refuse(14312, QStringLiteral("Value %1 already exists in partition %2").arg(v, q.name));
        }
        const bool taken = std::any_of(parts.begin(), parts.end(), [&](const Part& q) { return q.name == name; });
        if (taken)
            Ddl::Refuse(14013, QStringLiteral("duplicate partition name"));
        Catalog::Record(s.db, o, name, QString(), position, p.highValue, o.method == QLatin1String("HASH") ? QStringList() : Catalog::EngineBound(s, p.values),
               p.attributes);
        Catalog::RecordSubpartitions(s, o, p, name, 1, p.attributes);
        for (const Object& i : Catalog::LocalIndexes(s.db, owner, o.name))
            Catalog::LocalAdded(s.db, o, i, name, QStringLiteral("USABLE"));
        if (moved > 0) {
            for (const Object& i : Catalog::LocalIndexes(s.db, owner, o.name)) {
                Catalog::SetStatus(s.db, i, QStringLiteral("UNUSABLE"), Catalog::Mapped(s.db, o, i, source, false));
                Catalog::SetStatus(s.db, i, QStringLiteral("UNUSABLE"), name);
            }
            if (!update)
                Catalog::GlobalIndexesUnusable(s, owner, ref, o.name);
        }
    }

    void Drop(bool sub)
    {
        const QString name = NameAt(at + 1, sub);
        if (at + 2 <= end)
            Ddl::Refuse(14048, QStringLiteral("a partition maintenance operation may not be combined with other operations"), t, at + 2);
        const Located l = Catalog::Locate(s.db, o, name, sub);
        if (o.method == QLatin1String("HASH") && !sub)
            Ddl::Refuse(14255, QStringLiteral("table is not partitioned by Range, List, Composite Range or Composite List method"));
        if (!sub && Catalog::Parts(s.db, o).size() == 1)
            Ddl::Refuse(14083, QStringLiteral("cannot drop the only partition of a partitioned table"));
        if (sub && Catalog::Parts(s.db, o, l.partition, true).size() == 1)
            Ddl::Refuse(14629, QStringLiteral("cannot drop the only subpartition of a partition"));
        if (sub && o.subMethod == QLatin1String("HASH"))
            Ddl::Refuse(14255, QStringLiteral("table is not partitioned by Range, List, Composite Range or Composite List method"));
        QVector<QPair<Object, QString>> local;
        for (const Object& i : Catalog::LocalIndexes(s.db, owner, o.name))
            local.append({i, Catalog::Mapped(s.db, o, i, name, sub)});
        const QString indexParent = sub && !local.isEmpty() ? Catalog::Locate(s.db, local[0].first, local[0].second, true).partition : QString();
        const qint64 rows = Catalog::Delete(s, ref, Catalog::InPiece(s.db, o, name, sub));
        Catalog::Forget(s.db, o, name, sub);
        Catalog::Renumber(s.db, o, sub ? l.partition : QString());
        for (const auto& [i, mapped] : local) {
            const QString parent = sub ? Catalog::Locate(s.db, i, mapped, true).partition : QString();
            Catalog::Forget(s.db, i, mapped, sub);
            Catalog::Renumber(s.db, i, parent);
        }
        Q_UNUSED(indexParent);
        Rowsgone(rows);
    }

    void Truncate(bool sub)
    {
        const QString name = NameAt(at + 1, sub);
        int last = at + 2;
        if (IsWord(t, last, "DROP") || IsWord(t, last, "REUSE"))
            last += IsWord(t, last + 1, "ALL") ? 3 : 2;
        if (last <= end)
            Ddl::Refuse(14048, QStringLiteral("a partition maintenance operation may not be combined with other operations"), t, last);
        Catalog::Locate(s.db, o, name, sub);
        Rowsgone(Catalog::Delete(s, ref, Catalog::InPiece(s.db, o, name, sub)));
    }

    // INTO (PARTITION a [attributes], PARTITION b [attributes])
    QVector<Piece> Into(int& i, const char* word)
    {
        if (!IsWord(t, i, "INTO"))
            Ddl::Refuse(14, QStringLiteral("missing INTO keyword"), t, i);
        if (!IsPunct(t, i + 1, "("))
            Ddl::Refuse(906, QStringLiteral("missing left parenthesis"), t, i + 1);
        const int close = EmbeddedLexer::Closing(t, i + 1);
        QVector<Piece> out;
        for (const auto& [a, b] : Ddl::Items(t, i + 2, close - 1))
            out << Ddl::ReadPiece(sql, t, a, b, word, QString(), s.dba);
        i = close + 1;
        return out;
    }

    void Split(bool sub)
    {
        const QString name = NameAt(at + 1, sub);
        const QString method = sub ? o.subMethod : o.method;
        if (method == QLatin1String("HASH"))
            Ddl::Refuse(14255, QStringLiteral("table is not partitioned by Range, List, Composite Range or Composite List method"));
        const Located l = Catalog::Locate(s.db, o, name, sub);
        int i = at + 2;
        QStringList values;
        if (method == QLatin1String("RANGE")) {
            if (!IsWord(t, i, "AT"))
                Ddl::Refuse(14311, QStringLiteral("Expecting VALUES LESS THAN or AT clause"), t, i);
            values = Ddl::ReadValues(sql, t, i + 1, i);
        } else {
            if (!IsWord(t, i, "VALUES"))
                Ddl::Refuse(14310, QStringLiteral("VALUES LESS THAN or AT clause cannot be used with List partitioned tables"), t, i);
            values = Ddl::ReadValues(sql, t, i + 1, i);
        }
        QVector<Piece> into = Into(i, sub ? "SUBPARTITION" : "PARTITION");
        if (i <= end)
            Ddl::Refuse(14048, QStringLiteral("a partition maintenance operation may not be combined with other operations"), t, i);
        if (into.size() != 2)
            Ddl::Refuse(14006, QStringLiteral("invalid partition name"));
        for (Piece& p : into)
            if (p.name.isEmpty())
                p.name = Catalog::SysName(s.db, sub ? "SYS_SUBP" : "SYS_P");
        if (into[0].name == into[1].name)
            Ddl::Refuse(14013, QStringLiteral("duplicate partition name"));
        const QStringList bound = Catalog::EngineBound(s, values);
        const QVector<Part> siblings = sub ? Catalog::Parts(s.db, o, l.partition, true) : Catalog::Parts(s.db, o);
        QStringList firstBound, secondBound = l.part.bound;
        if (method == QLatin1String("RANGE")) {
            if (bound.size() != o.keys.size())
                Ddl::Refuse(14080, QStringLiteral("partition cannot be split along the specified high bound"));
            // the bound must lie above the partition's lower bound and below its own
            const int index = int(std::find_if(siblings.begin(), siblings.end(), [&](const Part& p) { return p.name == name; }) - siblings.begin());
            if (!Catalog::Below(s.db, bound, l.part.bound) || (index > 0 && !Catalog::Below(s.db, siblings[index - 1].bound, bound)))
                Ddl::Refuse(14080, QStringLiteral("partition cannot be split along the specified high bound"));
            firstBound = bound;
        } else {
            for (const QString& v : bound)
                if (!l.part.bound.contains(v) && !l.part.bound.contains(Ddl::kDefault))
                    Ddl::Refuse(14314, QStringLiteral("resulting List partition(s) must contain atleast 1 value"));
            if (l.part.bound.contains(Ddl::kDefault)) {
                firstBound = bound;
                secondBound = QStringList{Ddl::kDefault};
            } else {
                firstBound = bound;
                secondBound.clear();
                for (const QString& v : l.part.bound)
                    if (!bound.contains(v))
                        secondBound << v;
                if (secondBound.isEmpty())
                    Ddl::Refuse(14314, QStringLiteral("resulting List partition(s) must contain atleast 1 value"));
            }
        }
        for (const Part& p : siblings)
            for (const Piece& n : into)
                if (p.name == n.name && p.name != name)
                    Ddl::Refuse(14013, QStringLiteral("duplicate partition name"));
        const qint64 rows = Catalog::Count(s, ref, Catalog::InPiece(s.db, o, name, sub));
        const Attributes kept = Catalog::AttributesOf(s.db, o, name, sub);
        const QString firstHigh = values.join(QStringLiteral(", "));
        QString secondHigh = l.part.highValue;
        if (method == QLatin1String("LIST") && !l.part.bound.contains(Ddl::kDefault)) {
            QStringList written = l.part.highValue.split(QLatin1Char(','));
            QStringList left;
            for (int k = 0; k < written.size(); ++k)
                if (!bound.contains(Catalog::EngineLiteral(s, written[k])))
                    left << written[k].trimmed();
            secondHigh = left.join(QStringLiteral(", "));
        }
        QVector<QPair<Object, QString>> local;
        for (const Object& i : Catalog::LocalIndexes(s.db, owner, o.name))
            local.append({i, Catalog::Mapped(s.db, o, i, name, sub)});
        // the split partition's place: the first new one before it
        Catalog::Forget(s.db, o, name, sub);
        if (!sub)
            Catalog::Shift(s.db, o, l.part.position, 1);
        else
            EmbeddedSql::Run(s.db, QStringLiteral("UPDATE tvkcat.partitions SET position = position + 1 WHERE owner = ?1 AND object_name = ?2"
                                                  " AND type = ?3 AND partition_name = ?4 AND subpartition_name <> '' AND position >= CAST(?5 AS INTEGER)"),
                             {o.owner, o.name, o.type, l.partition, QString::number(l.part.position)});
        const QString parent = sub ? l.partition : QString();
        Catalog::Record(s.db, o, sub ? parent : into[0].name, sub ? into[0].name : QString(), l.part.position, firstHigh, firstBound, into[0].attributes, kept);
        Catalog::Record(s.db, o, sub ? parent : into[1].name, sub ? into[1].name : QString(), l.part.position + 1, secondHigh, secondBound,
               into[1].attributes, kept);
        if (!sub) {
            for (const Piece& n : into) {
                Catalog::RecordSubpartitions(s, o, n, n.name, 1, n.attributes);
            }
        }
        for (auto& [i, mapped] : local) {
            if (sub) {
                const Located il = Catalog::Locate(s.db, i, mapped, true);
                Catalog::Forget(s.db, i, mapped, true);
                EmbeddedSql::Run(s.db, QStringLiteral("UPDATE tvkcat.partitions SET position = position + 1 WHERE owner = ?1 AND object_name = ?2"
                                                      " AND type = ?3 AND partition_name = ?4 AND subpartition_name <> '' AND position >= CAST(?5 AS INTEGER)"),
                                 {i.owner, i.name, i.type, il.partition, QString::number(l.part.position)});
                for (int k = 0; k < 2; ++k) {
                    Catalog::Record(s.db, i, il.partition, into[k].name, l.part.position + k, k ? secondHigh : firstHigh, k ? secondBound : firstBound, {});
                    if (rows > 0)
                        Catalog::SetStatus(s.db, i, QStringLiteral("UNUSABLE"), into[k].name);
                }
                continue;
            }
            Catalog::Forget(s.db, i, mapped, false);
            Catalog::Shift(s.db, i, l.part.position, 1);
            for (const Piece& n : into)
                Catalog::LocalAdded(s.db, o, i, n.name, rows > 0 ? QStringLiteral("UNUSABLE") : QStringLiteral("USABLE"));
            Catalog::SyncLocalPositions(s.db, o, i);
        }
        if (rows > 0 && !update)
            Catalog::GlobalIndexesUnusable(s, owner, ref, o.name);
    }

    void Merge(bool sub)
    {
        int i = at + 1;
        const QString a = NameAt(i, sub);
        if (!IsPunct(t, i + 1, ","))
            Ddl::Refuse(917, QStringLiteral("missing comma"), t, i + 1);
        const QString b = NameAt(i + 2, sub);
        i += 3;
        if (!IsWord(t, i, "INTO"))
            Ddl::Refuse(14, QStringLiteral("missing INTO keyword"), t, i);
        ++i;
        QVector<std::tuple<Object, QString, QString>> local;
        const int close = end;
        Piece into = Ddl::ReadPiece(sql, t, i, close, sub ? "SUBPARTITION" : "PARTITION", QString(), s.dba);
        const QString method = sub ? o.subMethod : o.method;
        if (method == QLatin1String("HASH"))
            Ddl::Refuse(14255, QStringLiteral("table is not partitioned by Range, List, Composite Range or Composite List method"));
        const Located la = Catalog::Locate(s.db, o, a, sub), lb = Catalog::Locate(s.db, o, b, sub);
        if (a == b)
            sub ? Ddl::Refuse(14637, QStringLiteral("cannot merge a subpartition with itself"))
                : Ddl::Refuse(14275, QStringLiteral("cannot reuse lower-bound partition as resulting partition"));
        if (sub && la.partition != lb.partition)
            o.method == QLatin1String("LIST")
                ? Ddl::Refuse(14647, QStringLiteral("cannot MERGE subpartitions in different list composite partitions"))
                : Ddl::Refuse(14638, QStringLiteral("cannot MERGE subpartitions in different Range Composite partitions"));
        const Located& low = la.part.position < lb.part.position ? la : lb;
        const Located& high = la.part.position < lb.part.position ? lb : la;
        if (method == QLatin1String("RANGE") && high.part.position != low.part.position + 1)
            Ddl::Refuse(14274, QStringLiteral("partitions being merged are not adjacent"));
        if (method == QLatin1String("RANGE") && !sub && la.part.position > lb.part.position)
            Ddl::Refuse(14273, QStringLiteral("lower-bound partition must be specified first"));
        // a range merge keeps the higher bound, so only the higher piece's name may carry over
        if (method == QLatin1String("RANGE") && into.name == low.part.name)
            sub ? Ddl::Refuse(14210, QStringLiteral("cannot reuse lower-bound subpartition as resulting subpartition"))
                : Ddl::Refuse(14275, QStringLiteral("cannot reuse lower-bound partition as resulting partition"));
        const QString name = into.name.isEmpty() ? Catalog::SysName(s.db, sub ? "SYS_SUBP" : "SYS_P") : into.name;
        const QVector<Part> siblings = sub ? Catalog::Parts(s.db, o, la.partition, true) : Catalog::Parts(s.db, o);
        for (const Part& p : siblings)
            if (p.name == name && name != a && name != b)
                Ddl::Refuse(14013, QStringLiteral("duplicate partition name"));
        const qint64 rows = Catalog::Count(s, ref, QStringLiteral("%1 OR %2").arg(Catalog::InPiece(s.db, o, a, sub), Catalog::InPiece(s.db, o, b, sub)));
        for (const Object& idx : Catalog::LocalIndexes(s.db, owner, o.name))
            local.append({idx, Catalog::Mapped(s.db, o, idx, a, sub), Catalog::Mapped(s.db, o, idx, b, sub)});
        QStringList bound = high.part.bound;
        QString highValue = high.part.highValue;
        if (method == QLatin1String("LIST")) {
            bound = low.part.bound + high.part.bound;
            if (bound.contains(Ddl::kDefault))
                bound = QStringList{Ddl::kDefault};
            highValue = bound.contains(Ddl::kDefault) ? Ddl::kDefault : low.part.highValue + QStringLiteral(", ") + high.part.highValue;
        }
        Catalog::Forget(s.db, o, a, sub);
        Catalog::Forget(s.db, o, b, sub);
        const QString parent = sub ? la.partition : QString();
        Catalog::Record(s.db, o, sub ? parent : name, sub ? name : QString(), low.part.position, highValue, bound, into.attributes);
        Catalog::Renumber(s.db, o, parent);
        if (!sub)
            Catalog::RecordSubpartitions(s, o, into, name, 1, into.attributes);
        for (auto& [idx, ma, mb] : local) {
            const QString indexParent = sub ? Catalog::Locate(s.db, idx, ma, true).partition : QString();
            Catalog::Forget(s.db, idx, ma, sub);
            Catalog::Forget(s.db, idx, mb, sub);
            if (sub) {
                Catalog::Record(s.db, idx, indexParent, name, low.part.position, highValue, bound, {});
                Catalog::Renumber(s.db, idx, indexParent);
                if (rows > 0)
                    Catalog::SetStatus(s.db, idx, QStringLiteral("UNUSABLE"), name);
            } else {
                Catalog::LocalAdded(s.db, o, idx, name, rows > 0 ? QStringLiteral("UNUSABLE") : QStringLiteral("USABLE"));
                Catalog::Renumber(s.db, idx, QString());
                Catalog::SyncLocalPositions(s.db, o, idx);
            }
        }
        if (rows > 0 && !update)
            Catalog::GlobalIndexesUnusable(s, owner, ref, o.name);
    }

    void Rename(bool sub)
    {
        const QString from = NameAt(at + 1, sub);
        if (!IsWord(t, at + 2, "TO"))
            Ddl::Refuse(23, QStringLiteral("missing TO keyword"), t, at + 2);
        const QString to = NameAt(at + 3, sub);
        if (at + 4 <= end)
            Ddl::Refuse(14048, QStringLiteral("a partition maintenance operation may not be combined with other operations"), t, at + 4);
        Catalog::Locate(s.db, o, from, sub);
        Catalog::RenamePiece(s.db, o, from, to, sub);
    }

    void Move(bool sub)
    {
        const QString name = NameAt(at + 1, sub);
        const Located l = Catalog::Locate(s.db, o, name, sub);
        if (!sub && !o.subMethod.isEmpty())
            Ddl::Refuse(14257, QStringLiteral("cannot move partition other than a Range, List, System, or Hash partition"));
        const Attributes a = Ddl::ReadAttributes(t, at + 2, end, s.dba);
        Catalog::Alter(s.db, o, name, sub, a);
        const qint64 rows = Catalog::Count(s, ref, Catalog::InPiece(s.db, o, name, sub));
        if (rows > 0)
            for (const Object& i : Catalog::LocalIndexes(s.db, owner, o.name))
                Catalog::SetStatus(s.db, i, QStringLiteral("UNUSABLE"), Catalog::Mapped(s.db, o, i, name, sub));
        Q_UNUSED(l);
        Rowsgone(rows);
    }

    void Modify(bool sub)
    {
        const QString name = NameAt(at + 1, sub);
        const Located l = Catalog::Locate(s.db, o, name, sub);
        int i = at + 2;
        const QString method = sub ? o.subMethod : o.method;
        if ((IsWord(t, i, "ADD") || IsWord(t, i, "DROP")) && IsWord(t, i + 1, "VALUES")) {
            if (method != QLatin1String("LIST"))
                Ddl::Refuse(14324, QStringLiteral("values being added already exist in DEFAULT partition"));
            const bool add = IsWord(t, i, "ADD");
            int after = 0;
            const QStringList written = Ddl::ReadValues(sql, t, i + 2, after);
            if (after <= end)
                Ddl::Refuse(14048, QStringLiteral("a partition maintenance operation may not be combined with other operations"), t, after);
            const QStringList values = Catalog::EngineBound(s, written);
            QStringList bound = l.part.bound;
            QStringList high = l.part.highValue.split(QLatin1Char(','));
            for (QString& h : high)
                h = h.trimmed();
            if (bound.contains(Ddl::kDefault))
                Ddl::Refuse(14310, QStringLiteral("VALUES LESS THAN or AT clause cannot be used with List partitioned tables"));
            const QVector<Part> siblings = sub ? Catalog::Parts(s.db, o, l.partition, true) : Catalog::Parts(s.db, o);
            if (add) {
                for (const QString& v : values) {
                    for (const Part& p : siblings)
                        if (p.bound.contains(v))
                            Ddl::Refuse(14312, QStringLiteral("Value %1 already exists in partition %2").arg(v, p.name));
                    // rows of the value that the DEFAULT piece holds now would have to move
                    for (const Part& p : siblings)
                        if (p.bound.contains(Ddl::kDefault)) {
                            const QString key = SqlQuote::Name(sub ? o.subKeys.value(0) : o.keys.value(0));
                            if (Catalog::Count(s, ref, QStringLiteral("(%1) AND %2 = %3").arg(Catalog::InPiece(s.db, o, p.name, sub), key, v)) > 0)
                                Ddl::Refuse(14324, QStringLiteral("values being added already exist in DEFAULT partition"));
                        }
                }
                bound += values;
                high += written;
            } else {
                for (const QString& v : values)
                    if (!bound.contains(v))
                        Ddl::Refuse(14313, QStringLiteral("Value %1 does not exist in partition %2").arg(v, name));
                if (values.size() >= bound.size())
                    Ddl::Refuse(14314, QStringLiteral("resulting List partition(s) must contain atleast 1 value"));
                const QString key = SqlQuote::Name(sub ? o.subKeys.value(0) : o.keys.value(0));
                const QString inPiece = sub ? Catalog::InPiece(s.db, o, name, true) : Catalog::InPiece(s.db, o, name, false);
                if (Catalog::Count(s, ref, QStringLiteral("(%1) AND %2").arg(inPiece, Catalog::ListCondition(key, values))) > 0)
                    Ddl::Refuse(14518, QStringLiteral("partition contains rows corresponding to values being dropped"));
                QStringList keptBound, keptHigh;
                for (int k = 0; k < bound.size(); ++k)
                    if (!values.contains(bound[k])) {
                        keptBound << bound[k];
                        keptHigh << high.value(k);
                    }
                bound = keptBound;
                high = keptHigh;
            }
            EmbeddedSql::Run(s.db, QStringLiteral("UPDATE tvkcat.partitions SET bound = ?5, high_value = ?6 WHERE owner = ?1 AND object_name = ?2"
                                                  " AND type = ?3 AND %1 = ?4")
                                       .arg(sub ? QStringLiteral("subpartition_name") : QStringLiteral("subpartition_name = '' AND partition_name")),
                             {o.owner, o.name, o.type, name, bound.join(Catalog::kSep), high.join(QStringLiteral(", "))});
            for (Object& idx : Catalog::LocalIndexes(s.db, owner, o.name))
                EmbeddedSql::Run(s.db, QStringLiteral("UPDATE tvkcat.partitions SET bound = ?5, high_value = ?6 WHERE owner = ?1 AND object_name = ?2"
                                                      " AND type = ?3 AND %1 = ?4")
                                           .arg(sub ? QStringLiteral("subpartition_name") : QStringLiteral("subpartition_name = '' AND partition_name")),
                                 {idx.owner, idx.name, idx.type, Catalog::Mapped(s.db, o, idx, name, sub), bound.join(Catalog::kSep), high.join(QStringLiteral(", "))});
            return;
        }
        if (!sub && IsWord(t, i, "ADD") && IsWord(t, i + 1, "SUBPARTITION")) {
            if (o.subMethod.isEmpty())
                Ddl::Refuse(14501, QStringLiteral("object is not partitioned"));
            Piece p = Ddl::ReadPiece(sql, t, i + 1, end, "SUBPARTITION", o.subMethod, s.dba);
            const QVector<Part> subs = Catalog::Parts(s.db, o, name, true);
            if (o.subMethod == QLatin1String("LIST"))
                for (const Part& q : subs)
                    if (q.bound.contains(Ddl::kDefault))
                        Ddl::Refuse(14323, QStringLiteral("cannot add partition when DEFAULT partition exists"));
            const qint64 rows = Catalog::Count(s, ref, Catalog::InPiece(s.db, o, name, false));
            if (p.name.isEmpty())
                p.name = Catalog::SysName(s.db, "SYS_SUBP");
            const bool taken = !EmbeddedSql::Rows(s.db, QStringLiteral("SELECT 1 FROM tvkcat.partitions WHERE owner = ?1 AND object_name = ?2"
                                                                       " AND type = ?3 AND (partition_name = ?4 OR subpartition_name = ?4)"),
                                                  {o.owner, o.name, o.type, p.name})
                                    .isEmpty();
            if (taken)
                Ddl::Refuse(14159, QStringLiteral("duplicate subpartition name"));
            const QStringList bound = o.subMethod == QLatin1String("HASH") ? QStringList() : Catalog::EngineBound(s, p.values);
            for (const Part& q : subs)
                for (const QString& v : bound)
                    if (q.bound.contains(v))
                        Ddl::Refuse(14312, QStringLiteral("Value %1 already exists in partition %2").arg(v, q.name));
            Catalog::Record(s.db, o, name, p.name, int(subs.size()) + 1, p.highValue, bound, p.attributes, Catalog::AttributesOf(s.db, o, name, false));
            for (Object& idx : Catalog::LocalIndexes(s.db, owner, o.name)) {
                const QString indexParent = Catalog::Mapped(s.db, o, idx, name, false);
                Catalog::Record(s.db, idx, indexParent, p.name, int(subs.size()) + 1, p.highValue, bound, {});
                if (o.subMethod == QLatin1String("HASH") && rows > 0)
                    Catalog::SetStatus(s.db, idx, QStringLiteral("UNUSABLE"), indexParent);
            }
            if (o.subMethod == QLatin1String("HASH") && rows > 0 && !update)
                Catalog::GlobalIndexesUnusable(s, owner, ref, o.name);
            return;
        }
        const Attributes a = Ddl::ReadAttributes(t, i, end, s.dba);
        if (a.tablespace)
            Ddl::Refuse(14020, QStringLiteral("this physical attribute may not be specified for a table partition"));
        if (a.initial || a.minExtents)
            Ddl::Refuse(2203, QStringLiteral("INITIAL storage options not allowed"));
        Catalog::Alter(s.db, o, name, sub, a);
        if (!sub)
            for (const Part& sp : Catalog::Parts(s.db, o, name, true)) {
                Attributes inherit;
                inherit.logging = a.logging;
                inherit.bufferPool = a.bufferPool;
                if (inherit.logging || inherit.bufferPool)
                    Catalog::Alter(s.db, o, sp.name, true, inherit);
            }
    }

    void Run()
    {
        update = Ddl::TakeUpdate(t, end);
        const bool sub = at + 1 <= end && (IsWord(t, at + 1, "SUBPARTITION") || IsWord(t, at + 1, "SUBPARTITIONS"));
        const QString verb = t[at].text;
        at += 1;
        if (verb == QLatin1String("ADD"))
            Add();
        else if (verb == QLatin1String("DROP"))
            Drop(sub);
        else if (verb == QLatin1String("TRUNCATE"))
            Truncate(sub);
        else if (verb == QLatin1String("SPLIT"))
            Split(sub);
        else if (verb == QLatin1String("MERGE"))
            Merge(sub);
        else if (verb == QLatin1String("RENAME"))
            Rename(sub);
        else if (verb == QLatin1String("MOVE"))
            Move(sub);
        else if (verb == QLatin1String("MODIFY"))
            Modify(sub);
        else if (verb == QLatin1String("EXCHANGE"))
            Ddl::Unsupported(QStringLiteral("EXCHANGE PARTITION"));
        After();
    }
};
} // namespace



void EmbeddedTablePartitionOps::Apply(const EmbeddedPartitions::Session& s, const QString& sql, const QVector<Token>& t, const Object& o,
                                      const TableRef& ref, const QString& owner, int at, int end)
{
    AlterTable a{s, sql, t, o, ref, owner, at, end};
    a.Run();
}
