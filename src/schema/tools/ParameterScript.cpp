#include "schema/tools/ParameterScript.h"

#include <QRegularExpression>

QString ParameterScript::Script::Text() const
{
    QString text;
    for (const QString& s : statements)
        text += s + QStringLiteral(";\r\n");
    return text;
}

QString ParameterScript::ScopeSuffix(int serverMajorVersion, const QString& scope)
{
    return serverMajorVersion < 9 ? QString() : QStringLiteral(" SCOPE=") + scope;
}

bool ParameterScript::IsNumber(const QString& value)
{
    // Digits with one point and an exponent, whatever the locale: "1,5" and "1,000" are no numbers.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    return number.match(value.trimmed()).hasMatch();
}

bool ParameterScript::Literal(const QString& name, const QString& value, QString& literal, QString& problem)
{
    const QString bare = value.trimmed();
    if (IsNumber(value) || bare.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ||
        bare.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
        literal = bare;
        return true;
    }
    if (value.contains(QLatin1Char('\''))) {
        literal = value;
        return true;
    }
    if (value.contains(QLatin1Char(','))) {
        problem = QStringLiteral("The value of ") + name +
                  QStringLiteral(" holds a comma. Enclose it in single quotes, or each value of a list, as in 'a','b'.");
        return false;
    }
    literal = QLatin1Char('\'') + value + QLatin1Char('\'');
    return true;
}

ParameterScript::Script ParameterScript::Build(const QVector<Change>& changes, int serverMajorVersion,
                                               const QString& scope)
{
    Script script;
    const QString suffix = ScopeSuffix(serverMajorVersion, scope);
    for (const Change& c : changes) {
        QString literal;
        if (!Literal(c.name, c.value, literal, script.problem)) {
            script.statements.clear();
            script.rows.clear();
            return script;
        }
        const bool deferred = c.modifiable.trimmed().compare(QLatin1String("DEFERRED"), Qt::CaseInsensitive) == 0;
        script.statements << QStringLiteral("ALTER SYSTEM SET ") + c.name + QLatin1Char('=') + literal +
                                 (deferred ? QStringLiteral(" DEFERRED") : QString()) + suffix;
        script.rows << c.row;
    }
    return script;
}
