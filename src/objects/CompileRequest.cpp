#include "objects/CompileRequest.h"

#include "common/CreateHeader.h"

#include <QRegularExpression>

CompileRequest CompileRequest::Make(const QString& text, int shownObjects, const QString& schema)
{
    CompileRequest r;
    if (text.isEmpty()) {
        r.empty = true;
        return r;
    }
    static const QRegularExpression create(QStringLiteral("^[ \\t]*CREATE\\s+(?:OR\\s+REPLACE\\s+)?(?:(?:NON)?EDITIONABLE\\s+)?"
                                                          "(?:(?:NO)?FORCE\\s+)?(?:PROCEDURE|FUNCTION|PACKAGE|TRIGGER|TYPE|VIEW)\\b"),
                                           QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    const QRegularExpressionMatch first = create.match(text);
    const QRegularExpressionMatch second = first.hasMatch() ? create.match(text, first.capturedEnd()) : QRegularExpressionMatch();
    if (shownObjects > 1 || second.hasMatch()) {
        r.refusal = QStringLiteral("The editor holds more than one object. Show one object to compile it.");
        return r;
    }
    QString statement = first.hasMatch() ? text.mid(first.capturedStart()) : text;
    ParseCreateHeader(statement, r.type, r.name, r.owner);
    // the compile runs with this as the current schema, so that the unit lands there and the
    // names it leaves unqualified (a trigger's table) resolve there too
    if (r.owner.isEmpty())
        r.owner = schema;
    statement.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    r.statement = statement;
    return r;
}

int CompileRequest::EditorLine(const QString& errorLine, bool trigger, int linesBeforeBlock)
{
    bool ok = false;
    const int n = errorLine.trimmed().toInt(&ok);
    const int line = ok ? n : 0;
    return trigger ? line + linesBeforeBlock - 1 : line;
}
