#include "objects/PlsqlTestBlock.h"

#include "common/SqlNames.h"

#include <QSet>

namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QString kCommentStart = QStringLiteral("      --\t");

// What the rows of one subprogram add to its block.
struct Parts {
    QString declarations;
    QString arguments;
    QString comments;
};

int Position(const ArgumentRow& r)
{
    bool ok = false;
    const int p = r.position.toInt(&ok);
    return ok ? p : -1;
}

void AddRow(const ArgumentRow& r, Parts& parts)
{
    const QString& name = r.argumentName;
    // A formal name that is not plain is quoted, or the call names an upper-cased namesake;
    // the bind keeps the name, as the debugger reads it from the comment line.
    const QString formal = QuoteIfNotPlain(name);
    if (!name.isEmpty() && PlsqlTestBlock::IsNonScalar(r.dataType)) {
        const QString qualified = PlsqlTestBlock::GetQualifiedTypeName(r.typeOwner, r.typeName, r.typeSubname);
        parts.declarations += QStringLiteral("    ") + formal + QLatin1Char(' ') + (qualified.isEmpty() ? r.dataType : qualified)
                              + QLatin1Char(';') + kCrLf;
        parts.arguments += QStringLiteral("      ") + formal + QStringLiteral(" => ") + formal + QLatin1Char(',') + kCrLf;
    } else if (!name.isEmpty()) {
        parts.comments += kCommentStart + name + QLatin1Char('\t') + r.dataType + QLatin1Char('\t') + r.inOut + kCrLf;
        parts.arguments += QStringLiteral("      ") + formal + QStringLiteral(" => :") + name + QLatin1Char(',') + kCrLf;
    } else if (Position(r) == 0) {
        parts.comments += kCommentStart + QStringLiteral("RTN\t") + r.dataType + QLatin1Char('\t') + r.inOut + kCrLf;
    }
}

QString Assemble(const Parts& parts, bool function, const QString& callName)
{
    QString out;
    if (!parts.declarations.isEmpty())
        out += QStringLiteral("DECLARE") + kCrLf + QStringLiteral("    -- NON-SCALAR PARAMETERS NEED FURTHER PROCESSING") + kCrLf
               + parts.declarations;
    out += QStringLiteral("BEGIN") + kCrLf + QStringLiteral("    ");
    if (function)
        out += QStringLiteral(":RTN := ");
    out += callName;
    if (!parts.arguments.isEmpty())
        out += QLatin1Char('(') + kCrLf + parts.arguments.left(parts.arguments.size() - 3) + QLatin1Char(')');
    out += QLatin1Char(';') + kCrLf;
    if (!parts.comments.isEmpty())
        out += kCommentStart + QStringLiteral("<<ARG>>") + kCrLf + parts.comments;
    out += QStringLiteral("END;");
    return out;
}

// The prefix of a call: none through a public synonym, the synonym's owner through a
// private one, else the object's owner.
QString CallPrefix(const QString& owner, const QString& synonymOwner)
{
    if (synonymOwner == QLatin1String("PUBLIC"))
        return QString();
    return QuoteIfNotPlain(synonymOwner.isEmpty() ? owner : synonymOwner) + QLatin1Char('.');
}
} // namespace

bool PlsqlTestBlock::IsNonScalar(const QString& dataType)
{
    static const QSet<QString> words{
        QStringLiteral("BFILE"),          QStringLiteral("BLOB"),          QStringLiteral("CHAR"),
        QStringLiteral("CLOB"),           QStringLiteral("MLSLABEL"),      QStringLiteral("NCHAR"),
        QStringLiteral("NCLOB"),          QStringLiteral("OBJECT"),        QStringLiteral("PL/SQL BOOLEAN"),
        QStringLiteral("PL/SQL RECORD"),  QStringLiteral("PL/SQL TABLE"),  QStringLiteral("RAW"),
        QStringLiteral("REF"),            QStringLiteral("REF CURSOR"),    QStringLiteral("TABLE"),
        QStringLiteral("UNDEFINED"),      QStringLiteral("VARRAY")};
    return words.contains(dataType);
}

QString PlsqlTestBlock::GetQualifiedTypeName(const QString& typeOwner, const QString& typeName, const QString& typeSubname)
{
    QString out;
    if (!typeOwner.isEmpty())
        out = QuoteIfNotPlain(typeOwner) + QLatin1Char('.') + QuoteIfNotPlain(typeName);
    if (!typeSubname.isEmpty())
        out += QLatin1Char('.') + QuoteIfNotPlain(typeSubname);
    return out;
}

QString PlsqlTestBlock::BuildTestBlock(const QString& kind, const QString& owner, const QString& name, const QString& package,
                                       const QString& synonymOwner, const QString& synonymName,
                                       const QVector<ArgumentRow>& rows, const ArgumentFilter& keep)
{
    const bool packaged = kind == QLatin1String("PACKAGE");
    QString callName = CallPrefix(owner, synonymOwner);
    if (packaged)
        callName += QuoteIfNotPlain(synonymName.isEmpty() ? package : synonymName) + QLatin1Char('.') + QuoteIfNotPlain(name);
    else
        callName += QuoteIfNotPlain(synonymName.isEmpty() ? name : synonymName);

    bool function = kind == QLatin1String("FUNCTION");
    Parts parts;
    for (const ArgumentRow& r : rows) {
        function = function || Position(r) == 0;
        if (keep && !r.argumentName.isEmpty() && !keep(r.argumentName))
            continue;
        AddRow(r, parts);
    }
    return Assemble(parts, function, callName);
}

QString PlsqlTestBlock::BuildPackageTestBlocks(const QString& owner, const QString& package, const QString& synonymOwner,
                                               const QString& synonymName, const QVector<ArgumentRow>& rows)
{
    const QString prefix = CallPrefix(owner, synonymOwner) + QuoteIfNotPlain(synonymName.isEmpty() ? package : synonymName)
                           + QLatin1Char('.');
    QString out;
    Parts parts;
    bool function = false;
    QString callName;
    const auto finish = [&] {
        out += Assemble(parts, function, callName) + kCrLf + kCrLf;
        parts = Parts();
    };
    for (int i = 0; i < rows.size(); ++i) {
        const ArgumentRow& r = rows[i];
        bool starts = i == 0;
        if (i > 0) {
            const ArgumentRow& prev = rows[i - 1];
            starts = Position(r) == 0 || r.sequence.toInt() <= prev.sequence.toInt() || r.objectName != prev.objectName;
            if (starts)
                finish();
        }
        if (starts) {
            function = r.argumentName.isEmpty() && !r.dataType.isEmpty();
            callName = prefix + QuoteIfNotPlain(r.objectName);
        }
        AddRow(r, parts);
    }
    if (!rows.isEmpty())
        finish();
    return out;
}
