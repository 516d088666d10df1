#include "ora/embedded/plsql/PlsqlDebugValues.h"

#include "ora/embedded/EmbeddedNames.h"
#include "ora/embedded/EmbeddedNumber.h"
#include "ora/embedded/plsql/PlsqlCollection.h"
#include "ora/embedded/plsql/PlsqlErrors.h"
#include "ora/embedded/plsql/PlsqlUnit.h"

#include <QRegularExpression>

namespace {
using Tree = PlsqlTree;

QString Shown(const QString& engineName)
{
    return EmbeddedNames::Oracle(engineName);
}

void Add(QVector<PlsqlDebugValues::Slot>& out, const QString& name, const PlsqlTypePtr& type, int slot, bool constant)
{
    if (slot < 0 || name.isEmpty())
        return;
    for (const auto& s : out)
        if (s.slot == slot)
            return;
    out.push_back({Shown(name), type, slot, constant});
}

void Decls(const QVector<Tree::DeclPtr>& decls, QVector<PlsqlDebugValues::Slot>& out)
{
    for (const auto& d : decls)
        if (d && (d->kind == Tree::Decl::Kind::Variable || d->kind == Tree::Decl::Kind::Constant))
            Add(out, d->name, d->type.type, d->slot, d->kind == Tree::Decl::Kind::Constant);
}

void Stmts(const QVector<Tree::StmtPtr>& list, QVector<PlsqlDebugValues::Slot>* known, QSet<int>* lines);
void Body(const Tree::Block& b, QSet<int>& lines, bool ends);

// The lines of declarations that run code: those with an initial value.
void Initialised(const QVector<Tree::DeclPtr>& decls, QSet<int>& lines)
{
    for (const auto& d : decls)
        if (d && (d->kind == Tree::Decl::Kind::Variable || d->kind == Tree::Decl::Kind::Constant) && d->defaultValue)
            lines.insert(d->at.line);
}

void Block(const Tree::Block& b, QVector<PlsqlDebugValues::Slot>* known, QSet<int>* lines, bool ends = true)
{
    if (known)
        Decls(b.decls, *known);
    if (lines)
        Initialised(b.decls, *lines);
    Stmts(b.stmts, known, lines);
    for (const auto& h : b.handlers)
        Stmts(h.stmts, known, lines);
    if (lines)
        for (const auto& d : b.decls)
            if (d && d->kind == Tree::Decl::Kind::Subprogram && d->subprogram && d->subprogram->body)
                Body(*d->subprogram->body, *lines, ends);
}

// A routine's body: its statements and its END, where it stops before it returns.
void Body(const Tree::Block& b, QSet<int>& lines, bool ends)
{
    Block(b, nullptr, &lines, ends);
    if (ends)
        lines.insert(b.end.line);
}

void Stmts(const QVector<Tree::StmtPtr>& list, QVector<PlsqlDebugValues::Slot>* known, QSet<int>* lines)
{
    for (const auto& s : list) {
        if (!s)
            continue;
        if (lines) {
            lines->insert(s->at.line);
            for (int i = 0; i < s->conditions.size(); ++i)
                if (const int line = Tree::TestLine(*s, i))
                    lines->insert(line);
        }
        if (known && s->kind == Tree::Stmt::Kind::ForRange)
            Add(*known, s->name, PlsqlType::IntegerType(), s->slot, false);
        if (known && s->kind == Tree::Stmt::Kind::ForCursor)
            Add(*known, s->name, s->rowType, s->slot, false);
        for (const auto& branch : s->branches)
            Stmts(branch, known, lines);
        Stmts(s->elseBranch, known, lines);
        Stmts(s->body, known, lines);
        if (s->block)
            Block(*s->block, known, lines);
    }
}

// A name as DBMS_DEBUG is given it: NAME, NAME.FIELD, NAME(3), NAME('key').FIELD ...
struct Part {
    QString name;  // a variable's or field's, in Oracle's spelling
    bool indexed = false;
    QString index; // the subscript's text, a quoted text without its quotes
    bool textIndex = false;
};

bool Parse(const QString& text, QVector<Part>& parts)
{
    static const QRegularExpression part(
        QStringLiteral("\\G\\s*(?:(\"[^\"]+\")|([A-Za-z][A-Za-z0-9_$#]*))\\s*(?:\\(\\s*(?:'((?:[^']|'')*)'|(-?\\d+))\\s*\\))?\\s*"));
    int at = 0;
    while (true) {
        const QRegularExpressionMatch m = part.match(text, at);
        if (!m.hasMatch())
            return false;
        Part p;
        p.name = m.capturedLength(1) ? m.captured(1).mid(1, m.capturedLength(1) - 2) : m.captured(2).toUpper();
        if (m.capturedStart(3) >= 0) {
            p.indexed = true;
            p.textIndex = true;
            p.index = m.captured(3).replace(QStringLiteral("''"), QStringLiteral("'"));
        } else if (m.capturedStart(4) >= 0) {
            p.indexed = true;
            p.index = m.captured(4);
        }
        parts.push_back(p);
        at = m.capturedEnd(0);
        if (at >= text.size())
            return true;
        if (text[at] != QLatin1Char('.'))
            return false;
        ++at;
    }
}

const PlsqlDebugValues::Slot* Find(const QString& name, const QVector<PlsqlDebugValues::Slot>& known)
{
    for (const auto& s : known)
        if (s.name == name)
            return &s;
    return nullptr;
}

// The value a name's parts lead to, and its type; a Status when they lead nowhere.
int Walk(const QVector<Part>& parts, const QVector<PlsqlDebugValues::Slot>& known, QVector<PlsqlValue>& vars, PlsqlValue*& at,
         PlsqlTypePtr& type, bool writing)
{
    const PlsqlDebugValues::Slot* s = parts.isEmpty() ? nullptr : Find(parts[0].name, known);
    if (!s || s->slot >= vars.size())
        return PlsqlDebugValues::NoSuchObject;
    at = &vars[s->slot];
    type = s->type;
    for (int i = 0; i < parts.size(); ++i) {
        const Part& p = parts[i];
        if (i > 0) {
            if (!type || type->kind != PlsqlType::Kind::Record)
                return PlsqlDebugValues::NoSuchObject;
            const int field = type->FieldIndex(EmbeddedNames::Engine(p.name));
            if (field < 0 || at->GetKind() != PlsqlValue::Kind::Record)
                return PlsqlDebugValues::NoSuchObject;
            PlsqlRecord& r = writing ? at->MutableRecord() : const_cast<PlsqlRecord&>(at->RecordValue());
            type = type->fields[field].type;
            at = &r.fields[field];
        }
        if (!p.indexed)
            continue;
        if (!type || type->kind != PlsqlType::Kind::Collection)
            return PlsqlDebugValues::NoSuchObject;
        if (at->GetKind() != PlsqlValue::Kind::Collection)
            return PlsqlDebugValues::NullCollection;
        const PlsqlValue index = p.textIndex ? PlsqlValue::Text(p.index) : PlsqlValue::Int(p.index.toLongLong());
        try {
            if (writing) {
                at = &at->MutableCollection().Element(index);
            } else {
                if (!at->CollectionValue().Exists(index))
                    return PlsqlDebugValues::IllegalIndex;
                at = const_cast<PlsqlValue*>(&at->CollectionValue().At(index));
            }
        } catch (const PlsqlException&) {
            return PlsqlDebugValues::IllegalIndex;
        }
        type = type->element;
    }
    return PlsqlDebugValues::Success;
}

// The value a name leads to, to be read.
int Read(const QString& name, const QVector<PlsqlDebugValues::Slot>& known, const QVector<PlsqlValue>& vars, PlsqlValue*& at,
         PlsqlTypePtr& type)
{
    QVector<Part> parts;
    if (!Parse(name, parts))
        return PlsqlDebugValues::NoSuchObject;
    return Walk(parts, known, const_cast<QVector<PlsqlValue>&>(vars), at, type, false);
}
} // namespace

QVector<PlsqlDebugValues::Slot> PlsqlDebugValues::RoutineSlots(const PlsqlRoutine& routine)
{
    QVector<Slot> out;
    for (const auto& p : routine.params)
        Add(out, p.name, p.type, p.slot, false);
    if (routine.body)
        Block(*routine.body, &out, nullptr);
    return out;
}

QVector<PlsqlDebugValues::Slot> PlsqlDebugValues::PackageSlots(const PlsqlUnit& unit, PackagePart part)
{
    QVector<Slot> out;
    if (!unit.packageDecls)
        return out;
    if (part == PackagePart::Whole) {
        Decls(unit.packageDecls->decls, out);
        return out;
    }
    // A body's instance runs the header's declarations, then the body's own.
    QSet<const Tree::Decl*> bodys;
    if (unit.tree && unit.tree->kind == Tree::Unit::Kind::PackageBody)
        for (const auto& d : unit.tree->decls)
            bodys.insert(d.get());
    QVector<Tree::DeclPtr> picked;
    for (const auto& d : unit.packageDecls->decls)
        if (bodys.contains(d.get()) == (part == PackagePart::Body))
            picked << d;
    Decls(picked, out);
    return out;
}

QSet<int> PlsqlDebugValues::Lines(const PlsqlUnit& unit, bool ends)
{
    QSet<int> lines;
    if (!unit.tree)
        return lines;
    if (unit.tree->subprogram && unit.tree->subprogram->body)
        Body(*unit.tree->subprogram->body, lines, ends);
    if (unit.tree->block)
        Body(*unit.tree->block, lines, ends);
    for (const auto& d : unit.tree->decls)
        if (d && d->kind == Tree::Decl::Kind::Subprogram && d->subprogram && d->subprogram->body)
            Body(*d->subprogram->body, lines, ends);
    return lines;
}

int PlsqlDebugValues::Indexes(const QString& name, const QVector<Slot>& known, const QVector<PlsqlValue>& vars, QVector<qint64>& out)
{
    PlsqlValue* at = nullptr;
    PlsqlTypePtr type;
    const int found = Read(name, known, vars, at, type);
    if (found != Success)
        return found;
    if (!type || type->kind != PlsqlType::Kind::Collection)
        return NoSuchObject;
    if (at->GetKind() != PlsqlValue::Kind::Collection)
        return NullCollection;
    const PlsqlCollection& c = at->CollectionValue();
    for (PlsqlValue i = c.First(); !i.IsNull(); i = c.Next(i)) {
        // The entries are numbers: a table indexed by text has none to give.
        if (i.GetKind() == PlsqlValue::Kind::Text)
            return UnknownType;
        out << PlsqlScalars::ToNumber(i).ToInt64().value_or(0);
    }
    return Success;
}

bool PlsqlDebugValues::Holds(const QString& name, const QVector<Slot>& known)
{
    QVector<Part> parts;
    return Parse(name, parts) && Find(parts[0].name, known);
}

int PlsqlDebugValues::Get(const QString& name, const QVector<Slot>& known, const QVector<PlsqlValue>& vars,
                          const PlsqlScalars::Formats& formats, QString& text)
{
    PlsqlValue* at = nullptr;
    PlsqlTypePtr type;
    const int found = Read(name, known, vars, at, type);
    if (found != Success)
        return found;
    if (type && type->kind == PlsqlType::Kind::Collection)
        return at->IsNull() ? NullCollection : IndexedTable;
    if (at->IsNull())
        return NullValue;
    switch (at->GetKind()) {
    case PlsqlValue::Kind::Record:
    case PlsqlValue::Kind::Cursor:
    case PlsqlValue::Kind::Array:
    case PlsqlValue::Kind::Collection:
        return UnknownType;
    case PlsqlValue::Kind::Boolean:
        text = at->BoolValue() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        return Success;
    case PlsqlValue::Kind::Lob:
        if (at->LobValue().binary)
            return UnknownType;
        text = at->LobValue().text;
        return Success;
    default:
        text = PlsqlScalars::ToText(*at, formats);
        return Success;
    }
}

int PlsqlDebugValues::Set(const QString& assignment, const QVector<Slot>& known, QVector<PlsqlValue>& vars,
                          const PlsqlScalars::Formats& formats)
{
    static const QRegularExpression form(QStringLiteral("^\\s*(.+?)\\s*:=\\s*(.*?)\\s*;?\\s*$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = form.match(assignment);
    QVector<Part> parts;
    if (!m.hasMatch() || !Parse(m.captured(1), parts))
        return ValueMalformed;
    const QString value = m.captured(2);
    PlsqlValue v;
    static const QRegularExpression quoted(QStringLiteral("^'((?:[^']|'')*)'$"));
    static const QRegularExpression number(QStringLiteral("^[-+]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][-+]?\\d+)?$"));
    const QRegularExpressionMatch q = quoted.match(value);
    if (q.hasMatch())
        v = PlsqlValue::Text(q.captured(1).replace(QStringLiteral("''"), QStringLiteral("'")));
    else if (value.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        v = PlsqlValue();
    else if (value.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 || value.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
        v = PlsqlValue::Bool(value.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0);
    else if (number.match(value).hasMatch())
        v = PlsqlValue::Text(value);
    else
        return ValueMalformed;
    const Slot* s = Find(parts[0].name, known);
    if (s && s->constant && parts.size() == 1)
        return IllegalValue;
    PlsqlValue* at = nullptr;
    PlsqlTypePtr type;
    const int found = Walk(parts, known, vars, at, type, true);
    if (found != Success)
        return found;
    if (!type || !type->IsScalar())
        return UnknownType;
    if (v.IsNull() && type->notNull)
        return IllegalNull;
    if (v.GetKind() == PlsqlValue::Kind::Boolean ? type->kind != PlsqlType::Kind::Boolean : type->kind == PlsqlType::Kind::Boolean)
        return IllegalValue;
    try {
        *at = v.GetKind() == PlsqlValue::Kind::Boolean ? v : PlsqlScalars::Assign(type, v, formats);
    } catch (const PlsqlException&) {
        return IllegalValue;
    }
    return Success;
}
