#include "ora/embedded/EmbeddedTriggerHeader.h"

#include <QRegularExpression>

namespace {
QString Ident(const QString& t)
{
    return t.startsWith(QLatin1Char('"')) ? t.mid(1, t.size() - 2) : t.toUpper();
}
} // namespace

std::optional<EmbeddedTriggerHeader> EmbeddedTriggerHeader::Parse(const QString& text)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*TRIGGER\\s+(?:(\"[^\"]+\"|[\\w$#]+)\\s*\\.\\s*)?(\"[^\"]+\"|[\\w$#]+)\\s+"
                       "(BEFORE|AFTER|INSTEAD\\s+OF|FOR)\\s+(.+?)\\s+ON\\s+((?:(\"[^\"]+\"|[\\w$#]+)\\s*\\.\\s*)?(\"[^\"]+\"|[\\w$#]+))"
                       "(.*?)\\b(BEGIN|DECLARE|COMPOUND\\s+TRIGGER|CALL)\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    EmbeddedTriggerHeader h;
    h.owner = m.captured(1).isEmpty() ? QString() : Ident(m.captured(1));
    h.name = Ident(m.captured(2));
    h.nameEnd = m.capturedEnd(2);
    const QString timing = m.captured(3).toUpper().simplified();
    h.compound = m.captured(9).toUpper().startsWith(QLatin1String("COMPOUND"));
    h.timing = timing == QLatin1String("FOR") ? QString() : timing;
    if (h.timing.isEmpty() && !h.compound)
        return std::nullopt;
    static const QRegularExpression orWord(QStringLiteral("\\s+OR\\s+"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression event(QStringLiteral("^(INSERT|UPDATE|DELETE)(?:\\s+OF\\s+(.+))?$"),
                                          QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    for (const QString& part : m.captured(4).split(orWord)) {
        const QRegularExpressionMatch e = event.match(part.trimmed());
        if (!e.hasMatch())
            return std::nullopt;
        h.events << e.captured(1).toUpper();
        if (!e.captured(2).isEmpty())
            h.updateColumns = e.captured(2).simplified();
    }
    h.tableOwner = m.captured(6).isEmpty() ? QString() : Ident(m.captured(6));
    h.table = Ident(m.captured(7));
    h.tableStart = m.capturedStart(5);
    h.tableEnd = m.capturedEnd(5);
    static const QRegularExpression eachRow(QStringLiteral("\\bFOR\\s+EACH\\s+ROW\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression disable(QStringLiteral("\\bDISABLE\\b"), QRegularExpression::CaseInsensitiveOption);
    h.rowLevel = eachRow.match(m.captured(8)).hasMatch();
    h.disabled = disable.match(m.captured(8)).hasMatch();
    h.bodyStart = m.capturedStart(9);
    static const QRegularExpression referencing(
        QStringLiteral("\\bREFERENCING\\s+((?:(?:NEW|OLD|PARENT)\\s+(?:AS\\s+)?(?:\"[^\"]+\"|[\\w$#]+)\\s*)+)"),
        QRegularExpression::CaseInsensitiveOption);
    if (const auto r = referencing.match(m.captured(8)); r.hasMatch()) {
        static const QRegularExpression pair(QStringLiteral("(NEW|OLD|PARENT)\\s+(?:AS\\s+)?(\"[^\"]+\"|[\\w$#]+)"),
                                             QRegularExpression::CaseInsensitiveOption);
        for (auto it = pair.globalMatch(r.captured(1)); it.hasNext();) {
            const auto p = it.next();
            const QString which = p.captured(1).toUpper();
            if (which == QLatin1String("NEW"))
                h.newName = Ident(p.captured(2));
            else if (which == QLatin1String("OLD"))
                h.oldName = Ident(p.captured(2));
        }
    }
    static const QRegularExpression follows(QStringLiteral("\\bFOLLOWS\\s+((?:\"[^\"]+\"|[\\w$#.]+)(?:\\s*,\\s*(?:\"[^\"]+\"|[\\w$#.]+))*)"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (const auto f = follows.match(m.captured(8)); f.hasMatch())
        for (const QString& n : f.captured(1).split(QLatin1Char(',')))
            h.follows << Ident(n.trimmed().section(QLatin1Char('.'), -1));
    static const QRegularExpression precedes(QStringLiteral("\\bPRECEDES\\s+(?:\"[^\"]+\"|[\\w$#.]+)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression reverse(QStringLiteral("\\bREVERSE\\s+CROSSEDITION\\b"), QRegularExpression::CaseInsensitiveOption);
    h.precedes = precedes.match(m.captured(8)).hasMatch() && !reverse.match(m.captured(8)).hasMatch();
    return h;
}

QString EmbeddedTriggerHeader::TriggerType() const
{
    if (compound)
        return QStringLiteral("COMPOUND");
    if (timing == QLatin1String("INSTEAD OF"))
        return timing;
    return timing + (rowLevel ? QStringLiteral(" EACH ROW") : QStringLiteral(" STATEMENT"));
}

QString EmbeddedTriggerHeader::TriggeringEvent() const
{
    // The dictionary names the events in its own order, not as written.
    QStringList ordered;
    for (const char* e : {"INSERT", "UPDATE", "DELETE"})
        if (events.contains(QLatin1String(e)))
            ordered << QLatin1String(e);
    return ordered.join(QStringLiteral(" OR "));
}
