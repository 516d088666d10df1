#include "dba/security/UserDdlScript.h"

#include "common/PasswordMask.h"
#include "common/TextTrim.h"
#include "dba/security/QuotaClauses.h"
#include "dba/security/SecurityNames.h"
#include "dba/security/TabPanel.h"

namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QString kSep = QStringLiteral(";\r\n");
const QString kBlockEnd = QStringLiteral("\r\n/\r\n");

QString Quoted(const QString& s) { return SecurityNames::Quoted(s); }


QString Field(const PanelFetch& f, int row, const QString& name)
{
    // a driver may give the names as the table declares them
    for (int c = 0; c < f.fields.size(); ++c)
        if (f.fields[c].compare(name, Qt::CaseInsensitive) == 0)
            return f.rows[row].value(c);
    return QString();
}

QString UserDefinition(const QString& name, const PanelFetch& f)
{
    const QStringList r = f.rows.value(0);
    const QString status = r.value(1), profile = r.value(4), password = r.value(8);
    QString t = QStringLiteral("-- <<< Create User >>>") + kCrLf;
    t += QStringLiteral("CREATE USER ") + Quoted(name) + QStringLiteral(" PROFILE ") + Quoted(profile) + u' ';
    if (password == QLatin1String("EXTERNAL"))
        t += QStringLiteral("IDENTIFIED EXTERNALLY ") + kCrLf;
    else
        t += QStringLiteral("IDENTIFIED BY ") + Quoted(PasswordMask::Stars()) + u' ' + kCrLf;
    if (status.contains(QLatin1String("EXPIRE")))
        t += QStringLiteral(" PASSWORD EXPIRE ");
    t += QStringLiteral(" DEFAULT TABLESPACE ") + Quoted(r.value(2)) + u' ' + kCrLf;
    t += QStringLiteral(" TEMPORARY TABLESPACE ") + Quoted(r.value(3)) + u' ' + kCrLf;
    if (status.contains(QLatin1String("LOCKED")))
        t += QStringLiteral(" ACCOUNT LOCK ");
    return TrimAll(t) + kSep;
}

QString RoleDefinition(const QString& name, const PanelFetch& f)
{
    const QString required = f.rows.value(0).value(1);
    QString t = QStringLiteral("-- <<< Create Role >>>") + kCrLf + QStringLiteral("CREATE ROLE ") + Quoted(name) + u' ';
    if (required == QLatin1String("NO"))
        t += QStringLiteral(" NOT IDENTIFIED ") + kCrLf;
    else if (required == QLatin1String("YES"))
        t += QStringLiteral("IDENTIFIED BY ") + Quoted(PasswordMask::Stars()) + u' ' + kCrLf;
    else if (required == QLatin1String("EXTERNAL"))
        t += QStringLiteral(" IDENTIFIED EXTERNALLY ") + kCrLf;
    else if (required == QLatin1String("GLOBAL"))
        t += QStringLiteral(" IDENTIFIED GLOBALLY ") + kCrLf;
    return TrimAll(t) + kSep;
}

QString Heading(const PanelFetch& f, const char* text)
{
    return f.rows.isEmpty() ? QString() : kCrLf + QString::fromLatin1(text) + kCrLf;
}
} // namespace

QVector<PanelQuery> UserDdlScript::Queries(bool user, const QString& name)
{
    const QVector<QPair<QString, QString>> bind{{QStringLiteral("username"), name}};
    QVector<PanelQuery> q;
    if (user)
        q << PanelQuery{QStringLiteral("select USERNAME,ACCOUNT_STATUS, DEFAULT_TABLESPACE, TEMPORARY_TABLESPACE, ")
                            + QStringLiteral(" PROFILE, LOCK_DATE, EXPIRY_DATE, CREATED, PASSWORD  from dba_users where username=:username"),
                        bind};
    else
        q << PanelQuery{QStringLiteral("select role, password_required  from dba_roles where role=:username"), bind};
    q << PanelQuery{QStringLiteral("select granted_role, admin_option,default_role from dba_role_privs where grantee=:username order by 1"), bind};
    q << PanelQuery{QStringLiteral("select privilege,admin_option from dba_sys_privs where grantee=:username order by 1"), bind};
    // TYPE tells a directory, whose grant names no owner
    q << PanelQuery{QStringLiteral("select PRIVILEGE,OWNER, TABLE_NAME, GRANTABLE, TYPE from dba_tab_privs where grantee=:username order by 3"), bind};
    if (user)
        q << PanelQuery{QStringLiteral("select tablespace_name, max_bytes from dba_ts_quotas where username=:username order by 1 "), bind};
    q << PanelQuery{QStringLiteral("SELECT GRANTED_GROUP, GRANT_OPTION, INITIAL_GROUP FROM DBA_RSRC_CONSUMER_GROUP_PRIVS WHERE GRANTEE = :username order by 1"),
                    bind};
    return q;
}

QString UserDdlScript::Block(bool user, const QString& name, const QVector<PanelFetch>& results, QString& error)
{
    const int expected = user ? 6 : 5;
    if (results.size() != expected) {
        error = QStringLiteral("The script's queries did not all run.");
        return QString();
    }
    // every section needs its rows but the consumer groups, a feature the server may lack
    for (int i = 0; i < expected - 1; ++i)
        if (!results[i].ok) {
            error = TabPanels::Failure(results[i]);
            return QString();
        }
    if (results[0].rows.isEmpty()) {
        error = (user ? QStringLiteral("The user %1 does not exist.") : QStringLiteral("The role %1 does not exist.")).arg(name);
        return QString();
    }
    const PanelFetch &roles = results[1], &sys = results[2], &objs = results[3], &groups = results[expected - 1];
    QString t = user ? UserDefinition(name, results[0]) : RoleDefinition(name, results[0]);

    t += Heading(roles, "-- Granted Roles");
    QStringList nonDefault;
    for (const QStringList& r : roles.rows) {
        t += QStringLiteral("GRANT ") + Quoted(r.value(0)) + QStringLiteral(" TO ") + Quoted(name) + u' ';
        if (r.value(1) == QLatin1String("YES"))
            t += QStringLiteral("WITH ADMIN OPTION");
        if (r.value(2) == QLatin1String("NO"))
            nonDefault << Quoted(r.value(0));
        t += kSep;
    }
    if (user)
        t += nonDefault.isEmpty() ? QStringLiteral("ALTER USER ") + Quoted(name) + QStringLiteral("  DEFAULT ROLE  ALL") + kSep
                                  : QStringLiteral("ALTER USER ") + Quoted(name) + QStringLiteral(" DEFAULT ROLE ALL EXCEPT ") + nonDefault.join(u',') + kSep;

    t += Heading(sys, "-- Granted System Privileges");
    for (const QStringList& r : sys.rows)
        t += QStringLiteral("GRANT ") + r.value(0) + QStringLiteral(" TO ") + Quoted(name) + u' '
            + (r.value(1) == QLatin1String("YES") ? QStringLiteral("WITH ADMIN OPTION") : QString()) + kSep;

    t += Heading(objs, "-- Granted Object Privileges");
    for (int i = 0; i < objs.rows.size(); ++i) {
        const QString on = Field(objs, i, QStringLiteral("TYPE")) == QLatin1String("DIRECTORY")
            ? QStringLiteral("DIRECTORY ") + Quoted(Field(objs, i, QStringLiteral("TABLE_NAME")))
            : Quoted(Field(objs, i, QStringLiteral("OWNER"))) + u'.' + Quoted(Field(objs, i, QStringLiteral("TABLE_NAME")));
        t += QStringLiteral("GRANT ") + Field(objs, i, QStringLiteral("PRIVILEGE")) + QStringLiteral(" ON ") + on + QStringLiteral(" TO ") + Quoted(name) + u' ';
        // a role never holds an object privilege with the grant option
        if (user && Field(objs, i, QStringLiteral("GRANTABLE")) == QLatin1String("YES"))
            t += QStringLiteral("WITH GRANT OPTION");
        t += kSep;
    }

    if (user) {
        const PanelFetch& quotas = results[4];
        t += Heading(quotas, "-- User Quota");
        QString clauses;
        for (const QStringList& r : quotas.rows) {
            const QString size = QuotaClauses::ScriptText(r.value(1));
            if (!size.isEmpty())
                clauses += QStringLiteral(" QUOTA ") + size + QStringLiteral(" ON ") + Quoted(r.value(0)) + u' ';
        }
        if (!clauses.isEmpty())
            t += QStringLiteral("ALTER USER ") + Quoted(name) + u' ' + clauses + kSep;
    }

    if (!groups.ok) {
        // the rest stands; the server says why its groups are missing
        const QString why = TabPanels::Failure(groups);
        return t + QStringLiteral("-- ") + QString(why).replace(kCrLf, QStringLiteral(" ")).replace(u'\n', u' ') + kCrLf;
    }
    QString initial;
    for (const QStringList& r : groups.rows) {
        if (r.value(2) == QLatin1String("YES"))
            initial = r.value(0);
        t += QStringLiteral("BEGIN dbms_resource_manager_privs.grant_switch_consumer_group(grantee_name => '") + SecurityNames::InLiteral(name)
            + QStringLiteral("',consumer_group => '") + SecurityNames::InLiteral(r.value(0))
            + (r.value(1) == QLatin1String("YES") ? QStringLiteral("',grant_option => TRUE);END;") : QStringLiteral("',grant_option => FALSE);END;"))
            + kBlockEnd;
    }
    if (user && !initial.isEmpty())
        t += QStringLiteral("BEGIN dbms_resource_manager.set_initial_consumer_group(USER => '") + SecurityNames::InLiteral(name)
            + QStringLiteral("',consumer_group => '") + SecurityNames::InLiteral(initial) + QStringLiteral("');END;") + kBlockEnd;
    return t;
}

QString UserDdlScript::Build(bool user, const QStringList& names, const Fetch& fetch, QString& error)
{
    QString script;
    for (int i = 0; i < names.size(); ++i) {
        QVector<PanelFetch> results;
        for (const PanelQuery& q : Queries(user, names[i]))
            results << fetch(q);
        const QString block = Block(user, names[i], results, error);
        if (block.isEmpty())
            return QString();
        script += block;
        if (i + 1 < names.size())
            script += kCrLf + kCrLf + kCrLf;
    }
    return script;
}
