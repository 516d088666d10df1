#include "objects/DdlScript.h"

#include "common/ScriptOptions.h"
#include "common/Versions.h"
#include "objects/PanelFetch.h"
#include "ora/OraCall.h"
#include "ora/OraDatabase.h"
#include "ora/OraSqlStmt.h"
#include "ora/core/OraError.h"
#include "platform/WaitCursor.h"
#include "platform/WorkerThread.h"

#include <QStringList>
#include <QVector>

#include <memory>
#include <vector>

DdlScript::Options DdlScript::ReadOptions()
{
    Options options;
    for (const QString& k : ScriptOptions::Keys())
        options.insert(k, ScriptOptions::GetOption(k));
    return options;
}

bool DdlScript::On(const Options& options, const QString& key)
{
    return options.value(key, 1) == 1;
}

QVector<QPair<QString, QString>> DdlScript::TransformParams()
{
    return {{QStringLiteral("SQLTERMINATOR"), QStringLiteral("script_terminator")},
            {QStringLiteral("SEGMENT_ATTRIBUTES"), QStringLiteral("script_segment")},
            {QStringLiteral("STORAGE"), QStringLiteral("script_storage")},
            {QStringLiteral("TABLESPACE"), QStringLiteral("script_tablespace")}};
}

QString DdlScript::TransformStatement(const QString& param, bool on)
{
    return QStringLiteral("begin  dbms_metadata.set_transform_param(dbms_metadata.session_transform, '") + param
           + (on ? QStringLiteral("', TRUE);  end; ") : QStringLiteral("', FALSE);  end; "));
}

QString DdlScript::DdlQuery(bool dependent)
{
    return dependent ? QStringLiteral("select dbms_metadata.get_dependent_ddl( :dtype, :name,:owner) DDL from dual")
                     : QStringLiteral("SELECT DBMS_METADATA.GET_DDL  ( :otype,:name, :owner)  FROM DUAL");
}

QString DdlScript::Generate(const QString& owner, const QString& names, const QString& objectType, const Options& options,
                            const Fetch& fetch)
{
    const bool schema = On(options, QStringLiteral("script_schema"));
    const bool comment = On(options, QStringLiteral("script_comment"));
    const QString marker = QStringLiteral(" \"") + owner + QStringLiteral("\".");
    const auto shaped = [&](QString text) {
        // owners come out only for a switch stored as 0; the comment line names one only for 1
        if (options.value(QStringLiteral("script_schema"), 1) == 0)
            text.replace(marker, QStringLiteral(" "));
        return text;
    };
    static const struct {
        const char* kind;
        const char* option;
        const char* comment;
    } dependents[] = {{"INDEX", "script_index", "-- DEPENDENT OBJECTS: INDEX"},
                      {"CONSTRAINT", "script_constraint", "-- DEPENDENT OBJECTS: CONSTRAINT"},
                      {"REF_CONSTRAINT", "script_refconstraint", "-- DEPENDENT OBJECTS: REFERENTIAL CONSTRAINT"},
                      {"TRIGGER", "script_trigger", "-- DEPENDENT OBJECTS: TRIGGER"},
                      {"OBJECT_GRANT", "script_grant", "-- OBJECT GRANTED TO"}};
    QString script;
    for (const QString& entry : names.split(u'\t')) {
        const QString name = entry.trimmed();
        if (name.isEmpty())
            continue;
        if (comment)
            script += (schema ? QStringLiteral("-- //// ") + owner + u'.' + name : QStringLiteral("-- //// ") + name)
                      + QStringLiteral(" //// \r\n");
        script += shaped(fetch(owner, name, objectType, QString()) + QStringLiteral("\r\n"));
        for (const auto& d : dependents) {
            if (!On(options, QLatin1String(d.option)))
                continue;
            const QString text = fetch(owner, name, objectType, QLatin1String(d.kind));
            if (text.isEmpty())
                continue;
            if (comment)
                script += QLatin1String(d.comment) + QStringLiteral("\r\n");
            script += shaped(text) + QStringLiteral("\r\n");
        }
        script += QStringLiteral("\r\n");
    }
    return script;
}

QString DdlScript::RunQuietly(WorkerThread& worker, const OraDatabasePtr& panelDb, const QString& owner, const QString& names,
                              const QString& objectType, const QString& tooOld, OraSqlStmtPtr* lastTransform)
{
    // held here: the panel may let go of its database while the script runs
    const OraDatabasePtr db = panelDb;
    const Options options = ReadOptions();
    const auto none = [](const QString&, const QString&, const QString&, const QString&) { return QString(); };
    if (!db)
        return Generate(owner, names, objectType, options, none);
    struct Step {
        QString statement;
        OraCall call;
        PanelFetch fetch;
        bool bound = true;
        bool executed = false;
    };
    std::vector<Step> transforms;
    for (const auto& t : TransformParams()) {
        Step s;
        s.statement = TransformStatement(t.first, On(options, t.second));
        s.call = db->CallFor(s.statement);
        transforms.push_back(std::move(s));
    }
    // Which queries the script makes does not hang on their answers: they are all made here,
    // each with its binds, and run as one request. The host so sees the session busy from the
    // first to the last and never lets the panel go between two of them.
    std::vector<Step> reads;
    Generate(owner, names, objectType, options, [&](const QString& o, const QString& name, const QString& type, const QString& dependent) {
        Step s;
        try {
            // the binds go with the call only: nothing is left behind for the session's others
            s.call.SetSql(DdlQuery(!dependent.isEmpty()));
            for (const auto& b : QVector<QPair<QString, QString>>{{QStringLiteral("otype"), type},
                                                                 {QStringLiteral("dtype"), dependent},
                                                                 {QStringLiteral("name"), name},
                                                                 {QStringLiteral("owner"), o}})
                s.call.Bind(b.first, OraValue(b.second), 1);
        } catch (const OraError&) {
            s.bound = false;
        }
        reads.push_back(std::move(s));
        return QString();
    });
    bool ran = false;
    bool old = false;
    {
        WaitCursor wait;
        ran = worker.Run([&] {
            // the version too waits its turn here: read on the window's thread it would stop
            // the window until the session is free
            if ((old = GetRDBMSMajorVersion(db) < 9))
                return;
            // a broken call (the window closing) ends the script: what is left is not wanted
            bool broken = false;
            for (Step& s : transforms) {
                try {
                    db->ExecuteSQL(s.call);
                    s.executed = true;
                    s.fetch.ok = s.call.ServerErr() == 0;
                } catch (const OraError& e) {
                    s.fetch.error = e.Description();
                } catch (const std::exception& e) {
                    s.fetch.error = QString::fromLocal8Bit(e.what());
                }
                if ((broken = s.fetch.error.startsWith(QLatin1String("ORA-01013"))))
                    return;
            }
            for (Step& s : reads) {
                if (broken || !s.bound)
                    continue;
                PanelFetch::Read(db, s.call, s.fetch, nullptr);
                broken = s.fetch.error.startsWith(QLatin1String("ORA-01013"));
            }
        });
    }
    if (!ran)
        return Generate(owner, names, objectType, options, none);
    if (old)
        return tooOld;
    for (Step& s : transforms) {
        PanelFetch::Keep(db, s.call, s.fetch);
        // a failed transform leaves the one before it kept
        if (lastTransform && s.executed && s.fetch.ok)
            *lastTransform = std::make_shared<OraSqlStmt>(db, s.statement, 2);
    }
    std::size_t next = 0;
    return Generate(owner, names, objectType, options, [&](const QString&, const QString&, const QString&, const QString&) {
        Step& s = reads[next++];
        if (s.bound)
            PanelFetch::Keep(db, s.call, s.fetch);
        return s.fetch.ok ? s.fetch.rows.value(0).value(0) : QString();
    });
}
