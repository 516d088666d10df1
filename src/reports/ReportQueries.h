#pragma once

#include <QString>
#include <QVector>

class ReportPageWriter;

// The report table: per report code the ordered sections of its page, each a form, a
// section title, a fixed statement and, for the grouped forms, how many leading columns
// make one master row. Values reach the statements only as bind variables.
class ReportQueries {
public:
    enum Form { Table, Record, MasterDetail, Source };
    struct Section {
        Form form = Table;
        QString title;
        QString sql;
        int gid = 0;
    };

    // The sections of code; none for a code the table does not hold. majorVersion chooses
    // the column view of the table and view column reports.
    static QVector<Section> Sections(const QString& code, int majorVersion);
    // The object type a stored-code report lists (PACKAGE_BODY is PACKAGE BODY).
    static QString StoredCodeType(const QString& code);

    // The whole page of one run: head, print time, title in capitals, the parameter block
    // when there is one, the sections, the end. paramBlock is the escaped text of the
    // parameter lines. Raises what the page file raises; a refused statement is written in
    // place of its section.
    static void Write(ReportPageWriter& page, const QString& code, const QString& title, int varCount,
                      const QString& paramBlock, int majorVersion);
};
