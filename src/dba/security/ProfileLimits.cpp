#include "dba/security/ProfileLimits.h"

#include "dba/security/SecurityNames.h"

namespace {
const ProfileLimits::Resource kResources[ProfileLimits::kCount] = {
    {"COMPOSITE_LIMIT", "cmbLimit", "Composite Limit:", "Service Units", ProfileLimits::NoGroup, true},
    {"SESSIONS_PER_USER", "cmbConcurrent", "Concurrent Sessions:", "Per User", ProfileLimits::NoGroup, true},
    {"CPU_PER_SESSION", "cmbCPUSess", "CPU/Session:", "Sec/100", ProfileLimits::NoGroup, true},
    {"CPU_PER_CALL", "cmbCPUCall", "CPU/Call:", "Sec/100", ProfileLimits::NoGroup, true},
    {"LOGICAL_READS_PER_SESSION", "cmbReadSess", "Reads/Session:", "Blocks", ProfileLimits::NoGroup, true},
    {"LOGICAL_READS_PER_CALL", "cmbReadCall", "Reads/Call:", "Blocks", ProfileLimits::NoGroup, true},
    {"IDLE_TIME", "cmbIdle", "Idle Time:", "Minutes", ProfileLimits::NoGroup, true},
    {"CONNECT_TIME", "cmbConnect", "Connect Time:", "Minutes", ProfileLimits::NoGroup, true},
    {"PRIVATE_SGA", "cmbSGA", "Private SGA:", "KBytes", ProfileLimits::NoGroup, true},
    {"FAILED_LOGIN_ATTEMPTS", "cmbLockAfter", "Lock after:", "failed logon attempts", ProfileLimits::Lock, false},
    {"PASSWORD_LIFE_TIME", "cmbExpireIn", "Expire in:", "days", ProfileLimits::Expire, false},
    {"PASSWORD_REUSE_TIME", "cmbKeepfor", "Keep for:", "days", ProfileLimits::Keep, false},
    {"PASSWORD_REUSE_MAX", "cmbKeep", "Keep:", "passwords", ProfileLimits::Keep, false},
    {"PASSWORD_VERIFY_FUNCTION", "cmbFunction", "Complexity function:", "", ProfileLimits::Enforce, false},
    {"PASSWORD_LOCK_TIME", "cmbLockFor", "Lock for:", "days", ProfileLimits::Lock, false},
    {"PASSWORD_GRACE_TIME", "cmbLock", "Lock:", "days past expiration", ProfileLimits::Expire, false},
};
const int kFunction = 13;
const QString kUnlimited = QStringLiteral("UNLIMITED");
const QString kNull = QStringLiteral("NULL");
const QString kCrLf = QStringLiteral("\r\n");
} // namespace

const ProfileLimits::Resource& ProfileLimits::At(int i) { return kResources[i]; }

QStringList ProfileLimits::Values(int i)
{
    static const QStringList values[kCount] = {
        {"DEFAULT", "UNLIMITED", "1000000", "5000000", "10000000"},
        {"DEFAULT", "UNLIMITED", "1", "2", "10"},
        {"DEFAULT", "UNLIMITED", "1000", "6000", "36000"},
        {"DEFAULT", "UNLIMITED", "1000", "6000", "36000"},
        {"DEFAULT", "UNLIMITED", "1000", "5000", "10000"},
        {"DEFAULT", "UNLIMITED", "1000", "5000", "10000"},
        {"DEFAULT", "UNLIMITED", "1", "15", "30", "60"},
        {"DEFAULT", "UNLIMITED", "30", "60", "120"},
        {"DEFAULT", "UNLIMITED", "4", "16", "32", "64", "128", "256"},
        {"DEFAULT", "UNLIMITED", "3", "6", "10"},
        {"DEFAULT", "UNLIMITED", "30", "60", "120"},
        {"DEFAULT", "UNLIMITED", "30", "60", "120"},
        {"DEFAULT", "UNLIMITED", "1", "2", "10"},
        {"NULL", "DEFAULT"},
        {"DEFAULT", "UNLIMITED", "5", "10", "20"},
        {"DEFAULT", "UNLIMITED", "30", "60", "120"},
    };
    return values[i];
}

int ProfileLimits::IndexOf(const QString& resource)
{
    for (int i = 0; i < kCount; ++i)
        if (resource == QLatin1String(kResources[i].name))
            return i;
    return -1;
}

QVector<int> ProfileLimits::Governed(int group)
{
    switch (group) {
    case Expire: return {10, 15};
    case Keep: return {12, 11};
    case Enforce: return {kFunction};
    case Lock: return {9, 14};
    default: return {};
    }
}

QString ProfileLimits::OffValue(int group) { return group == Enforce ? kNull : kUnlimited; }

ProfileLimits::ProfileLimits()
{
    for (int i = 0; i < kCount; ++i) {
        m_text << QString();
        m_remembered << QString();
    }
    m_text[kFunction] = kNull;
}

void ProfileLimits::SetText(int i, const QString& text)
{
    if (i >= 0 && i < kCount)
        m_text[i] = text;
}

void ProfileLimits::SetChecked(int group, bool on)
{
    if (group < 0 || group >= kGroups)
        return;
    m_checked[group] = on;
    m_ruled[group] = true;
    if (!on)
        for (int i : Governed(group))
            m_text[i] = OffValue(group);
}

bool ProfileLimits::Enabled(int i) const
{
    const int g = kResources[i].group;
    return g == NoGroup || !m_ruled[g] || m_checked[g];
}

void ProfileLimits::Reset()
{
    for (int i = 0; i < kCount; ++i)
        m_text[i] = m_remembered[i] = i == kFunction ? kNull : kUnlimited;
    for (int g = 0; g < kGroups; ++g)
        SetChecked(g, false);
}

void ProfileLimits::Load(const QVector<QStringList>& rows)
{
    Reset();
    for (const QStringList& r : rows) {
        const int i = IndexOf(r.value(0));
        if (i >= 0)
            m_text[i] = m_remembered[i] = r.value(1);
    }
    for (int g = 0; g < kGroups; ++g) {
        bool on = false;
        for (int i : Governed(g))
            on = on || m_text[i] != OffValue(g);
        SetChecked(g, on);
    }
}

QString ProfileLimits::BuildProfileSQL(const QString& name, bool createNew) const
{
    QString lines;
    for (int i = 0; i < kCount; ++i)
        if (createNew || m_text[i] != m_remembered[i])
            lines += QLatin1String(kResources[i].name) + u' ' + m_text[i] + kCrLf;
    if (lines.isEmpty())
        return QString();
    return (createNew ? QStringLiteral("CREATE PROFILE ") : QStringLiteral("ALTER PROFILE ")) + SecurityNames::Quoted(name)
         + QStringLiteral(" LIMIT ") + kCrLf + lines;
}
