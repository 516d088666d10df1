#include "dba/security/ChangeScript.h"

namespace {
const QString kScriptSep = QStringLiteral(";\r\n");
const QString kScriptCrLf = QStringLiteral("\r\n");

QString WithoutNotes(QString statement)
{
    while (statement.startsWith(QLatin1String("-- "))) {
        const int end = int(statement.indexOf(kScriptCrLf));
        if (end < 0)
            return QString();
        statement.remove(0, end + 2);
    }
    return statement;
}
} // namespace

bool ChangeScript::IsEmpty() const { return Statements().isEmpty(); }

QString ChangeScript::Text() const
{
    QString t;
    for (const QString& s : own)
        t += s + kScriptSep + (blankAfterOwn ? kScriptCrLf : QString());
    for (const ScriptSection& sec : sections) {
        if (sec.IsEmpty())
            continue;
        t += kScriptCrLf + QStringLiteral("-- ") + sec.heading + kScriptCrLf;
        for (const QString& s : sec.statements)
            t += sec.blocks ? s + kScriptCrLf + QStringLiteral("/") + kScriptCrLf : s + kScriptSep;
    }
    return t;
}

QStringList ChangeScript::Statements() const
{
    QStringList out = own;
    for (const ScriptSection& sec : sections)
        for (const QString& s : sec.statements)
            if (const QString sent = WithoutNotes(s); !sent.isEmpty())
                out << sent;
    return out;
}
