#include "reports/ReportCatalogue.h"

const QString ReportCatalogue::kUsersQuery = QStringLiteral("select username from all_users order by username");

QStringList ReportCatalogue::TabCaptions()
{
    return {QStringLiteral("All Reports"),         QStringLiteral("System Reports"),
            QStringLiteral("Object Reports"),      QStringLiteral("Performance Reports"),
            QStringLiteral("Security Reports"),    QStringLiteral("Misellaneous Reports")};
}

const QVector<ReportCatalogue::Report>& ReportCatalogue::Reports()
{
    static const QVector<Report> reports = [] {
        struct Row { int tab; const char* name; const char* code; };
        const Row rows[] = {
            {SystemReports, "Database Summary", "DBINFO"},
            {SystemReports, "Initialization Parameters", "INIT_PARAMETER"},
            {SystemReports, "Tablespace Summary", "TB_SPACE"},
            {ObjectReports, "Objects Information (All Objects)", "ALL_OBJECTS"},
            {ObjectReports, "Invalid Objects", "INVALID_OBJECT"},
            {ObjectReports, "Table and Column Information", "USER_TABLE"},
            {ObjectReports, "View and Column Information", "USER_VIEW"},
            {ObjectReports, "Index and Column Information", "USER_INDEX"},
            {ObjectReports, "Stored Procedures", "PROCEDURE"},
            {ObjectReports, "Stored Functions", "FUNCTION"},
            {ObjectReports, "Packages", "PACKAGE"},
            {ObjectReports, "Package Bodies", "PACKAGE_BODY"},
            {ObjectReports, "Triggers", "TRIGGER"},
            {ObjectReports, "Types", "TYPE"},
            {ObjectReports, "Types Bodies", "TYPE_BODY"},
            {ObjectReports, "Java Sources", "JAVA_SOURCE"},
            {ObjectReports, "Sequences", "SEQUENCE"},
            {ObjectReports, "Synonyms", "USER_SYNONYMS"},
            {ObjectReports, "Views", "VIEW"},
            {PerformanceReports, "Database Cache Hit Ratio", "HIT_RATIO"},
            {PerformanceReports, "Session Wait Time", "SESSION_WAIT"},
            {PerformanceReports, "System Wait Time", "SYSTEM_TIME"},
            {PerformanceReports, "System Statistics", "SYSSTAT"},
            {PerformanceReports, "Latch Sleep Statistics", "LATCH_SLEEP"},
            {PerformanceReports, "Latch Spin Statistics", "LATCH_SPIN"},
            {PerformanceReports, "Physical I/O by Tablespaces", "IO_BY_TABLESPACE"},
            {PerformanceReports, "Rollback Segment Performance", "ROLLBACK_CONT"},
            {PerformanceReports, "Top SQL by Buffer Gets", "TOP_SQL_BUFFER"},
            {PerformanceReports, "Top SQL by Disk Reads", "TOP_SQL_DISK"},
            {PerformanceReports, "Top SQL by Executions", "TOP_SQL_EXECUTION"},
            {PerformanceReports, "Top SQL by Rows Processed", "TOP_SQL_ROW"},
            {PerformanceReports, "Top SQL by Sorts", "TOP_SQL_SORT"},
            {SecurityReports, "User List", "ALL_USER"},
            {SecurityReports, "Role List", "ROLE_LIST"},
            {SecurityReports, "Privilege Granted to Role", "PRIV_TO_ROLE"},
            {SecurityReports, "Privilege Granted to User", "PRIV_TO_USER"},
            {SecurityReports, "Privilege Granted to Objects", "GRANT_TO_TABLE"},
            {SecurityReports, "Privilege Granted by Grantor", "ALL_GRANT"},
            {MiscReports, "Highly Fragmented Objects", "TABLE_HIGH_EXTENTS"},
            {MiscReports, "Objects Reaching Max Extents", "FREE_EXTENTS"},
            {MiscReports, "Non-System Objects in System Tablespace", "NON_SYS_OBJECT"},
            {MiscReports, "Size of Tables and Indexes", "TABLE_SIZE"},
        };
        const char* const types[] = {"", "", "System", "Object", "Performance", "Security", "Miscellaneous"};
        QVector<Report> out;
        for (const Row& r : rows)
            out.append({r.tab, QString::fromLatin1(r.name), QString::fromLatin1(types[r.tab]), QString::fromLatin1(r.code)});
        return out;
    }();
    return reports;
}

QVector<ReportCatalogue::Report> ReportCatalogue::ReportsOfTab(int tab)
{
    QVector<Report> out;
    for (const Report& r : Reports())
        if (tab == AllReports || r.tab == tab)
            out.append(r);
    return out;
}

const ReportCatalogue::Report* ReportCatalogue::Find(const QString& code)
{
    for (const Report& r : Reports())
        if (r.code == code)
            return &r;
    return nullptr;
}

QVector<ReportCatalogue::Field> ReportCatalogue::Fields(const QString& code, const QString& user)
{
    const QString me = user.toUpper();
    const QString all = QStringLiteral("%");
    auto is = [&code](std::initializer_list<const char*> codes) {
        for (const char* c : codes)
            if (code == QLatin1String(c))
                return true;
        return false;
    };
    auto owner = [&](const QString& label) { return Field{1, QStringLiteral("owner"), label, me, kUsersQuery}; };
    auto text = [&](const char* bind, const QString& label, const QString& value) {
        return Field{0, QString::fromLatin1(bind), label, value, QString()};
    };

    if (code == QLatin1String("USER_INDEX"))
        return {owner(QStringLiteral("Index Owner")), text("index_name", QStringLiteral("Index Name"), all)};
    if (code == QLatin1String("USER_TABLE"))
        return {owner(QStringLiteral("Table Owner")), text("table_name", QStringLiteral("Table Name"), all)};
    if (code == QLatin1String("USER_VIEW"))
        return {owner(QStringLiteral("View Owner")), text("table_name", QStringLiteral("View Name"), all)};
    if (is({"VIEW", "FUNCTION", "JAVA_SOURCE", "PACKAGE", "PACKAGE_BODY", "PROCEDURE", "TRIGGER", "TYPE", "TYPE_BODY"}))
        return {owner(code + QStringLiteral(" Owner")), text("name", code + QStringLiteral(" Name"), all)};
    if (is({"ALL_OBJECTS", "INVALID_OBJECT"}))
        return {owner(QStringLiteral("Object Owner")),
                Field{1, QStringLiteral("type"), QStringLiteral("Object Type"), all,
                      QStringLiteral("select distinct object_type from all_objects order by 1")},
                text("name", QStringLiteral("Object Name"), all)};
    if (code == QLatin1String("PRIV_TO_USER"))
        return {Field{1, QStringLiteral("usr"), QStringLiteral("GRANTEE (USER)"), me,
                      QStringLiteral("select username from all_users union select 'PUBLIC' from dual order by 1")}};
    if (code == QLatin1String("PRIV_TO_ROLE"))
        return {Field{1, QStringLiteral("usr"), QStringLiteral("Grantee (Role)"), all,
                      QStringLiteral("select role from dba_roles order by 1")}};
    if (code == QLatin1String("GRANT_TO_TABLE"))
        return {owner(QStringLiteral("Table Owner")), text("name", QStringLiteral("Table Name"), all)};
    if (code == QLatin1String("ALL_GRANT"))
        return {owner(QStringLiteral("Grantor (Username)"))};
    if (code == QLatin1String("FREE_EXTENTS"))
        return {text("free", QStringLiteral("Available Extents Less Than"), QStringLiteral("10"))};
    if (code == QLatin1String("TABLE_SIZE"))
        return {owner(QStringLiteral("Username"))};
    if (code == QLatin1String("USER_SYNONYMS"))
        return {Field{1, QStringLiteral("owner"), QStringLiteral("Synonym Owner (User)"), QStringLiteral("PUBLIC"),
                      QStringLiteral("select username from all_users  UNION select 'PUBLIC' from dual order by 1 ")},
                text("name", QStringLiteral("Synonym Name"), all),
                Field{1, QStringLiteral("owner2"), QStringLiteral("Object Owner (User)"), me,
                      QStringLiteral("select username from all_users order by 1 ")}};
    if (code == QLatin1String("TABLE_HIGH_EXTENTS"))
        return {text("PCT", QStringLiteral("Fragmention Threshold (1 - 100)%"), QStringLiteral("90"))};
    if (code == QLatin1String("SEQUENCE"))
        return {owner(QStringLiteral("Sequence Owner")), text("name", QStringLiteral("Sequence Name"), all)};
    if (code == QLatin1String("SESSION_WAIT"))
        return {Field{1, QStringLiteral("owner"), QStringLiteral("Username"), all, kUsersQuery},
                text("sid", QStringLiteral("Session ID (SID)"), all)};
    return {};
}
