#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The built-in reports: display name, type text, code and the tab that shows each, and the
// parameter fields each report asks for. The code is a report's identity: the list item
// keeps it, the command line names it and the run dispatches on it.
class ReportCatalogue {
public:
    // Tab indexes from 1: All Reports, then one per report type.
    enum Tab { AllReports = 1, SystemReports, ObjectReports, PerformanceReports, SecurityReports, MiscReports };
    static constexpr int kTabCount = 6;

    struct Report {
        int tab = 0;
        QString name, type, code;
    };
    // 0 a text box, 1 an editable drop-down filled by listQuery.
    struct Field {
        int kind = 0;
        QString bindName, description, defaultValue, listQuery;
    };

    static QStringList TabCaptions();
    // Every report, in the order they are added to the list.
    static const QVector<Report>& Reports();
    // The reports a tab shows, in that order (All Reports: every one).
    static QVector<Report> ReportsOfTab(int tab);
    // The report with exactly this code (case counts); null when none.
    static const Report* Find(const QString& code);
    // The fields a report asks for, in slot order; user stands for the window's user name.
    static QVector<Field> Fields(const QString& code, const QString& user);

    static const QString kUsersQuery;
};
