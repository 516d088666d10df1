#pragma once

#include <QPair>
#include <QString>
#include <QVector>

// The query that lists one kind's objects in one schema, with every value it needs as a
// bind: the schema, the kind word, the name condition and the synonym target types never
// stand in the text.
class ObjectListQuery {
public:
    struct Request {
        int kind = 0;             // object kind index 0 to 12
        int majorVersion = 0;     // of the server; 0 when unknown
        bool selectorLayout = false;
        QString schema;
        QString filterOp;         // "=", "LIKE" or "NOT LIKE"; anything else means no condition
        QString filterText;
        // The synonym type filter's answer (full layout only): "%" or empty for every type,
        // otherwise comma-separated type words, most of them quoted.
        QString synonymTypes;
    };

    QString sql;
    QVector<QPair<QString, QString>> binds; // name, value, in the order they are added

    static ObjectListQuery Compose(const Request& r);
    // The type words of a synonym filter answer, unquoted; empty for every type.
    static QStringList SynonymTypeWords(const QString& answer);

    // Bind names of the name condition and of the n-th synonym type (from 1).
    static QString FilterBind() { return QStringLiteral("obj_name_filter"); }
    static QString SynonymTypeBind(int n) { return QStringLiteral("syn_type%1").arg(n); }
};
