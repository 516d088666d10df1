#include "ora/embedded/EmbeddedArguments.h"

#include "ora/embedded/EmbeddedText.h"

#include <QHash>
#include <QRegularExpression>

namespace {
const QRegularExpression& Rx(const char* pattern)
{
    return EmbeddedText::Re(pattern);
}

QStringList SplitTopLevel(const QString& text, QChar separator)
{
    return EmbeddedText::SplitTopLevel(text, separator);
}

// The index just past the parenthesis that closes the one at open, or -1.
int ClosingParen(const QString& text, int open)
{
    const int close = EmbeddedText::ClosingParenthesis(text, open);
    return close < 0 ? -1 : close + 1;
}

QStringList NameParts(const QString& dotted)
{
    QStringList parts;
    for (const QString& p : dotted.split(QLatin1Char('.')))
        parts << EmbeddedArguments::DictionaryName(p.trimmed());
    return parts;
}

EmbeddedArguments::Type Builtin(const QString& word)
{
    struct Entry {
        const char* declared;
        const char* dataType;
    };
    static const Entry entries[] = {
        {"VARCHAR2", "VARCHAR2"}, {"VARCHAR", "VARCHAR2"}, {"STRING", "VARCHAR2"}, {"NVARCHAR2", "NVARCHAR2"},
        {"CHAR", "CHAR"}, {"CHARACTER", "CHAR"}, {"NCHAR", "NCHAR"}, {"NUMBER", "NUMBER"}, {"INTEGER", "NUMBER"},
        {"INT", "NUMBER"}, {"SMALLINT", "NUMBER"}, {"DEC", "NUMBER"}, {"DECIMAL", "NUMBER"}, {"NUMERIC", "NUMBER"},
        {"FLOAT", "FLOAT"}, {"REAL", "FLOAT"}, {"DOUBLE PRECISION", "FLOAT"}, {"BINARY_FLOAT", "BINARY_FLOAT"},
        {"BINARY_DOUBLE", "BINARY_DOUBLE"}, {"PLS_INTEGER", "PL/SQL PLS INTEGER"}, {"BINARY_INTEGER", "BINARY_INTEGER"},
        {"DATE", "DATE"}, {"TIMESTAMP", "TIMESTAMP"}, {"TIMESTAMP WITH TIME ZONE", "TIMESTAMP WITH TIME ZONE"},
        {"TIMESTAMP WITH LOCAL TIME ZONE", "TIMESTAMP WITH LOCAL TIME ZONE"},
        {"INTERVAL YEAR TO MONTH", "INTERVAL YEAR TO MONTH"}, {"INTERVAL DAY TO SECOND", "INTERVAL DAY TO SECOND"},
        {"CLOB", "CLOB"}, {"NCLOB", "NCLOB"}, {"BLOB", "BLOB"}, {"BFILE", "BFILE"}, {"RAW", "RAW"}, {"LONG", "LONG"},
        {"LONG RAW", "LONG RAW"}, {"ROWID", "ROWID"}, {"UROWID", "UROWID"}, {"BOOLEAN", "PL/SQL BOOLEAN"},
        {"SYS_REFCURSOR", "REF CURSOR"},
    };
    for (const Entry& e : entries)
        if (word == QLatin1String(e.declared)) {
            EmbeddedArguments::Type t;
            t.dataType = QString::fromLatin1(e.dataType);
            t.plsType = t.dataType.startsWith(QLatin1String("PL/SQL")) || t.dataType == QLatin1String("REF CURSOR")
                            ? QString()
                            : word;
            return t;
        }
    return {};
}

struct Header {
    bool function = false;
    QString name;
    QString params;
    QString returns;
};

// A subprogram's declaration from its PROCEDURE or FUNCTION word to its end.
bool ParseHeader(const QString& decl, Header& h)
{
    const auto m = Rx("^\\s*(PROCEDURE|FUNCTION)\\s+((?:\"[^\"]+\"|[\\w$#]+)(?:\\s*\\.\\s*(?:\"[^\"]+\"|[\\w$#]+))?)").match(decl);
    if (!m.hasMatch())
        return false;
    h.function = m.captured(1).toUpper() == QLatin1String("FUNCTION");
    h.name = NameParts(m.captured(2)).constLast();
    QString rest = decl.mid(m.capturedEnd());
    const int open = int(rest.indexOf(QLatin1Char('(')));
    if (open >= 0 && rest.left(open).trimmed().isEmpty()) {
        const int close = ClosingParen(rest, open);
        if (close < 0)
            return false;
        h.params = rest.mid(open + 1, close - open - 2);
        rest = rest.mid(close);
    }
    if (h.function) {
        const auto r = Rx("^\\s*RETURN\\s+(.*?)(?=\\s+(?:IS|AS|DETERMINISTIC|PIPELINED|PARALLEL_ENABLE|RESULT_CACHE|AUTHID|"
                          "ACCESSIBLE|AGGREGATE|USING|SHARING|DEFAULT)\\b|\\s*;|\\s*$)").match(rest);
        if (!r.hasMatch())
            return false;
        h.returns = r.captured(1).trimmed();
    }
    return true;
}

class Deriver {
public:
    Deriver(const QString& owner, const QString& package, const QMap<QString, QString>& local,
            const EmbeddedArguments::Resolver& resolve)
        : m_owner(owner), m_package(package), m_local(local), m_resolve(resolve)
    {
    }

    EmbeddedArguments::Type Resolve(QString declared) const
    {
        declared = declared.simplified();
        // Formal parameters carry no size; a size written anyway does not change the type.
        static const QRegularExpression size(QStringLiteral("\\s*\\([^)]*\\)"));
        declared.remove(size);
        const auto attr = Rx("^(.+?)\\s*%\\s*(TYPE|ROWTYPE)$").match(declared);
        if (attr.hasMatch()) {
            if (m_resolve)
                return m_resolve(NameParts(attr.captured(1)), attr.captured(2).toUpper());
            return Undefined();
        }
        const EmbeddedArguments::Type builtin = Builtin(declared.toUpper());
        if (!builtin.dataType.isEmpty())
            return builtin;
        const QStringList parts = NameParts(declared);
        if (parts.size() == 1 && m_local.contains(parts[0])) {
            EmbeddedArguments::Type t;
            t.dataType = m_local.value(parts[0]);
            t.typeOwner = m_owner;
            t.typeName = m_package;
            t.typeSubname = parts[0];
            return t;
        }
        return m_resolve ? m_resolve(parts, QString()) : Undefined();
    }

    static EmbeddedArguments::Type Undefined()
    {
        EmbeddedArguments::Type t;
        t.dataType = QStringLiteral("UNDEFINED");
        return t;
    }

    void Add(const Header& h, int subprogramId, const QString& overload, QVector<EmbeddedArguments::Row>& out) const
    {
        EmbeddedArguments::Row base;
        base.packageName = m_package;
        base.objectName = h.name;
        base.overload = overload;
        base.subprogramId = subprogramId;
        int sequence = 0;
        if (h.function) {
            EmbeddedArguments::Row r = base;
            r.position = 0;
            r.sequence = ++sequence;
            r.inOut = QStringLiteral("OUT");
            r.defaulted = QStringLiteral("N");
            r.type = Resolve(h.returns);
            out << r;
        }
        const QStringList params = SplitTopLevel(h.params, QLatin1Char(','));
        if (params.isEmpty() && !h.function) {
            // The server's row for a procedure without arguments.
            EmbeddedArguments::Row r = base;
            r.position = 1;
            r.sequence = 0;
            r.inOut = QStringLiteral("IN");
            r.defaulted = QStringLiteral("N");
            out << r;
            return;
        }
        int position = 0;
        for (const QString& p : params) {
            const auto m = Rx("^(\"[^\"]+\"|[\\w$#]+)\\s+(?:(IN\\s+OUT|IN|OUT)\\s+)?(?:NOCOPY\\s+)?(.*?)\\s*"
                              "(?:(:=|\\bDEFAULT\\b).*)?$").match(p);
            if (!m.hasMatch())
                continue;
            EmbeddedArguments::Row r = base;
            r.argumentName = EmbeddedArguments::DictionaryName(m.captured(1));
            r.position = ++position;
            r.sequence = ++sequence;
            const QString mode = m.captured(2).toUpper().simplified();
            r.inOut = mode == QLatin1String("IN OUT") ? QStringLiteral("IN/OUT") : mode.isEmpty() ? QStringLiteral("IN") : mode;
            r.defaulted = m.captured(4).isEmpty() ? QStringLiteral("N") : QStringLiteral("Y");
            r.type = Resolve(m.captured(3));
            out << r;
        }
    }

private:
    QString m_owner, m_package;
    QMap<QString, QString> m_local;
    const EmbeddedArguments::Resolver& m_resolve;
};

// The declarations of a package (not its body), between its IS or AS and its END.
QStringList PackageDeclarations(const QString& packageText)
{
    const QString text = EmbeddedArguments::StripComments(packageText);
    const auto m = Rx("^\\s*PACKAGE\\s+(?:\"[^\"]+\"|[\\w$#.\"]+).*?\\b(IS|AS)\\b").match(text);
    if (!m.hasMatch())
        return {};
    QStringList decls = SplitTopLevel(text.mid(m.capturedEnd()), QLatin1Char(';'));
    // The closing END [name] is no declaration.
    while (!decls.isEmpty() && Rx("^END\\b").match(decls.constLast()).hasMatch())
        decls.removeLast();
    return decls;
}
} // namespace

QString EmbeddedArguments::DictionaryName(const QString& word)
{
    if (word.size() >= 2 && word.startsWith(QLatin1Char('"')) && word.endsWith(QLatin1Char('"')))
        return word.mid(1, word.size() - 2);
    return word.toUpper();
}

QString EmbeddedArguments::StripComments(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size();) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int end = int(text.indexOf(c, i + 1));
            end = end < 0 ? int(text.size()) : end + 1;
            out += text.mid(i, end - i);
            i = end;
        } else if (text.mid(i, 2) == QLatin1String("--")) {
            const int end = int(text.indexOf(QLatin1Char('\n'), i));
            i = end < 0 ? int(text.size()) : end;
            out += QLatin1Char(' ');
        } else if (text.mid(i, 2) == QLatin1String("/*")) {
            const int end = int(text.indexOf(QLatin1String("*/"), i + 2));
            i = end < 0 ? int(text.size()) : end + 2;
            out += QLatin1Char(' ');
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

QMap<QString, QString> EmbeddedArguments::DeclaredTypes(const QString& packageText)
{
    QMap<QString, QString> types;
    for (const QString& d : PackageDeclarations(packageText)) {
        const auto m = Rx("^TYPE\\s+(\"[^\"]+\"|[\\w$#]+)\\s+IS\\s+(RECORD|REF\\s+CURSOR|TABLE\\s+OF|VARRAY|VARYING\\s+ARRAY)").match(d);
        if (!m.hasMatch())
            continue;
        const QString kind = m.captured(2).toUpper().simplified();
        QString word;
        if (kind == QLatin1String("RECORD"))
            word = QStringLiteral("PL/SQL RECORD");
        else if (kind == QLatin1String("REF CURSOR"))
            word = QStringLiteral("REF CURSOR");
        else if (kind == QLatin1String("TABLE OF"))
            word = Rx("\\bINDEX\\s+BY\\b").match(d).hasMatch() ? QStringLiteral("PL/SQL TABLE") : QStringLiteral("TABLE");
        else
            word = QStringLiteral("VARRAY");
        types.insert(DictionaryName(m.captured(1)), word);
    }
    return types;
}

QString EmbeddedArguments::SchemaTypeKind(const QString& text)
{
    const auto m = Rx("^\\s*TYPE\\s+[\\w$#.\"]+.*?\\b(?:IS|AS)\\s+(OBJECT|TABLE\\s+OF|VARRAY|VARYING\\s+ARRAY)").match(StripComments(text));
    if (!m.hasMatch())
        return QString();
    const QString kind = m.captured(1).toUpper().simplified();
    return kind == QLatin1String("OBJECT") ? kind : kind == QLatin1String("TABLE OF") ? QStringLiteral("TABLE") : QStringLiteral("VARRAY");
}

QVector<EmbeddedArguments::Row> EmbeddedArguments::Derive(const QString& unitType, const QString& owner, const QString& name,
                                                          const QString& text, const Resolver& resolve)
{
    QVector<Row> out;
    if (unitType == QLatin1String("PROCEDURE") || unitType == QLatin1String("FUNCTION")) {
        Header h;
        if (ParseHeader(StripComments(text), h)) {
            h.name = name;
            Deriver(owner, QString(), {}, resolve).Add(h, 1, QString(), out);
        }
        return out;
    }
    if (unitType != QLatin1String("PACKAGE"))
        return out;
    const Deriver deriver(owner, name, DeclaredTypes(text), resolve);
    QVector<Header> headers;
    QHash<QString, int> uses;
    for (const QString& d : PackageDeclarations(text)) {
        Header h;
        if (ParseHeader(d, h)) {
            headers << h;
            ++uses[h.name];
        }
    }
    QHash<QString, int> seen;
    for (int i = 0; i < headers.size(); ++i) {
        const Header& h = headers[i];
        const QString overload = uses.value(h.name) > 1 ? QString::number(++seen[h.name]) : QString();
        deriver.Add(h, i + 1, overload, out);
    }
    return out;
}
