#include "objects/PlsqlTestBlock.h"

#include "common/SqlNames.h"

#include <QRegularExpression>
#include <QSet>

namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QString kCommentStart = QStringLiteral("      --\t");

// What the rows of one subprogram add to its block.
struct Parts {
    QString declarations;
    QString arguments;
    QString comments;
    QSet<QString> madeBinds; // upper-cased
};

bool IsBindName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]*$"));
    return plain.match(name).hasMatch();
}

// The bind names the rows use as they are, upper-cased (unquoted binds ignore case), and RTN.
QSet<QString> TakenBinds(const QVector<ArgumentRow>& rows)
{
    QSet<QString> taken{QStringLiteral("RTN")};
    for (const ArgumentRow& r : rows)
        if (IsBindName(r.argumentName))
            taken.insert(r.argumentName.toUpper());
    return taken;
}

// A formal name that cannot follow ":" ("run it", "a-b") gets a bind made from it that no
// other bind of the block uses.
QString BindName(const QString& name, const QSet<QString>& taken, Parts& parts)
{
    if (IsBindName(name))
        return name;
    const auto ascii = [](QChar c) { return c.unicode() < 128; };
    const auto kept = [&](QChar c) {
        return ascii(c) && (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#'));
    };
    QString base;
    for (const QChar c : name)
        base += kept(c) ? c : QLatin1Char('_');
    if (!ascii(base[0]) || !base[0].isLetter())
        base.prepend(QStringLiteral("P_"));
    QString bind = base;
    for (int n = 2; taken.contains(bind.toUpper()) || parts.madeBinds.contains(bind.toUpper()); ++n)
        bind = base + QLatin1Char('_') + QString::number(n);
    parts.madeBinds.insert(bind.toUpper());
    return bind;
}

int Position(const ArgumentRow& r)
{
    bool ok = false;
    const int p = r.position.toInt(&ok);
    return ok ? p : -1;
}

void AddRow(const ArgumentRow& r, const QSet<QString>& taken, Parts& parts)
{
    const QString& name = r.argumentName;
    // A formal name that is not plain is quoted, or the call names an upper-cased namesake.
    const QString formal = QuoteIfNotPlain(name);
    if (!name.isEmpty() && PlsqlTestBlock::IsNonScalar(r.dataType)) {
        const QString qualified = PlsqlTestBlock::GetQualifiedTypeName(r.typeOwner, r.typeName, r.typeSubname);
        parts.declarations += QStringLiteral("    ") + formal + QLatin1Char(' ') + (qualified.isEmpty() ? r.dataType : qualified)
                              + QLatin1Char(';') + kCrLf;
        parts.arguments += QStringLiteral("      ") + formal + QStringLiteral(" => ") + formal + QLatin1Char(',') + kCrLf;
    } else if (!name.isEmpty()) {
        // The debugger binds the name of the comment line: it is the bind's, not the formal's.
        const QString bind = BindName(name, taken, parts);
        parts.comments += kCommentStart + bind + QLatin1Char('\t') + r.dataType + QLatin1Char('\t') + r.inOut + kCrLf;
        parts.arguments += QStringLiteral("      ") + formal + QStringLiteral(" => :") + bind + QLatin1Char(',') + kCrLf;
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
    const QSet<QString> taken = TakenBinds(rows);
    Parts parts;
    for (const ArgumentRow& r : rows) {
        function = function || Position(r) == 0;
        if (keep && !r.argumentName.isEmpty() && !keep(r.argumentName))
            continue;
        AddRow(r, taken, parts);
    }
    return Assemble(parts, function, callName);
}

QString PlsqlTestBlock::BuildPackageTestBlocks(const QString& owner, const QString& package, const QString& synonymOwner,
                                               const QString& synonymName, const QVector<ArgumentRow>& rows)
{
    const QString prefix = CallPrefix(owner, synonymOwner) + QuoteIfNotPlain(synonymName.isEmpty() ? package : synonymName)
                           + QLatin1Char('.');
    QString out;
    const QSet<QString> taken = TakenBinds(rows);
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
        AddRow(r, taken, parts);
    }
    if (!rows.isEmpty())
        finish();
    return out;
}
