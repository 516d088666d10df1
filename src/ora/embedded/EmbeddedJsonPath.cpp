#include "ora/embedded/EmbeddedJsonPath.h"

#include "ora/core/OraError.h"

namespace {
namespace jsonpath {
bool NameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('$');
}
} // namespace jsonpath
} // namespace

void EmbeddedJsonPath::Refuse() const
{
    throw OraError::Server(40597, QStringLiteral("JSON path expression syntax error ('%1')").arg(m_path));
}

EmbeddedJsonPath::EmbeddedJsonPath(const QString& path) : m_path(path)
{
    const QString p = path.trimmed();
    int i = 0;
    const auto blanks = [&] {
        while (i < p.size() && p[i].isSpace())
            ++i;
    };
    if (!p.startsWith(QLatin1Char('$')))
        Refuse();
    ++i;
    const auto unimplemented = [](const char* what) {
        throw OraError::Server(3001, QStringLiteral("unimplemented feature (%1 in a JSON path in the demo instance)").arg(QLatin1String(what)));
    };
    // A whole number, or "last" with an optional "- n".
    const auto index = [&](int& value, bool& fromLast) {
        blanks();
        if (p.mid(i, 4) == QLatin1String("last")) {
            i += 4;
            fromLast = true;
            value = 0;
            blanks();
            if (i < p.size() && p[i] == QLatin1Char('-')) {
                ++i;
                blanks();
            } else {
                return;
            }
        }
        const int start = i;
        while (i < p.size() && p[i].isDigit())
            ++i;
        if (i == start)
            Refuse();
        bool ok = false;
        value = p.mid(start, i - start).toInt(&ok);
        if (!ok)
            Refuse();
        blanks();
    };
    while (true) {
        blanks();
        if (i >= p.size())
            break;
        Step s;
        if (p[i] == QLatin1Char('.')) {
            ++i;
            if (i < p.size() && p[i] == QLatin1Char('.'))
                unimplemented("a descendant step");
            if (i < p.size() && p[i] == QLatin1Char('*')) {
                s.kind = Step::Kind::AnyMember;
                ++i;
            } else if (i < p.size() && p[i] == QLatin1Char('"')) {
                const int close = p.indexOf(QLatin1Char('"'), i + 1);
                if (close < 0)
                    Refuse();
                s.key = p.mid(i + 1, close - i - 1);
                i = close + 1;
            } else {
                if (i >= p.size() || !jsonpath::NameStart(p[i]))
                    Refuse();
                const int start = i;
                while (i < p.size() && (p[i].isLetterOrNumber() || p[i] == QLatin1Char('_') || p[i] == QLatin1Char('$')))
                    ++i;
                s.key = p.mid(start, i - start);
                blanks();
                if (i < p.size() && p[i] == QLatin1Char('('))
                    unimplemented("an item method");
            }
        } else if (p[i] == QLatin1Char('[')) {
            ++i;
            blanks();
            if (i < p.size() && p[i] == QLatin1Char('*')) {
                ++i;
                blanks();
                s.kind = Step::Kind::AnyElement;
            } else {
                s.kind = Step::Kind::Elements;
                do {
                    Range r;
                    index(r.from, r.fromLast);
                    r.to = r.from;
                    r.toLast = r.fromLast;
                    if (p.mid(i, 2) == QLatin1String("to") && (i + 2 >= p.size() || !p[i + 2].isLetter())) {
                        i += 2;
                        index(r.to, r.toLast);
                    }
                    s.ranges << r;
                    blanks();
                } while (i < p.size() && p[i] == QLatin1Char(',') && ++i);
            }
            if (i >= p.size() || p[i] != QLatin1Char(']'))
                Refuse();
            ++i;
        } else if (p[i] == QLatin1Char('?')) {
            unimplemented("a filter");
        } else {
            Refuse();
        }
        m_steps << s;
    }
}

QVector<const EmbeddedJsonDocument::Node*> EmbeddedJsonPath::Select(const EmbeddedJsonDocument::Node& root) const
{
    using Node = EmbeddedJsonDocument::Node;
    QVector<const Node*> items{&root};
    for (const Step& s : m_steps) {
        QVector<const Node*> next;
        for (const Node* n : items) {
            if (s.kind == Step::Kind::Member || s.kind == Step::Kind::AnyMember) {
                // Lax: the objects of an array are reached one level down.
                QVector<const Node*> objects;
                if (n->kind == Node::Kind::Array) {
                    for (const Node& e : n->items)
                        objects << &e;
                } else {
                    objects << n;
                }
                for (const Node* o : objects) {
                    if (o->kind != Node::Kind::Object)
                        continue;
                    for (int k = 0; k < o->items.size(); ++k)
                        if (s.kind == Step::Kind::AnyMember || o->keys[k] == s.key)
                            next << &o->items[k];
                }
                continue;
            }
            // Lax: an item that is no array stands for an array of itself alone.
            const bool array = n->kind == Node::Kind::Array;
            const int size = array ? n->items.size() : 1;
            const auto at = [&](int k) { return array ? &n->items[k] : n; };
            if (s.kind == Step::Kind::AnyElement) {
                for (int k = 0; k < size; ++k)
                    next << at(k);
                continue;
            }
            for (const Range& r : s.ranges) {
                const int from = r.fromLast ? size - 1 - r.from : r.from;
                const int to = r.toLast ? size - 1 - r.to : r.to;
                for (int k = std::max(from, 0); k <= to && k < size; ++k)
                    next << at(k);
            }
        }
        items = next;
    }
    return items;
}
