#include "controls/editor/ZareZav.h"

#include "common/FieldText.h"
#include "common/SqlScan.h"
#include "common/TextTrim.h"
#include "controls/editor/EditorLanguage.h"
#include "ora/OraCall.h"
#include "ora/OraCallMutex.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraSession.h"
#include "platform/OutlivingThreads.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

namespace {

int gLookupLimitMs = 2000;

const QString kDelimiters = QStringLiteral("+*/~!@%^&()?,\\ =;<>|{}[]'`\"");

bool IsWhite(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

using Row = QPair<QString, QString>;

// One look-up, shared by the editor that waits for it and the thread that runs it. A look-up
// whose wait gave up is abandoned: if it has not begun by then it never runs, and if it
// runs it is broken off. It brings its own binds, so it touches nothing of the database's.
struct LookupState {
    std::mutex mutex;
    bool abandoned = false; // under mutex
    bool running = false;   // under mutex: the statement is on the session now
    std::atomic_bool done{false};
    bool ok = false;
    QList<Row> rows;
};
// The abandoned look-ups that have not ended, by session: another look-up on that session
// would only wait behind it (touched by the UI thread only).
QHash<const OraSession*, std::shared_ptr<LookupState>> gStale;

// Runs one look-up on a thread of its own so that a slow dictionary never holds the editor:
// past the limit it is given up and gives nothing.
bool Lookup(const OraDatabasePtr& db, const QString& sql, const QList<QPair<QString, QString>>& binds, int fields,
            QList<Row>& rows)
{
    if (!db)
        return false;
    const OraSession* session = db->Session().get();
    if (const auto stale = gStale.value(session)) {
        if (!stale->done.load())
            return false;
        gStale.remove(session);
    }
    OraCall call(sql);
    for (const auto& b : binds)
        call.Bind(b.first, OraValue(b.second), 1);
    auto state = std::make_shared<LookupState>();
    // It may outlive the editor and hold the last reference to its database.
    OutlivingThreads::Start([db = OraDatabasePtr(db), call, fields, state]() mutable {
        {
            // Holding the session's lock from here on, the statement that a cancel breaks is
            // this look-up's and no other's.
            std::lock_guard<OraCallMutex> held(db->Session()->CallMutex());
            {
                std::lock_guard<std::mutex> lock(state->mutex);
                state->running = !state->abandoned;
            }
            if (state->running) {
                try {
                    OraDynasetPtr ds = db->CreateDynaset(call, 4);
                    while (ds && !ds->IsEOF()) {
                        state->rows.append({GetFieldText(ds, 0), fields > 1 ? GetFieldText(ds, 1) : QString()});
                        ds->MoveNext();
                    }
                    state->ok = true;
                } catch (...) {
                }
                std::lock_guard<std::mutex> lock(state->mutex);
                state->running = false;
            }
        }
        state->done.store(true);
    });
    QElapsedTimer clock;
    clock.start();
    while (!state->done.load() && clock.elapsed() < gLookupLimitMs)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 5);
    if (!state->done.load()) {
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            state->abandoned = true;
            if (state->running)
                db->Cancel();
        }
        gStale.insert(session, state);
        return false;
    }
    if (!state->ok)
        return false;
    rows = state->rows;
    return true;
}

void AddGroup(QList<ZareZav::Entry>& out, const EditorLanguage* lang, const QString& group, const QString& prefix,
              int image)
{
    if (!lang)
        return;
    for (const QString& k : lang->Group(group)) {
        const QString up = k.toUpper();
        if (up.startsWith(prefix))
            out.append({up + QLatin1Char(' '), up, image});
    }
}

} // namespace

int ZareZav::LookupLimitMs() { return gLookupLimitMs; }
void ZareZav::SetLookupLimitMs(int ms) { gLookupLimitMs = ms; }

bool ZareZav::IsDelimiter(QChar c) { return kDelimiters.contains(c); }

bool ZareZav::CompletionBlocked(const QString& text, int caret, const QString& wordAtCaret)
{
    if (caret <= 1 || caret > text.size())
        return true;
    if (caret < text.size() && !IsWhite(text.at(caret)))
        return true;
    const QChar before = text.at(caret - 1);
    if (IsWhite(before) || IsDelimiter(before))
        return true;
    bool number = false;
    wordAtCaret.trimmed().toDouble(&number);
    return number;
}

void ZareZav::ResolveTableAlias(const QString& text, int caret, const QString& q, QString& owner, QString& table)
{
    owner.clear();
    table.clear();
    int s = 0, s2 = 0, e = 0;
    const QString block = GetBlockAtCursor(text, caret, s, s2, e);
    QString previous;
    int pos = 1;
    for (int misses = 0; misses < 10000; ++misses) {
        int end = 0;
        QString w = GetNextWord(block, pos, end);
        if (w.isEmpty())
            return;
        w.remove(u',').remove(u')');
        if (w.compare(q, Qt::CaseInsensitive) == 0)
            break;
        previous = w;
        if (end <= pos)
            return;
        pos = end;
        if (misses == 9999)
            return;
    }
    if (!previous.contains(u'.')) {
        table = previous.toUpper();
        return;
    }
    const QStringList parts = previous.split(u'.');
    owner = TrimAll(parts.value(0)).toUpper();
    table = TrimAll(parts.value(1)).toUpper();
}

QList<ZareZav::Entry> ZareZav::BuildCompletionList(const QString& text, int caret, const EditorLanguage* language,
                                                   const OraDatabasePtr& db)
{
    QList<Entry> out;
    const QString w = GetWordBefore(text, caret);
    QString v = w;
    if (const int comma = int(v.indexOf(u',')); comma >= 0)
        v = v.mid(comma + 1);
    QString q, p;
    if (!v.contains(u'.')) {
        p = w.toUpper();
    } else {
        const QStringList parts = v.split(u'.');
        q = TrimAll(parts.value(0)).toUpper();
        p = TrimAll(parts.value(1)).toUpper();
    }
    QList<Row> rows;
    if (q.isEmpty()) {
        for (const char* g : {"Scope Keywords", "Keywords", "Functions", "Datatypes"})
            AddGroup(out, language, QString::fromLatin1(g), p, Keyword);
        AddGroup(out, language, QStringLiteral("Library"), p, Library);
        const QString a = QStringLiteral("SELECT object_name, object_type FROM all_objects WHERE (object_type='TABLE' OR object_type='VIEW') ")
                          + QStringLiteral(" AND object_name LIKE :name UNION SELECT username, 'USER' FROM all_users WHERE username LIKE :name ORDER BY 1,2 ");
        if (Lookup(db, a, {{QStringLiteral("name"), p + QLatin1Char('%')}}, 2, rows))
            for (const Row& r : rows) {
                const int image = r.second == QLatin1String("TABLE") ? Table : r.second == QLatin1String("VIEW") ? View : User;
                out.append({r.first + QLatin1Char(' '), r.first, image});
            }
        return out;
    }
    q.remove(u',');
    QString o, n;
    ResolveTableAlias(text, caret, q, o, n);
    if (n.isEmpty()) {
        const QString b = QStringLiteral("select OBJECT_NAME, object_type from all_objects  where (object_type = 'VIEW' or object_type='TABLE') and owner=:owner and object_name like :name order by OBJECT_NAME ");
        if (Lookup(db, b, {{QStringLiteral("owner"), q}, {QStringLiteral("name"), p + QLatin1Char('%')}}, 2, rows))
            for (const Row& r : rows)
                out.append({r.first + QLatin1Char(' '), r.first, r.second == QLatin1String("TABLE") ? Table : View});
        return out;
    }
    if (o.isEmpty() && db)
        o = db->Connect();
    o = o.toUpper();
    n = n.toUpper();
    const QString c = QStringLiteral("SELECT  object_type FROM all_objects WHERE owner = :owner AND object_name = :name");
    QString type;
    if (Lookup(db, c, {{QStringLiteral("owner"), o}, {QStringLiteral("name"), n}}, 1, rows) && !rows.isEmpty()) {
        type = rows.first().first;
    } else {
        o = QStringLiteral("PUBLIC");
        rows.clear();
        if (Lookup(db, c, {{QStringLiteral("owner"), o}, {QStringLiteral("name"), n}}, 1, rows) && !rows.isEmpty())
            type = rows.first().first;
    }
    if (type == QLatin1String("SYNONYM")) {
        const QString d = QStringLiteral("SELECT table_owner, table_name FROM all_synonyms WHERE owner = :owner AND synonym_name = :name");
        rows.clear();
        if (Lookup(db, d, {{QStringLiteral("owner"), o}, {QStringLiteral("name"), n}}, 2, rows) && !rows.isEmpty()) {
            o = rows.first().first;
            n = rows.first().second;
        }
    }
    const QString e = QStringLiteral(" select  column_name  from all_tab_columns where owner=:owner and table_name =:name and  column_name like :cname order by column_name");
    rows.clear();
    if (Lookup(db, e, {{QStringLiteral("owner"), o}, {QStringLiteral("name"), n}, {QStringLiteral("cname"), p + QLatin1Char('%')}}, 1, rows))
        for (const Row& r : rows)
            out.append({r.first + QLatin1Char(' '), r.first, Column});
    return out;
}
