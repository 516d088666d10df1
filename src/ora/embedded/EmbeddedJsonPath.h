#pragma once

#include "ora/embedded/EmbeddedJsonDocument.h"

#include <QString>
#include <QVector>

// A SQL/JSON path expression ("$.a.b[0 to 2]", "$.*[last]") and the items it selects in a
// document, in lax mode: a member step reaches into the objects of an array, an array step
// takes a lone item as an array of one. Raises ORA-40597 for a path that does not read.
class EmbeddedJsonPath {
public:
    explicit EmbeddedJsonPath(const QString& path);
    QVector<const EmbeddedJsonDocument::Node*> Select(const EmbeddedJsonDocument::Node& root) const;

private:
    struct Range {
        int from = 0, to = 0; // counted from the end where fromLast / toLast
        bool fromLast = false, toLast = false;
    };
    struct Step {
        enum class Kind { Member, AnyMember, Elements, AnyElement };
        Kind kind = Kind::Member;
        QString key;
        QVector<Range> ranges;
    };
    [[noreturn]] void Refuse() const;
    QString m_path;
    QVector<Step> m_steps;
};
