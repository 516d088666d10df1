#pragma once

#include "ora/OraPtr.h"

#include <QByteArray>
#include <QLocale>
#include <QString>

#include <functional>
#include <memory>
#include <string>

class QSaveFile;

// Writes one report page: its head, titles and print time, and a statement's rows in one of
// four forms (table, record, master-detail, source listing). Every value, heading, key and
// error text is escaped, so a value never changes the page. Runs on the worker with the
// statements; progress tells the window a row went out.
class ReportPageWriter {
public:
    struct Options {
        QString folder;                  // where the page goes
        QLocale locale;                  // values, the numeric test and the print time
        std::function<int()> draw;       // the page's number, 1 to 1000; random when unset
        std::function<QDateTime()> now;  // the print time; the clock when unset
        std::function<void()> progress;  // after every row
    };

    ReportPageWriter(OraDatabasePtr database, Options options);
    ~ReportPageWriter(); // a page still open is dropped, its number freed

    // A new page file and its head; raises when the file cannot be made.
    void OpenFile();
    // The page end; the page is on disk once this returns. Raises on a write failure.
    void CloseFile();
    void WriteLine(const QString& line);
    void WriteTitle1(const QString& line);
    void WriteTitle2(const QString& line);
    void WriteDateTime();
    // The four forms: a failure (a refused statement) writes its text in place of the rest.
    void WriteTable(const QString& sql, const QString& title);
    void WriteRecord(const QString& sql, const QString& title);
    void WriteMasterDetail(const QString& sql, const QString& title, int gid);
    void WriteSource(const QString& sql, const QString& title, int gid);

    // The current page's path; stays after CloseFile.
    QString PageFile() const { return m_path; }
    // The number the open page is written under (its title).
    int FileNumber() const { return m_fileNumber; }
    // Whether OpenFile made the page file (a later write may still have failed).
    bool Opened() const { return m_opened; }

    static QString Escaped(const QString& text);
    // Whether text, without surrounding blanks, reads as a number in locale.
    static bool IsNumeric(const QString& text, const QLocale& locale);

private:
    struct Cells;
    void Line(const QByteArray& bytes);
    void Line(const char* text);
    void Flush();
    OraDynasetPtr Open(const QString& sql, int options = 0);
    void WriteFailure(const std::exception& e);
    void Grouped(const QString& sql, int gid, bool source);
    bool Numeric(const QByteArray& utf8) const;
    // A value cell's line, right-aligned when the text is a number.
    void CellLine(const QByteArray& text, const char* tagEnd = ">");
    void ResetLastError();
    void ReleaseNumber();

    OraDatabasePtr m_db;
    Options m_options;
    QByteArray m_decimal, m_group;
    std::unique_ptr<QSaveFile> m_file;
    std::string m_buffer; // the chunk not yet written
    QString m_path;
    int m_fileNumber = 0;
    bool m_opened = false;
};
