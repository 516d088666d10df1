#pragma once

#include <QString>

struct sqlite3;

// The constraint a view's WITH CHECK OPTION (type V) or WITH READ ONLY (type O) gives it, as
// the dictionary shows it, read from the view's query text.
class EmbeddedViewConstraints {
public:
    struct Option {
        QString type; // "V", "O", or empty when the query has neither
        QString name; // the name given with CONSTRAINT, else empty
    };
    static Option Read(const QString& queryText);
    // tvk_view_option(text, part): part 0 the type, 1 the name given (NULL when none).
    static void Register(sqlite3* db);
    // The rows for ALL_CONSTRAINTS, in its column order.
    static QString Rows();
};
