#pragma once

#include "ora/core/OraError.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <exception>

// One error the compiler found: where (line and column from 1, as USER_ERRORS numbers them)
// and the text as the server words it ("PLS-00201: identifier 'X' must be declared",
// "PL/SQL: Statement ignored", "PL/SQL: ORA-00942: table or view does not exist").
struct PlsqlDiagnostic {
    int line = 0;
    int col = 0;
    QString text;
};

// The errors of one unit in the order the compiler met them.
class PlsqlDiagnostics {
public:
    void Add(int line, int col, const QString& text);
    bool IsEmpty() const { return m_list.isEmpty(); }
    int Count() const { return int(m_list.size()); }
    const QVector<PlsqlDiagnostic>& List() const { return m_list; }
    // As USER_ERRORS keeps them: by line and column, "Statement ignored" before what it ignores.
    QVector<PlsqlDiagnostic> Sorted() const;
    // The ORA-06550 an anonymous block with these errors fails with.
    OraError AsBlockError() const;

private:
    QVector<PlsqlDiagnostic> m_list;
};

// A PL/SQL exception on its way up the call stack: the server's error number and message,
// the user-defined exception it is (if any), and the "ORA-06512: at ..." lines of the frames
// it has left so far. Thrown as a C++ exception.
class PlsqlException : public std::exception {
public:
    PlsqlException(int code, QString message, int userId = 0);
    // An error the database layer raised ("ORA-00001: ...", maybe with lines under it).
    static PlsqlException FromOra(const OraError& e);

    int Code() const { return m_code; }           // 1403, 20001; 0 for a user exception bound to no number
    int UserId() const { return m_userId; }       // the user exception's id; 0 for the others
    const QString& Message() const { return m_message; }
    QStringList& Stack() { return m_stack; }
    const QStringList& Stack() const { return m_stack; }
    // SQLCODE and SQLERRM in a handler of it.
    int SqlCode() const;
    QString SqlErrm() const;
    // The text the client gets when nothing handles it.
    QString ClientText() const;
    OraError ToOra() const;
    const char* what() const noexcept override { return "PL/SQL exception"; }

private:
    int m_code;
    int m_userId;
    QString m_message;
    QStringList m_stack;
};

// The server's run-time errors of PL/SQL, as thrown.
namespace PlsqlErrors {
PlsqlException NoDataFound();
PlsqlException TooManyRows();
PlsqlException ValueError(const QString& detail = QString());
PlsqlException NumericOverflow();
PlsqlException CursorAlreadyOpen();
PlsqlException InvalidCursor();
PlsqlException CaseNotFound();
PlsqlException NoReturn();
PlsqlException Cancelled();
// A LOB locator FREETEMPORARY freed, or of the other kind of LOB: ORA-22275.
PlsqlException InvalidLob();
// DBMS_LOB given a NULL locator.
PlsqlException NullLob();
QString ServerText(int code, const QString& message);
// The message of a predefined exception's error; empty for other numbers.
QString StandardMessage(int code);
// "ORA-06512: at line 3" or "ORA-06512: at "DEMO.P", line 3".
QString AtLine(const QString& unit, int line);
} // namespace PlsqlErrors
