#include "objects/StoredSource.h"

#include "common/ObjectKinds.h"
#include "common/TextTrim.h"
#include "common/clsConcat.h"

#include <QRegularExpression>

PanelQuery StoredSource::SourceQuery(const QString& typeWord, const QString& owner, const QString& name)
{
    const QString cond = QStringLiteral(" and owner=:owner and name = :name ");
    const QString t = typeWord;
    // the texts differ by type in their blanks only, each kept as the server has seen it
    const bool unit = t == QLatin1String("PROCEDURE") || t == QLatin1String("FUNCTION");
    const QString prefix = unit ? QStringLiteral("'Create or Replace ' , TEXT") : QStringLiteral("'Create or Replace ',  TEXT");
    const QString line = t == QLatin1String("PROCEDURE") ? QStringLiteral("LINE ,'', TEXT") : QStringLiteral("LINE , '', TEXT");
    const QString last = unit ? QStringLiteral("999999 ,'', ''") : QStringLiteral("999999 , '', ''");
    PanelQuery q;
    q.sql = QStringLiteral("SELECT  LINE, %2 FROM all_SOURCE WHERE TYPE = '%1' AND LINE = 1 ").arg(t, prefix) + cond
            + QStringLiteral(" Union SELECT %2  FROM all_SOURCE WHERE TYPE = '%1' AND LINE > 1 ").arg(t, line) + cond
            + QStringLiteral(" Union SELECT  %2 FROM all_SOURCE WHERE TYPE = '%1' AND LINE = 1 ").arg(t, last) + cond
            + QStringLiteral(" ORDER BY 1");
    q.binds = {{QStringLiteral("owner"), owner}, {QStringLiteral("name"), name}};
    return q;
}

PanelQuery StoredSource::TriggerQuery(const QString& owner, const QString& name)
{
    return {QStringLiteral(" select  DESCRIPTION , WHEN_CLAUSE, TRIGGER_BODY from all_triggers where owner =:owner and TRIGGER_NAME= :name "),
            {{QStringLiteral("owner"), owner}, {QStringLiteral("name"), name}}};
}

bool StoredSource::IsWrappedSource(const QString& firstLine)
{
    // type word(s), [owner.]name, then the mark
    static const QRegularExpression head(
        QStringLiteral("^\\s*(?:create\\s+(?:or\\s+replace\\s+)?)?(?:(?:non)?editionable\\s+)?"
                       "(?:procedure|function|package\\s+body|package|type\\s+body|type|trigger|library)\\s+"
                       "(?:(?:\"[^\"]+\"|[\\w$#]+)\\s*\\.\\s*)?(?:\"[^\"]+\"|[\\w$#]+)\\s+wrapped\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return head.match(firstLine).hasMatch();
}

QString StoredSource::QualifyFirstLine(const QString& text, const QString& typeWord, const QString& owner, const QString& name)
{
    const qsizetype at = text.indexOf(typeWord, 0, Qt::CaseInsensitive);
    if (at < 0)
        return text;
    const QString rest = TrimAll(QStringView(text).mid(at + typeWord.size() + 1));
    if (!rest.startsWith(name, Qt::CaseInsensitive))
        return text;
    return typeWord + u' ' + owner + u'.' + rest + QStringLiteral("\r\n");
}

QString StoredSource::NormalizeLineEnds(const QString& text)
{
    if (!text.contains(u'\r'))
        return QString(text).replace(u'\n', QStringLiteral("\r\n"));
    QString out;
    out.reserve(text.size() + text.size() / 32);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r') {
            out += QStringLiteral("\r\n");
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
        } else if (c == u'\n') {
            out += QStringLiteral("\r\n");
        } else {
            out += c;
        }
    }
    return out;
}

QString StoredSource::WrappedMark()
{
    return QStringLiteral("-- Souce code is warpped --");
}

QString StoredSource::Build(const QVector<Row>& rows, int kind, const QString& owner, const QString& typeWord, const QString& name)
{
    const bool stored = kind >= 3 && kind <= 5;
    clsConcat out;
    for (int i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        if (!stored) {
            out.SConcat(r.prefix);
            continue;
        }
        if (i == 0) {
            if (IsWrappedSource(r.text))
                return WrappedMark();
            const QString text = owner.isEmpty() ? r.text : QualifyFirstLine(r.text, typeWord, owner, name);
            out.SConcat(r.prefix + u' ' + text);
        } else {
            out.SConcat(r.prefix);
            out.SConcat(r.text);
        }
    }
    return NormalizeLineEnds(out.GetString());
}

QString StoredSource::TriggerText(const QString& description, const QString& whenClause, const QString& body)
{
    QString text = QStringLiteral("CREATE OR REPLACE TRIGGER ") + description;
    if (!whenClause.trimmed().isEmpty()) {
        if (!text.endsWith(u'\n'))
            text += u'\n';
        text += QStringLiteral("WHEN (") + whenClause.trimmed() + QStringLiteral(")\n");
    }
    return NormalizeLineEnds(text + body);
}

QString StoredSource::HeaderLine(int kind, const QString& tabKey, const QString& owner, const QString& name)
{
    QString head;
    if (tabKey == QLatin1String("Package Specification"))
        head = QStringLiteral("-- PACKAGE SPECIFICATION: ");
    else if (tabKey == QLatin1String("Package Body"))
        head = QStringLiteral("-- PACKAGE BODY: ");
    else
        head = QStringLiteral("-- ") + GetObjectTypeName(kind) + QStringLiteral(": ");
    return head + owner + u'.' + name + QStringLiteral("\r\n");
}

QString StoredSource::ReadLongInChunks(const std::function<QString(qint64, qint64)>& piece)
{
    constexpr qint64 kPiece = 10240;
    clsConcat out;
    for (qint64 offset = 0;; offset += kPiece) {
        const QString part = piece(offset, kPiece);
        out.SConcat(part);
        if (part.size() < kPiece)
            break;
    }
    return out.GetString();
}
