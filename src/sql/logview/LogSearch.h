#pragma once

#include <QString>
#include <QVector>

#include <functional>

// Reading the execution log files: where a record begins, its fields, the filters of the
// viewer's search and the search of one file. A record begins where a line begins with
// the label "SQLWorkspace" followed by blanks and ":", so a statement that holds the word
// never splits its record; each record of a file is listed at most once.
class LogSearch {
public:
    static constexpr int kStatementShown = 150;
    static constexpr int kResultLimit = 3000;

    // The five filter boxes: workspace, start time, user name, server name, statement.
    struct Filters {
        QString text[5];
        bool AllEmpty() const;
    };

    struct Record {
        QString workspace, startTime, username, servername;
        QString block; // from the line after "Servername" to the record's end
    };

    struct Row {
        QString file;     // the file's list text
        int position = 0; // of the record in the file's text, from 1
        Record record;
        QString statement; // as shown
        QString path;
    };

    // Positions (from 0) of the records' first characters.
    static QVector<int> RecordStarts(const QString& text);
    // The record beginning at position (from 0): true when it passes the filters.
    static bool ParseLogRecord(const QString& text, int position, const Filters& filters, Record& out);
    // The same with the text's record starts already found, so a search scans the text once.
    static bool ParseLogRecord(const QString& text, const QVector<int>& starts, int position, const Filters& filters,
                               Record& out);
    // The statement column: without "-- Statement", cut at 150 characters with "...".
    static QString ShownStatement(const QString& block);
    // Matches of the text as a pattern, case ignored; 0 for a pattern that is not valid.
    static int CountMatches(const QString& pattern, const QString& text);
    // The filter that drives a file's search (fewest matches above 0 in the preview's
    // text, the earlier on a tie, the last non-empty one when none matches); -1 for none.
    static int DrivingFilter(const Filters& filters, const QString& previewText);

    // Searches one file's text from occurrence to occurrence of the driving text (plain,
    // case ignored, also inside words) and appends a row for each record that passes.
    // progress(line, lines) runs after each occurrence; it returns false to stop. The
    // search ends too once rows holds limit rows (limit above 0).
    static void SearchText(const QString& text, const Filters& filters, const QString& drivingText,
                           const QString& displayName, const QString& path, int limit, QVector<Row>& rows,
                           const std::function<bool(int line, int lines)>& progress = {});
};
