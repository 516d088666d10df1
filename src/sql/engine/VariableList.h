#pragma once

#include <QString>
#include <QVector>

// The rows of the program's one variables dialog: every substitution and bind variable any
// statement has named since start-up, with the value last given. A run marks them
// unassigned; the values stay.
class VariableList {
public:
    struct Row {
        QString name;     // bind: upper case, without ":"; substitution: "&" + name as written
        QString value;    // as typed; "<" + type + ">" for Cursor, CLOB, BLOB and Object
        bool assigned = false;
        QString type = QStringLiteral("String"); // or "Substitution" for "&" rows
        bool named = false; // the statement being prepared names it (the row is shown)
    };

    // The one list of the program.
    static VariableList& Shared();

    // Collects the statement's variables (isScript: "&" substitution variables, else ":"
    // bind variables); appends one blank to sql when it looks at it. True when it found any.
    bool AddVariables(QString& sql, bool isScript);
    // Every row unassigned, so the dialog asks again.
    void ClearVariables();
    bool isAllAssigned() const;
    // A new row, or the value of an existing one.
    void AddAVar(const QString& name, const QString& value);
    void DelAVar(const QString& name);
    // Lists name with value, replacing the value of a row already listed (DEFINE, "@"
    // arguments): a script run again with other arguments gets the new ones.
    void DefineAVar(const QString& name, const QString& value);

    QVector<Row>& Rows() { return m_rows; }
    const QVector<Row>& Rows() const { return m_rows; }
    int Find(const QString& name) const;
    void Clear() { m_rows.clear(); }

    // The names found in a text, in order, without duplicates (for tests and the dialog).
    static QStringList BindNames(const QString& sql);
    static QStringList SubstitutionNames(const QString& sql);

private:
    void Name(const QString& name);
    QVector<Row> m_rows;
};
