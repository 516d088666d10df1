#include "schema/CreateObjectStatements.h"

#include "schema/CreateTableBuilder.h"

namespace {
const QString kStatementBreak = QStringLiteral("\r\n");

QString QuotedName(const QString& name)
{
    return u'"' + CreateTableBuilder::NormalName(name) + u'"';
}
} // namespace

QString CreateObjectStatements::UnitLetter(const QString& unit)
{
    const QChar c = unit.isEmpty() ? QChar() : unit.at(0);
    return c == u'M' || c == u'K' ? QString(c) : QString();
}

QString CreateObjectStatements::Literal(const QString& text)
{
    return u'\'' + QString(text).replace(QLatin1String("'"), QLatin1String("''")) + u'\'';
}

QString CreateObjectStatements::NamesRefusal(const QStringList& names, const QString& password)
{
    for (const QString& n : names)
        if (CreateTableBuilder::NormalName(n).contains(u'"'))
            return QStringLiteral("The name %1 holds a double quote, which no name can hold.").arg(n.trimmed());
    if (password.contains(u'"'))
        return QStringLiteral("The password holds a double quote, which a quoted password cannot hold.");
    return QString();
}

QString CreateObjectStatements::Refusal(const SequenceDesign& d) { return NamesRefusal({d.owner, d.name}); }
QString CreateObjectStatements::Refusal(const TablespaceDesign& d) { return NamesRefusal({d.name}); }
QString CreateObjectStatements::Refusal(const DatafileDesign& d) { return NamesRefusal({d.tablespace}); }
QString CreateObjectStatements::Refusal(const RollbackDesign& d) { return NamesRefusal({d.name, d.tablespace}); }

QString CreateObjectStatements::Refusal(const SynonymDesign& d)
{
    return d.remote ? NamesRefusal({d.owner, d.name, d.remoteOwner, d.remoteObject})
                    : NamesRefusal({d.owner, d.name, d.objectOwner, d.object});
}

QString CreateObjectStatements::Refusal(const DbLinkDesign& d)
{
    const bool fixed = d.connect == DbLinkDesign::FixedUser;
    return NamesRefusal(fixed ? QStringList{d.name, d.user} : QStringList{d.name}, fixed ? d.password : QString());
}

QString CreateObjectStatements::Sequence(const SequenceDesign& d)
{
    QString s = QStringLiteral("CREATE SEQUENCE ") + QuotedName(d.owner) + u'.' + QuotedName(d.name) + u' ';
    s += QStringLiteral(" INCREMENT BY ") + d.interval;
    s += QStringLiteral(" START WITH ") + d.initial;
    s += d.maximum.isEmpty() ? QStringLiteral(" NOMAXVALUE ") : QStringLiteral(" MAXVALUE ") + d.maximum + u' ';
    s += d.minimum.isEmpty() ? QStringLiteral(" NOMINVALUE ") : QStringLiteral("MINVALUE ") + d.minimum + u' ';
    s += d.cycle ? QStringLiteral(" CYCLE ") : QStringLiteral(" NOCYCLE");
    if (d.cache == SequenceDesign::NoCache)
        s += QStringLiteral(" NOCACHE ");
    else if (d.cache == SequenceDesign::Size)
        s += QStringLiteral(" CACHE ") + d.cacheSize + u' ';
    s += d.order ? QStringLiteral(" ORDER ") : QStringLiteral(" NOORDER ");
    return s;
}

QString CreateObjectStatements::Tablespace(const TablespaceDesign& d)
{
    const bool tempfile = d.temporary && d.local;
    QString s;
    if (!tempfile)
        s = QStringLiteral("CREATE TABLESPACE ") + QuotedName(d.name) + u' '
            + (d.logging ? QStringLiteral(" LOGGING ") : QStringLiteral(" NOLOGGING ")) + QStringLiteral(" DATAFILE ");
    else
        s = QStringLiteral("CREATE TEMPORARY TABLESPACE ") + QuotedName(d.name) + QStringLiteral("  TEMPFILE ");
    s += kStatementBreak;
    QString files;
    for (const DatafileEntry& f : d.files) {
        if (f.file.isEmpty())
            continue;
        files += QStringLiteral(" ") + Literal(f.file) + QStringLiteral(" SIZE ") + f.size + u' ' + f.reuse + u' ';
        if (f.autoextend == QLatin1String("AUTOEXTEND")) {
            files += QStringLiteral(" AUTOEXTEND ON ");
            if (!f.increment.isEmpty())
                files += QStringLiteral(" NEXT ") + f.increment;
            if (!f.maxSize.isEmpty())
                files += QStringLiteral(" MAXSIZE ") + f.maxSize + u' ';
        }
        files += u',' + kStatementBreak;
    }
    if (!files.isEmpty())
        s += files.left(files.size() - 3) + kStatementBreak;
    if (d.local) {
        s += QStringLiteral(" EXTENT MANAGEMENT LOCAL ");
        if (!d.extentAutomatic && !d.uniformSize.isEmpty())
            s += QStringLiteral(" UNIFORM SIZE ") + d.uniformSize + UnitLetter(d.uniformUnit) + u' ';
        if (d.majorVersion >= 9 && !d.temporary)
            s += d.segmentAuto ? QStringLiteral(" SEGMENT SPACE MANAGEMENT  AUTO ") : QStringLiteral(" SEGMENT SPACE MANAGEMENT  MANUAL ");
    } else if (!d.overrideDefaults) {
        s += QStringLiteral(" EXTENT MANAGEMENT DICTIONARY ");
    } else {
        QString storage;
        if (!d.initial.isEmpty())
            storage += QStringLiteral(" INITIAL ") + d.initial + UnitLetter(d.initialUnit) + u' ';
        if (!d.next.isEmpty())
            storage += QStringLiteral(" NEXT ") + d.next + UnitLetter(d.nextUnit) + u' ';
        if (!d.pctIncrease.isEmpty())
            storage += QStringLiteral(" PCTINCREASE ") + d.pctIncrease + u' ';
        if (!d.minExtents.isEmpty())
            storage += QStringLiteral(" MINEXTENTS ") + d.minExtents + u' ';
        if (d.maxUnlimited)
            storage += QStringLiteral(" MAXEXTENTS UNLIMITED ");
        else if (!d.maxExtents.isEmpty())
            storage += QStringLiteral(" MAXEXTENTS ") + d.maxExtents + u' ';
        s += QStringLiteral(" EXTENT MANAGEMENT DICTIONARY ");
        if (!storage.isEmpty())
            s += QStringLiteral("DEFAULT STORAGE (  ") + storage + QStringLiteral(" ) ") + kStatementBreak;
        if (!d.minSize.isEmpty())
            s += QStringLiteral("  MINIMUM  EXTENT ") + d.minSize + UnitLetter(d.minUnit) + u' ';
    }
    if (d.majorVersion < 9 && !d.local && d.temporary)
        s += QStringLiteral(" TEMPORARY ");
    if (!d.temporary && d.offline)
        s += QStringLiteral(" OFFLINE ");
    return s;
}

QString CreateObjectStatements::Datafile(const DatafileDesign& d)
{
    QString s = QStringLiteral("ALTER TABLESPACE ") + QuotedName(d.tablespace) + QStringLiteral(" ADD ");
    s += QStringLiteral(" DATAFILE ") + Literal(d.file) + QStringLiteral(" SIZE ") + d.size + UnitLetter(d.sizeUnit) + u' ';
    if (d.reuse)
        s += QStringLiteral(" REUSE ");
    if (!d.autoextend)
        return s;
    s += QStringLiteral(" AUTOEXTEND ON ");
    if (!d.increment.isEmpty())
        s += QStringLiteral(" NEXT ") + d.increment + UnitLetter(d.incrementUnit) + u' ';
    if (d.unlimited)
        return s + QStringLiteral(" MAXSIZE UNLIMITED ");
    return s + QStringLiteral(" MAXSIZE ") + d.maxSize + UnitLetter(d.maxUnit);
}

QString CreateObjectStatements::Rollback(const RollbackDesign& d)
{
    QString s = (d.isPublic ? QStringLiteral("CREATE PUBLIC ROLLBACK SEGMENT ") : QStringLiteral("CREATE ROLLBACK SEGMENT "))
                + QuotedName(d.name) + kStatementBreak;
    s += QStringLiteral("TABLESPACE ") + QuotedName(d.tablespace) + kStatementBreak;
    QString list;
    if (!d.initial.isEmpty())
        list += QStringLiteral(" INITIAL  ") + d.initial + UnitLetter(d.initialUnit);
    if (!d.next.isEmpty())
        list += QStringLiteral(" NEXT  ") + d.next + UnitLetter(d.nextUnit);
    if (!d.optimal.isEmpty())
        list += QStringLiteral(" OPTIMAL  ") + d.optimal + UnitLetter(d.optimalUnit);
    if (!d.minExtents.isEmpty())
        list += QStringLiteral("  MINEXTENTS  ") + d.minExtents;
    list += d.maxExtents.isEmpty() ? QStringLiteral("  MAXEXTENTS  UNLIMITED") : QStringLiteral("  MAXEXTENTS  ") + d.maxExtents;
    s += QStringLiteral("STORAGE ( ") + list + QStringLiteral(" ) ") + kStatementBreak;
    if (d.online)
        s += kStatementBreak + QStringLiteral("ALTER ROLLBACK SEGMENT ") + QuotedName(d.name) + QStringLiteral(" ONLINE");
    return s;
}

QStringList CreateObjectStatements::RollbackStatements(const RollbackDesign& d)
{
    return Rollback(d).split(kStatementBreak + kStatementBreak);
}

QString CreateObjectStatements::RedoGroup(const RedoGroupDesign& d)
{
    QString s = QStringLiteral("ALTER DATABASE ADD LOGFILE GROUP ") + d.group + kStatementBreak + u'(';
    QStringList files;
    for (const QString& m : d.members)
        files << Literal(m);
    s += files.join(u',');
    return s + QStringLiteral(") SIZE ") + d.size + UnitLetter(d.sizeUnit);
}

QString CreateObjectStatements::Synonym(const SynonymDesign& d)
{
    QString s = QStringLiteral("CREATE ");
    if (d.isPublic)
        s += QStringLiteral(" PUBLIC ");
    s += QStringLiteral(" SYNONYM ");
    if (!d.isPublic)
        s += QuotedName(d.owner) + u'.';
    s += QuotedName(d.name) + QStringLiteral(" FOR ");
    if (!d.remote)
        return s + QuotedName(d.objectOwner) + u'.' + QuotedName(d.object);
    // the link as the dictionary holds it, bare
    return s + QuotedName(d.remoteOwner) + u'.' + QuotedName(d.remoteObject) + u'@' + d.link.trimmed();
}

QString CreateObjectStatements::DbLink(const DbLinkDesign& d)
{
    QString s = d.isPublic ? QStringLiteral("CREATE PUBLIC ") : QStringLiteral("CREATE ");
    s += QStringLiteral(" DATABASE LINK ") + QuotedName(d.name) + u' ';
    if (d.connect == DbLinkDesign::CurrentUser)
        s += QStringLiteral(" CONNECT TO CURRENT_USER ");
    else if (d.connect == DbLinkDesign::FixedUser)
        s += QStringLiteral(" CONNECT TO ") + QuotedName(d.user) + QStringLiteral(" IDENTIFIED BY \"") + d.password + QStringLiteral("\" ");
    return s + QStringLiteral(" USING ") + Literal(d.service);
}
