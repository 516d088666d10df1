#include "ora/embedded/EmbeddedSchemaFiles.h"

#include "ora/core/OraError.h"
#include "ora/core/SqlQuote.h"
#include "ora/embedded/EmbeddedFunctions.h"
#include "ora/embedded/EmbeddedInstance.h"

#include <QFile>
#include <QRegularExpression>

#include <sqlite3.h>

#include <cstring>

namespace {
// A table-valued function that reads a schema's catalogue through its own connection.
struct Shape {
    const char* name;
    const char* declared; // its visible columns, then arg (when it takes one) and schema, hidden
    const char* query;    // on the reading connection; ?1 the argument
    int columns;          // visible
    int args;             // before the schema
    bool rowidFirst;      // the query's first column is the row's rowid
};

const Shape kShapes[] = {
    {"tvk_master", "CREATE TABLE x(type, name, tbl_name, rootpage, sql, schema HIDDEN)",
     "SELECT rowid, type, name, tbl_name, rootpage, sql FROM sqlite_master", 5, 0, true},
    {"tvk_table_info", "CREATE TABLE x(cid, name, type, \"notnull\", dflt_value, pk, arg HIDDEN, schema HIDDEN)",
     "SELECT cid, name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?1)", 6, 1, false},
    {"tvk_table_xinfo", "CREATE TABLE x(cid, name, type, \"notnull\", dflt_value, pk, hidden, arg HIDDEN, schema HIDDEN)",
     "SELECT cid, name, type, \"notnull\", dflt_value, pk, hidden FROM pragma_table_xinfo(?1)", 7, 1, false},
    {"tvk_index_list", "CREATE TABLE x(seq, name, \"unique\", origin, partial, arg HIDDEN, schema HIDDEN)",
     "SELECT seq, name, \"unique\", origin, partial FROM pragma_index_list(?1)", 5, 1, false},
    {"tvk_index_info", "CREATE TABLE x(seqno, cid, name, arg HIDDEN, schema HIDDEN)",
     "SELECT seqno, cid, name FROM pragma_index_info(?1)", 3, 1, false},
    {"tvk_foreign_key_list",
     "CREATE TABLE x(id, seq, \"table\", \"from\", \"to\", on_update, on_delete, match, arg HIDDEN, schema HIDDEN)",
     "SELECT id, seq, \"table\", \"from\", \"to\", on_update, on_delete, match FROM pragma_foreign_key_list(?1)", 8, 1, false},
};

struct Module {
    sqlite3_module module{};
    const Shape* shape = nullptr;
    EmbeddedSchemaFiles* files = nullptr;
};

struct Table {
    sqlite3_vtab base{};
    Module* owner = nullptr;
};

struct Cursor {
    sqlite3_vtab_cursor base{};
    sqlite3_stmt* st = nullptr;
    bool eof = true;
    sqlite3_int64 row = 0;
    QByteArray arg, schema;
};

int Connect(sqlite3* db, void* aux, int, const char* const*, sqlite3_vtab** out, char**)
{
    auto* m = static_cast<Module*>(aux);
    const int rc = sqlite3_declare_vtab(db, m->shape->declared);
    if (rc != SQLITE_OK)
        return rc;
    auto* t = new Table;
    t->owner = m;
    *out = &t->base;
    return SQLITE_OK;
}

int Disconnect(sqlite3_vtab* v)
{
    delete reinterpret_cast<Table*>(v);
    return SQLITE_OK;
}

int BestIndex(sqlite3_vtab* v, sqlite3_index_info* info)
{
    const Shape& s = *reinterpret_cast<Table*>(v)->owner->shape;
    int found = 0;
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        if (c.iColumn < s.columns || c.op != SQLITE_INDEX_CONSTRAINT_EQ)
            continue;
        if (!c.usable)
            return SQLITE_CONSTRAINT; // a plan without the schema cannot be run
        info->aConstraintUsage[i].argvIndex = c.iColumn - s.columns + 1;
        info->aConstraintUsage[i].omit = 1;
        found |= 1 << (c.iColumn - s.columns);
    }
    if (found != (1 << (s.args + 1)) - 1)
        return SQLITE_CONSTRAINT;
    info->estimatedCost = 100;
    info->estimatedRows = 100;
    return SQLITE_OK;
}

int Open(sqlite3_vtab*, sqlite3_vtab_cursor** out)
{
    auto* c = new Cursor;
    *out = &c->base;
    return SQLITE_OK;
}

int Close(sqlite3_vtab_cursor* cur)
{
    auto* c = reinterpret_cast<Cursor*>(cur);
    sqlite3_finalize(c->st);
    delete c;
    return SQLITE_OK;
}

int Next(sqlite3_vtab_cursor* cur)
{
    auto* c = reinterpret_cast<Cursor*>(cur);
    c->eof = !c->st || sqlite3_step(c->st) != SQLITE_ROW;
    ++c->row;
    return SQLITE_OK;
}

int Filter(sqlite3_vtab_cursor* cur, int, const char*, int argc, sqlite3_value** argv)
{
    auto* c = reinterpret_cast<Cursor*>(cur);
    const Module& m = *reinterpret_cast<Table*>(cur->pVtab)->owner;
    sqlite3_finalize(c->st);
    c->st = nullptr;
    c->row = 0;
    c->eof = true;
    const auto text = [](sqlite3_value* v) {
        const unsigned char* t = sqlite3_value_text(v);
        return t ? QByteArray(reinterpret_cast<const char*>(t)) : QByteArray();
    };
    c->arg = m.shape->args > 0 && argc > 0 ? text(argv[0]) : QByteArray();
    c->schema = argc > m.shape->args ? text(argv[m.shape->args]) : QByteArray();
    sqlite3* reader = m.files->Reader(QString::fromUtf8(c->schema));
    if (!reader)
        return SQLITE_OK; // a schema without a file holds nothing
    if (sqlite3_prepare_v2(reader, m.shape->query, -1, &c->st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(c->st);
        c->st = nullptr;
        return SQLITE_OK;
    }
    if (m.shape->args > 0)
        sqlite3_bind_text(c->st, 1, c->arg.constData(), c->arg.size(), SQLITE_TRANSIENT);
    c->eof = sqlite3_step(c->st) != SQLITE_ROW;
    return SQLITE_OK;
}

int Eof(sqlite3_vtab_cursor* cur)
{
    return reinterpret_cast<Cursor*>(cur)->eof ? 1 : 0;
}

int Column(sqlite3_vtab_cursor* cur, sqlite3_context* ctx, int i)
{
    auto* c = reinterpret_cast<Cursor*>(cur);
    const Shape& s = *reinterpret_cast<Table*>(cur->pVtab)->owner->shape;
    if (i < s.columns) {
        sqlite3_result_value(ctx, sqlite3_column_value(c->st, i + (s.rowidFirst ? 1 : 0)));
    } else {
        const QByteArray& v = i - s.columns < s.args ? c->arg : c->schema;
        sqlite3_result_text(ctx, v.constData(), v.size(), SQLITE_TRANSIENT);
    }
    return SQLITE_OK;
}

int Rowid(sqlite3_vtab_cursor* cur, sqlite3_int64* out)
{
    auto* c = reinterpret_cast<Cursor*>(cur);
    const Shape& s = *reinterpret_cast<Table*>(cur->pVtab)->owner->shape;
    *out = s.rowidFirst ? sqlite3_column_int64(c->st, 0) : c->row;
    return SQLITE_OK;
}

void DeleteModule(void* p)
{
    delete static_cast<Module*>(p);
}

// tvk_schema_view_status(schema, view): tvk_view_status of a schema read through its own connection.
void ViewStatus(sqlite3_context* ctx, int, sqlite3_value** a)
{
    auto* files = static_cast<EmbeddedSchemaFiles*>(sqlite3_user_data(ctx));
    sqlite3* reader = files->Reader(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(a[0]))));
    const QString view = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(a[1])));
    sqlite3_stmt* st = nullptr;
    const bool valid = reader && sqlite3_prepare_v2(reader, ("SELECT 1 FROM " + SqlQuote::Name(view)).toUtf8().constData(), -1, &st, nullptr)
                                     == SQLITE_OK;
    sqlite3_finalize(st);
    sqlite3_result_text(ctx, valid ? "VALID" : "INVALID", -1, SQLITE_STATIC);
}
} // namespace

EmbeddedSchemaFiles::EmbeddedSchemaFiles(sqlite3* db, const QString& user) : m_db(db), m_user(user)
{
    for (const Shape& s : kShapes) {
        auto* m = new Module;
        m->shape = &s;
        m->files = this;
        m->module.iVersion = 1;
        m->module.xConnect = Connect;
        m->module.xBestIndex = BestIndex;
        m->module.xDisconnect = Disconnect;
        m->module.xOpen = Open;
        m->module.xClose = Close;
        m->module.xFilter = Filter;
        m->module.xNext = Next;
        m->module.xEof = Eof;
        m->module.xColumn = Column;
        m->module.xRowid = Rowid;
        sqlite3_create_module_v2(db, s.name, &m->module, m, DeleteModule);
    }
    sqlite3_create_function_v2(db, "tvk_schema_view_status", 2, SQLITE_UTF8, this, ViewStatus, nullptr, nullptr, nullptr);
}

EmbeddedSchemaFiles::~EmbeddedSchemaFiles()
{
    for (sqlite3* r : std::as_const(m_readers))
        sqlite3_close_v2(r);
}

sqlite3* EmbeddedSchemaFiles::Reader(const QString& schema)
{
    const auto it = m_readers.constFind(schema);
    if (it != m_readers.constEnd())
        return *it;
    const QString file = EmbeddedInstance::Get().SchemaFile(schema);
    sqlite3* r = nullptr;
    if (!QFile::exists(file) || sqlite3_open_v2(file.toUtf8().constData(), &r, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(r);
        r = nullptr;
    }
    if (r) {
        sqlite3_busy_timeout(r, 5000);
        // Its views compile as they do in the schema's own sessions.
        EmbeddedFunctions::Register(r, m_user);
        sqlite3_exec(r, "CREATE TEMP TABLE \"DUAL\" (DUMMY VARCHAR2(1)); INSERT INTO \"DUAL\" VALUES ('X')", nullptr, nullptr, nullptr);
    }
    m_readers.insert(schema, r);
    return r;
}

int EmbeddedSchemaFiles::AttachLimit()
{
    static const int limit = [] {
        sqlite3* db = nullptr;
        sqlite3_open(":memory:", &db);
        const int n = sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, -1);
        sqlite3_close(db);
        return n;
    }();
    return limit;
}

int EmbeddedSchemaFiles::FreePlaces()
{
    return 4;
}

QStringList EmbeddedSchemaFiles::Resident(const QStringList& others, const QStringList& preferred)
{
    const int room = AttachLimit() - 1; // beside the catalogue
    if (others.size() <= room)
        return others;
    QStringList ordered;
    for (const QString& p : preferred)
        if (others.contains(p) && !ordered.contains(p))
            ordered << p;
    for (const QString& o : others)
        if (!ordered.contains(o))
            ordered << o;
    return ordered.mid(0, room - FreePlaces());
}

QString EmbeddedSchemaFiles::AsRead(const QString& part)
{
    static const QRegularExpression master(QStringLiteral("%D\\.sqlite_master"));
    static const QRegularExpression pragma(QStringLiteral("pragma_(table_info|table_xinfo|index_list|index_info|foreign_key_list)\\(([^()]*), '%D'\\)"));
    static const QRegularExpression viewStatus(QStringLiteral("tvk_view_status\\('%D', "));
    QString out = part;
    out.replace(master, QStringLiteral("tvk_master('%S')"));
    out.replace(pragma, QStringLiteral("tvk_\\1(\\2, '%S')"));
    out.replace(viewStatus, QStringLiteral("tvk_schema_view_status('%S', "));
    return out;
}

void EmbeddedSchemaFiles::Attach(const QStringList& schemas)
{
    if (schemas.size() > FreePlaces())
        throw OraError::Server(3001, QStringLiteral("unimplemented feature (a statement over more than %1 schemas beyond the %2 the demo"
                                                    " instance keeps attached)").arg(FreePlaces()).arg(AttachLimit() - 1 - FreePlaces()));
    for (const QString& schema : schemas) {
        if (m_attached.contains(schema)) {
            m_attached.removeAll(schema);
            m_attached << schema;
            continue;
        }
        while (m_attached.size() >= FreePlaces()) {
            // The one reached longest ago that neither this statement nor a transaction holds makes room.
            bool freed = false;
            for (int i = 0; i < m_attached.size() && !freed; ++i) {
                if (schemas.contains(m_attached[i]))
                    continue;
                const QByteArray detach = "DETACH DATABASE " + SqlQuote::Name(m_attached[i]).toUtf8();
                if (sqlite3_exec(m_db, detach.constData(), nullptr, nullptr, nullptr) == SQLITE_OK) {
                    m_attached.removeAt(i);
                    freed = true;
                }
            }
            if (!freed)
                throw OraError::Server(3001, QStringLiteral("unimplemented feature (a transaction over more schemas than the demo instance"
                                                            " attaches at once)"));
        }
        const QString file = EmbeddedInstance::Get().SchemaFile(schema);
        const QByteArray attach = QStringLiteral("ATTACH DATABASE %1 AS %2").arg(SqlQuote::Literal(file), SqlQuote::Name(schema)).toUtf8();
        char* error = nullptr;
        if (sqlite3_exec(m_db, attach.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            const QString why = QString::fromUtf8(error ? error : "");
            sqlite3_free(error);
            throw OraError::Server(600, QStringLiteral("internal error code, arguments: [%1], [%2]").arg(why, QString::fromUtf8(attach)));
        }
        m_attached << schema;
    }
}
