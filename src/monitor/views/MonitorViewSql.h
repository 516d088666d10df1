#pragma once

#include <QString>
#include <QVector>

// The statements of the monitor's Top SQL, Datafile and Others views and of its SQL detail
// pane, and how their figures are ranked into critical (2), near critical (1) and
// non-critical (0) rows.
class MonitorViewSql {
public:
    struct TopSqlTab {
        QString key, caption, toolTip, header;
        bool timed = false; // servers of release 10 and later only
    };
    // Six count tabs, then the eight time tabs.
    static const QVector<TopSqlTab>& TopSqlTabs();
    // The statement of a tab, the search condition on :sql_text when search is on; empty for
    // an unknown key. The time tabs are all in hundredths of a second.
    static QString TopSql(const QString& key, bool search);
    static QString SearchBind() { return QStringLiteral("sql_text"); }
    // "%" + the text without blanks at its ends + "%"; empty when that text is empty.
    static QString SearchPattern(const QString& typed);
    // Above critical (10) critical, above nearCritical (5) near critical.
    static int TopSqlStatus(double pct, double nearCritical = 5, double critical = 10);
    // The first 50 characters and "..." when longer, its line breaks and tabs as blanks.
    static QString ShortText(const QString& text);

    struct FileIoTab {
        QString key, caption;
        bool time = false;
    };
    static const QVector<FileIoTab>& FileIoTabs();
    static QString FileIo(const QString& key);
    // 20 or more critical, 10 or more near critical.
    static int FileIoStatus(double pct);

    static QString SortUsage();
    static QString LatchRatio();
    static QString FrequentPrograms();
    // At or above red critical, at or above yellow near critical.
    static int ThresholdStatus(double value, double yellow, double red);

    // The detail pane's statements: the address of an sql id (:sqlid), the figures of an
    // address (:address), the text's pieces (:address).
    static QString DetailAddressLookup();
    static QString DetailFigures(int majorVersion);
    static QString DetailText();
    // A per-execution cell: "#,##0.00" in the user's locale, "N/A" at 0 executions.
    static QString PerExecution(double value, double executions);
};
