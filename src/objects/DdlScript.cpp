#include "objects/DdlScript.h"

#include "common/ScriptOptions.h"
#include "objects/PanelFetch.h"
#include "platform/WaitCursor.h"

#include <QCoreApplication>

#include <QStringList>
#include <QVector>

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

QString DdlScript::RunQuietly(WorkerThread& worker, const OraDatabasePtr& db, const QString& owner, const QString& names,
                              const QString& objectType, OraSqlStmtPtr* lastTransform)
{
    const Options options = ReadOptions();
    for (const auto& t : TransformParams()) {
        const PanelFetch f = PanelFetch::Execute(worker, db, TransformStatement(t.first, On(options, t.second)));
        // a failed transform leaves the one before it kept
        if (lastTransform && f.ok && f.statementObject)
            *lastTransform = f.statementObject;
    }
    const auto fetch = [&](const QString& o, const QString& name, const QString& type, const QString& dependent) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        WaitCursor wait;
        const PanelFetch f = PanelFetch::Run(worker, db,
                                             {DdlQuery(!dependent.isEmpty()),
                                              {{QStringLiteral("otype"), type}, {QStringLiteral("dtype"), dependent},
                                               {QStringLiteral("name"), name}, {QStringLiteral("owner"), o}}});
        return f.ok ? f.rows.value(0).value(0) : QString();
    };
    return Generate(owner, names, objectType, options, fetch);
}
