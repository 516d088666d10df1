#include "dba/security/QuotaClauses.h"

#include "dba/security/SecurityNames.h"

namespace {
constexpr qint64 kK = 1024;
constexpr qint64 kM = 1024 * 1024;

bool Bytes(const QString& text, qint64& b)
{
    bool ok = false;
    b = text.trimmed().toLongLong(&ok);
    return ok;
}
} // namespace

QString QuotaClauses::PanelText(const QString& maxBytes)
{
    qint64 b = 0;
    if (!Bytes(maxBytes, b) || b < 0)
        return QString();
    if (b > kK * kK && b % kM == 0)
        return QString::number(b / kM) + u'M';
    if (b % kK == 0)
        return QString::number(b / kK) + u'K';
    return QString::number(b);
}

QString QuotaClauses::ScriptText(const QString& maxBytes)
{
    qint64 b = 0;
    if (!Bytes(maxBytes, b))
        return QString();
    if (b == -1)
        return QStringLiteral("UNLIMITED");
    if (b % kK == 0)
        return QString::number(b / kK) + u'K';
    return QString::number(b);
}

QuotaRow QuotaClauses::Load(const QString& tablespace, const QString& maxBytes, bool asNew)
{
    QuotaRow r;
    r.tablespace = tablespace;
    if (maxBytes.trimmed() == QLatin1String("-1")) {
        r.unlimited = true;
        r.loadedCheck = asNew ? QuotaRow::FromTemplate : QuotaRow::Checked;
        return r;
    }
    r.quota = PanelText(maxBytes);
    r.loadedQuota = asNew ? QString() : r.quota;
    r.loadedCheck = asNew && !maxBytes.trimmed().isEmpty() ? QuotaRow::FromTemplate : QuotaRow::Unchecked;
    return r;
}

bool QuotaClauses::Changed(const QuotaRow& row)
{
    return row.quota != row.loadedQuota || row.loadedCheck == QuotaRow::FromTemplate
        || row.unlimited != (row.loadedCheck == QuotaRow::Checked);
}

void QuotaClauses::ToggleUnlimited(QuotaRow& row)
{
    row.unlimited = !row.unlimited;
    row.quota = row.unlimited ? QString() : QStringLiteral("0");
}

void QuotaClauses::Commit(QuotaRow& row, const QString& text)
{
    if (text.isEmpty())
        return;
    row.quota = text;
    row.unlimited = false;
}

QString QuotaClauses::Clause(const QuotaRow& row)
{
    if (!Changed(row))
        return QString();
    const QString on = QStringLiteral(" ON ") + SecurityNames::Quoted(row.tablespace) + u' ';
    if (row.unlimited)
        return QStringLiteral(" QUOTA UNLIMITED") + on;
    if (row.quota.isEmpty())
        return QString();
    return QStringLiteral(" QUOTA ") + row.quota + on;
}

ScriptSection QuotaClauses::Statement(const QString& user, const QVector<QuotaRow>& rows)
{
    ScriptSection s{QStringLiteral("User Quota"), {}, false};
    QString clauses;
    for (const QuotaRow& r : rows)
        clauses += Clause(r);
    if (!clauses.isEmpty())
        s.statements << QStringLiteral("ALTER USER ") + SecurityNames::Quoted(user) + u' ' + clauses;
    return s;
}
