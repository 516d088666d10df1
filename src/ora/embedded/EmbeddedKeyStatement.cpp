#include "ora/embedded/EmbeddedKeyStatement.h"

#include "ora/core/OraError.h"
#include "ora/embedded/EmbeddedLexer.h"

namespace {
using Token = EmbeddedLexer::Token;
using TK = EmbeddedLexer::Kind;
using NewKey = EmbeddedKeyStatement::NewKey;
using Target = EmbeddedKeyStatement::Target;
using Action = EmbeddedKeyStatement::Action;

constexpr auto IsWord = &EmbeddedLexer::IsWordAt;
constexpr auto IsPunct = &EmbeddedLexer::IsPunctAt;

OraError Unsupported(const QString& what)
{
    return OraError::Server(3001, QStringLiteral("unimplemented feature (%1 in the demo instance)").arg(what));
}

class Reader {
public:
    Reader(const QString& sql) : m_sql(sql), m_t(EmbeddedLexer::Tokens(sql)) {}

    std::optional<Action> Read(const QString& user)
    {
        if (!IsWord(m_t, 0, "ALTER") || !IsWord(m_t, 1, "TABLE") || !IsNameAt(2))
            return std::nullopt;
        Action a;
        m_at = 2;
        a.table = NameAt(m_at++);
        a.owner = user;
        if (IsPunct(m_t, m_at, ".") && IsNameAt(m_at + 1)) {
            a.owner = a.table;
            a.table = NameAt(m_at + 1);
            m_at += 2;
        }
        if (Word("ADD")) {
            a.kind = Action::Add;
            if (IsPunct(m_t, m_at, "(")) {
                const int close = EmbeddedLexer::Closing(m_t, m_at);
                ++m_at;
                for (;;) {
                    if (!StartsConstraint())
                        return std::nullopt; // columns: another statement's matter
                    a.newKeys << ReadNewKey(close);
                    if (IsPunct(m_t, m_at, ",")) {
                        ++m_at;
                        continue;
                    }
                    break;
                }
                Expect(")", 907, "missing right parenthesis");
            } else {
                if (!StartsConstraint())
                    return std::nullopt;
                a.newKeys << ReadNewKey(int(m_t.size()));
            }
        } else if (IsWord(m_t, m_at, "DROP") && (IsWord(m_t, m_at + 1, "CONSTRAINT") || IsWord(m_t, m_at + 1, "PRIMARY")
                                                 || IsWord(m_t, m_at + 1, "UNIQUE"))) {
            ++m_at;
            a.kind = Action::Drop;
            a.target = ReadTarget();
            ReadOptions(a);
        } else if ((IsWord(m_t, m_at, "ENABLE") || IsWord(m_t, m_at, "DISABLE")) && IsTargetAfterState(m_at + 1)) {
            a.kind = IsWord(m_t, m_at, "ENABLE") ? Action::Enable : Action::Disable;
            ++m_at;
            if (Word("VALIDATE"))
                a.validate = true;
            else if (Word("NOVALIDATE"))
                a.validate = false;
            a.target = ReadTarget();
            ReadOptions(a);
        } else if (IsWord(m_t, m_at, "MODIFY") && (IsWord(m_t, m_at + 1, "CONSTRAINT") || (IsWord(m_t, m_at + 1, "PRIMARY") && IsWord(m_t, m_at + 2, "KEY"))
                                                   || (IsWord(m_t, m_at + 1, "UNIQUE") && IsPunct(m_t, m_at + 2, "(")))) {
            ++m_at;
            a.kind = Action::Modify;
            a.target = ReadTarget();
            while (m_at < m_t.size() && !IsPunct(m_t, m_at, ";")) {
                if (Word("ENABLE"))
                    a.enable = true;
                else if (Word("DISABLE"))
                    a.enable = false;
                else if (Word("VALIDATE"))
                    a.validate = true;
                else if (Word("NOVALIDATE"))
                    a.validate = false;
                else if (Word("RELY"))
                    a.rely = true;
                else if (Word("NORELY"))
                    a.rely = false;
                else if (IsWord(m_t, m_at, "DEFERRABLE") || IsWord(m_t, m_at, "INITIALLY") || IsWord(m_t, m_at, "NOT"))
                    throw Unsupported(QStringLiteral("a change of a constraint's deferral"));
                else
                    break;
            }
            ReadOptions(a);
        } else if (IsWord(m_t, m_at, "RENAME") && IsWord(m_t, m_at + 1, "CONSTRAINT")) {
            m_at += 2;
            a.kind = Action::Rename;
            a.target.name = Ident(904, "invalid identifier");
            if (!Word("TO"))
                throw OraError::Server(946, QStringLiteral("missing TO keyword"), Pos());
            a.newName = Ident(904, "invalid identifier");
        } else {
            return std::nullopt;
        }
        while (IsPunct(m_t, m_at, ";"))
            ++m_at;
        if (m_at < m_t.size())
            throw OraError::Server(933, QStringLiteral("SQL command not properly ended"), Pos());
        return a;
    }

private:
    bool IsNameAt(int i) const { return i >= 0 && i < m_t.size() && EmbeddedLexer::IsName(m_t[i]); }
    QString NameAt(int i) const { return m_t[i].text; }
    int Pos() const { return m_at < m_t.size() ? m_t[m_at].pos : int(m_sql.size()); }
    bool Word(const char* w)
    {
        if (!IsWord(m_t, m_at, w))
            return false;
        ++m_at;
        return true;
    }
    void Expect(const char* sign, int code, const char* message)
    {
        if (!IsPunct(m_t, m_at, sign))
            throw OraError::Server(code, QString::fromLatin1(message), Pos());
        ++m_at;
    }
    QString Ident(int code, const char* message)
    {
        if (!IsNameAt(m_at))
            throw OraError::Server(code, QString::fromLatin1(message), Pos());
        return NameAt(m_at++);
    }
    QStringList Names()
    {
        Expect("(", 906, "missing left parenthesis");
        QStringList out;
        for (;;) {
            out << Ident(904, "invalid identifier");
            if (!IsPunct(m_t, m_at, ","))
                break;
            ++m_at;
        }
        Expect(")", 907, "missing right parenthesis");
        return out;
    }
    bool StartsConstraint() const
    {
        return IsWord(m_t, m_at, "CONSTRAINT") || IsWord(m_t, m_at, "PRIMARY") || IsWord(m_t, m_at, "UNIQUE")
               || IsWord(m_t, m_at, "FOREIGN") || IsWord(m_t, m_at, "CHECK");
    }
    bool IsTargetAfterState(int i) const
    {
        if (IsWord(m_t, i, "VALIDATE") || IsWord(m_t, i, "NOVALIDATE"))
            ++i;
        return IsWord(m_t, i, "CONSTRAINT") || (IsWord(m_t, i, "PRIMARY") && IsWord(m_t, i + 1, "KEY"))
               || (IsWord(m_t, i, "UNIQUE") && IsPunct(m_t, i + 1, "("));
    }
    Target ReadTarget()
    {
        Target t;
        if (Word("CONSTRAINT")) {
            t.how = Target::Named;
            t.name = Ident(904, "invalid identifier");
        } else if (Word("PRIMARY")) {
            if (!Word("KEY"))
                throw OraError::Server(905, QStringLiteral("missing keyword"), Pos());
            t.how = Target::Primary;
        } else if (Word("UNIQUE")) {
            t.how = Target::Unique;
            t.columns = Names();
        } else {
            throw OraError::Server(905, QStringLiteral("missing keyword"), Pos());
        }
        return t;
    }
    // USING INDEX with the storage of the index: the tokens of those clauses.
    QVector<Token> SkipUsingIndex()
    {
        const int from = m_at;
        if (IsPunct(m_t, m_at, "(") || (IsNameAt(m_at) && !IsStorageWord(m_at) && !IsStateWord(m_at)))
            throw Unsupported(QStringLiteral("USING INDEX of an index of its own"));
        while (IsStorageWord(m_at)) {
            const QString w = m_t[m_at].text;
            ++m_at;
            if (w == QLatin1String("STORAGE") && IsPunct(m_t, m_at, "("))
                m_at = EmbeddedLexer::Closing(m_t, m_at) + 1;
            else if (w == QLatin1String("COMPUTE"))
                Word("STATISTICS");
            else if ((w == QLatin1String("TABLESPACE") && IsNameAt(m_at))
                     || (w != QLatin1String("LOGGING") && w != QLatin1String("NOLOGGING") && w != QLatin1String("TABLESPACE")
                         && m_at < m_t.size() && m_t[m_at].kind == TK::Number))
                ++m_at;
        }
        return m_t.mid(from, m_at - from);
    }
    bool IsStorageWord(int i) const
    {
        for (const char* w : {"TABLESPACE", "PCTFREE", "INITRANS", "MAXTRANS", "STORAGE", "LOGGING", "NOLOGGING", "COMPUTE"})
            if (IsWord(m_t, i, w))
                return true;
        return false;
    }
    bool IsStateWord(int i) const
    {
        for (const char* w : {"ENABLE", "DISABLE", "VALIDATE", "NOVALIDATE", "RELY", "NORELY", "DEFERRABLE", "INITIALLY", "NOT",
                              "CASCADE", "KEEP", "DROP", "EXCEPTIONS"})
            if (IsWord(m_t, i, w))
                return true;
        return false;
    }
    void ReadOptions(Action& a)
    {
        for (;;) {
            if (Word("CASCADE")) {
                a.cascade = true;
            } else if ((IsWord(m_t, m_at, "KEEP") || IsWord(m_t, m_at, "DROP")) && IsWord(m_t, m_at + 1, "INDEX")) {
                a.keepIndex = IsWord(m_t, m_at, "KEEP");
                m_at += 2;
            } else if (IsWord(m_t, m_at, "USING") && IsWord(m_t, m_at + 1, "INDEX")) {
                m_at += 2;
                a.usingIndex = SkipUsingIndex();
            } else if (Word("ONLINE")) {
            } else if (IsWord(m_t, m_at, "EXCEPTIONS")) {
                throw Unsupported(QStringLiteral("EXCEPTIONS INTO"));
            } else {
                break;
            }
        }
    }
    // One constraint of ADD, up to the comma or parenthesis that ends it.
    NewKey ReadNewKey(int end)
    {
        NewKey s;
        if (Word("CONSTRAINT"))
            s.name = Ident(904, "invalid identifier");
        if (Word("PRIMARY")) {
            if (!Word("KEY"))
                throw OraError::Server(905, QStringLiteral("missing keyword"), Pos());
            s.type = u'P';
            s.columns = Names();
        } else if (Word("UNIQUE")) {
            s.type = u'U';
            s.columns = Names();
        } else if (Word("FOREIGN")) {
            if (!Word("KEY"))
                throw OraError::Server(905, QStringLiteral("missing keyword"), Pos());
            s.type = u'R';
            s.columns = Names();
            if (!Word("REFERENCES"))
                throw OraError::Server(905, QStringLiteral("missing keyword"), Pos());
            s.refTable = Ident(903, "invalid table name");
            if (IsPunct(m_t, m_at, ".") && IsNameAt(m_at + 1)) {
                s.refOwner = s.refTable;
                s.refTable = NameAt(m_at + 1);
                m_at += 2;
            }
            if (IsPunct(m_t, m_at, "("))
                s.refColumns = Names();
            if (IsWord(m_t, m_at, "ON") && IsWord(m_t, m_at + 1, "DELETE")) {
                m_at += 2;
                if (Word("CASCADE"))
                    s.onDelete = QStringLiteral("CASCADE");
                else if (IsWord(m_t, m_at, "SET") && IsWord(m_t, m_at + 1, "NULL"))
                    s.onDelete = QStringLiteral("SET NULL"), m_at += 2;
                else
                    throw OraError::Server(905, QStringLiteral("missing keyword"), Pos());
            }
        } else if (IsWord(m_t, m_at, "CHECK") && IsPunct(m_t, m_at + 1, "(")) {
            ++m_at;
            s.type = u'C';
            const int close = EmbeddedLexer::Closing(m_t, m_at);
            if (close >= m_t.size())
                throw OraError::Server(907, QStringLiteral("missing right parenthesis"), int(m_sql.size()));
            s.condition = m_sql.mid(m_t[m_at].pos + 1, m_t[close].pos - m_t[m_at].pos - 1).trimmed();
            m_at = close + 1;
        } else {
            throw OraError::Server(905, QStringLiteral("missing keyword"), Pos());
        }
        while (m_at < end) {
            if (IsWord(m_t, m_at, "NOT") && IsWord(m_t, m_at + 1, "DEFERRABLE")) {
                s.notDeferrable = true;
                m_at += 2;
            } else if (Word("DEFERRABLE")) {
                s.deferrable = true;
            } else if (IsWord(m_t, m_at, "INITIALLY") && (IsWord(m_t, m_at + 1, "DEFERRED") || IsWord(m_t, m_at + 1, "IMMEDIATE"))) {
                s.initially = true;
                s.deferred = IsWord(m_t, m_at + 1, "DEFERRED");
                m_at += 2;
            } else if (Word("ENABLE")) {
                s.enable = true;
            } else if (Word("DISABLE")) {
                s.enable = false;
            } else if (Word("VALIDATE")) {
                s.validate = true;
            } else if (Word("NOVALIDATE")) {
                s.validate = false;
            } else if (Word("RELY")) {
                s.rely = true;
            } else if (Word("NORELY")) {
                s.rely = false;
            } else if (IsWord(m_t, m_at, "USING") && IsWord(m_t, m_at + 1, "INDEX")) {
                m_at += 2;
                s.usingIndex = SkipUsingIndex();
            } else if (IsWord(m_t, m_at, "EXCEPTIONS")) {
                throw Unsupported(QStringLiteral("EXCEPTIONS INTO"));
            } else {
                break;
            }
        }
        if (s.deferred && s.notDeferrable)
            throw OraError::Server(2447, QStringLiteral("cannot defer a constraint that is not deferrable"));
        if (s.deferred)
            s.deferrable = true;
        return s;
    }

    QString m_sql;
    QVector<Token> m_t;
    int m_at = 0;
};
} // namespace

std::optional<EmbeddedKeyStatement::Action> EmbeddedKeyStatement::Read(const QString& sql, const QString& user)
{
    return Reader(sql).Read(user);
}
