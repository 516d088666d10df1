// The SQL/JSON functions on the demo instance: each line a statement with the rows Oracle
// gives, or the number of Oracle's error.
#include "ora/OraDatabase.h"
#include "ora/OraSession.h"
#include "support/ora/SqlContract.h"

#include <gtest/gtest.h>

namespace {
// A table of documents, made anew before each line.
template <size_t N>
void RunOnDocuments(const SqlLine (&lines)[N])
{
    auto db = OraSession::Create()->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
    RunLines(db, lines, Last::Query, [&] {
        DropAll(db, {"drop table jdoc"});
        db->ExecuteSQL(QStringLiteral("create table jdoc (id number, doc varchar2(400) check (doc is json))"));
        db->ExecuteSQL(QStringLiteral(R"(insert into jdoc values (1, '{"name":"Ann","tags":["a","b"],"address":{"city":"Oslo"}}'))"));
        db->ExecuteSQL(QStringLiteral(R"(insert into jdoc values (2, '{"name":"Bo","tags":[],"age":41}'))"));
        db->ExecuteSQL(QStringLiteral("insert into jdoc values (3, null)"));
    });
}

// A table of dates, made anew before each line, the session's date format back at its start.
template <size_t N>
void RunOnDates(const SqlLine (&lines)[N])
{
    auto db = OraSession::Create()->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
    RunLines(db, lines, Last::QueryIfResult, [&] {
        DropAll(db, {"drop table jdates"});
        db->ExecuteSQL(QStringLiteral("alter session set nls_date_format = 'DD-MON-RR'"));
        db->ExecuteSQL(QStringLiteral("create table jdates (id number, d date)"));
        db->ExecuteSQL(QStringLiteral("insert into jdates values (1, date '2024-01-15')"));
        db->ExecuteSQL(QStringLiteral("insert into jdates values (2, to_date('2024-02-29 23:59:58', 'YYYY-MM-DD HH24:MI:SS'))"));
        db->ExecuteSQL(QStringLiteral("insert into jdates values (3, null)"));
    });
}
} // namespace

TEST(EmbeddedJson, JsonValueFindsOneScalar)
{
    const SqlLine lines[] = {
        {R"(select json_value('{"a":{"b":"x"}}', '$.a.b') from dual)", "x"},
        {R"(select json_value('{"a":[1,2,3]}', '$.a[1]'), json_value('{"a":[1,2,3]}', '$.a[last]') from dual)", "2|3"},
        {R"(select json_value('{"a":true,"b":null}', '$.a'), json_value('{"a":true,"b":null}', '$.b') from dual)", "true|~"},
        // lax: an array step takes a lone object as an array of one
        {R"(select json_value('{"a":{"b":5}}', '$.a[0].b') from dual)", "5"},
        {R"(select json_value('{"a":"12.5"}', '$.a' returning number) * 2 from dual)", "25"},
        // NULL ON ERROR unless told otherwise: no match, an array, not JSON, no number
        {R"(select json_value('{"a":1}', '$.b'), json_value('{"a":[1,2]}', '$.a'), json_value('not json', '$.a'),
                   json_value('{"a":"x"}', '$.a' returning number) from dual)", "~|~|~|~"},
        {R"(select json_value('{"a":1}', '$.b' default 'none' on empty) from dual)", "none"},
        {R"(select json_value('{"a":1}', '$.b' error on error null on empty) from dual)", "~"},
        {R"(select json_value('{"a":[1,2]}', '$.a' error on error) from dual)", nullptr, 40456},
        {R"(select json_value('{"a":[{"b":1},{"b":2}]}', '$.a.b' error on error) from dual)", nullptr, 40470},
        {R"(select json_value('{"a":1}', '$.b' error on error) from dual)", nullptr, 40462},
        {R"(select json_value('not json', '$.a' error on error) from dual)", nullptr, 40441},
        {R"(select json_value('{"a":"x"}', '$.a' returning number error on error) from dual)", nullptr, 1722},
        // the path is read before any row
        {R"(select json_value('{"a":1}', 'a') from dual where 1 = 0)", nullptr, 40597},
        {R"(select json_value('{"a":1}', '$.a[') from dual)", nullptr, 40597},
        {R"(select id, json_value(doc, '$.name'), json_value(doc, '$.address.city') from jdoc order by id)", "1|Ann|Oslo;2|Bo|~;3|~|~"},
        {R"(select json_value(doc, '$.age' returning number) + 1 from jdoc where id = 2)", "42"},
    };
    RunOnDocuments(lines);
}

TEST(EmbeddedJson, IsJsonAndJsonExistsAreConditions)
{
    const SqlLine lines[] = {
        {R"(select count(*) from dual where '{"a":1}' is json)", "1"},
        {R"(select count(*) from dual where 'abc' is not json)", "1"},
        {R"(select count(*) from dual where '[1,2]' is json strict)", "1"},
        {R"(select count(*) from dual where '{"a":1,"a":2}' is json)", "1"},
        {R"(select count(*) from dual where '{"a":1,"a":2}' is json with unique keys)", "0"},
        // a CHECK (... IS JSON) keeps other texts out, made with the table or added later
        {"insert into jdoc values (4, 'not json')", nullptr, 2290},
        {"alter table jdoc add constraint jdoc_unique check (doc is json with unique keys);;"
         R"(insert into jdoc values (5, '{"a":1,"a":2}'))", nullptr, 2290},
        {R"(select id from jdoc where json_exists(doc, '$.address.city') order by id)", "1"},
        {R"(select id from jdoc where not json_exists(doc, '$.tags[0]') order by id)", "2"},
        {R"(select count(*) from dual where json_exists('x', '$.a'))", "0"},
        {R"(select count(*) from dual where json_exists('x', '$.a' true on error))", "1"},
        {R"(select count(*) from dual where json_exists('x', '$.a' error on error))", nullptr, 40441},
    };
    RunOnDocuments(lines);
}

TEST(EmbeddedJson, JsonQueryGivesObjectsAndArrays)
{
    const SqlLine lines[] = {
        {R"(select json_query('{"a":{"b":[1,2]}}', '$.a') from dual)", R"({"b":[1,2]})"},
        // members stay in the order written
        {R"(select json_query('{"z":"é","y":1}', '$') from dual)", R"({"z":"é","y":1})"},
        {R"(select json_query('{"a":[1,2]}', '$.a[0]') from dual)", "~"},
        {R"(select json_query('{"a":[1,2]}', '$.a[0]' with wrapper), json_query('{"a":[1,2]}', '$.a[*]' with array wrapper) from dual)",
         "[1]|[1,2]"},
        {R"(select json_query('{"a":[1,2]}', '$.a' with conditional wrapper), json_query('{"a":[1,2]}', '$.a' with unconditional wrapper) from dual)",
         "[1,2]|[[1,2]]"},
        {R"(select json_query('{"a":[1,2]}', '$.a[0]' error on error) from dual)", nullptr, 40480},
        {R"(select json_query('x', '$' empty on error), json_query('x', '$' empty object on error) from dual)", "[]|{}"},
        {R"(select json_query(doc, '$.tags') from jdoc order by id)", R"(["a","b"];[];~)"},
    };
    RunOnDocuments(lines);
}

TEST(EmbeddedJson, JsonObjectAndJsonArrayWriteJson)
{
    const SqlLine lines[] = {
        {"select json_object('a' value 1, 'b' value 'x', 'c' value null) from dual", R"({"a":1,"b":"x","c":null})"},
        {"select json_object(key 'a' value 0.5, 'b' value -0.25) from dual", R"({"a":0.5,"b":-0.25})"},
        {"select json_object('a' value null absent on null) from dual", "{}"},
        {"select json_array(1, 'two', null), json_array(1, null null on null) from dual", R"([1,"two"]|[1,null])"},
        {"select json_object('a' value json_array(1, 2), 'b' value json_object('c' value 'd')) from dual", R"({"a":[1,2],"b":{"c":"d"}})"},
        {"select json_object('a' value '[1]' format json, 'b' value '[1]') from dual", R"({"a":[1],"b":"[1]"})"},
        {R"(select json_object('q' value 'say "hi"') from dual)", R"({"q":"say \"hi\""})"},
        {"select json_object('id' value id, 'doc' value json_query(doc, '$.tags')) from jdoc where id < 3 order by id",
         R"({"id":1,"doc":["a","b"]};{"id":2,"doc":[]})"},
    };
    RunOnDocuments(lines);
}

TEST(EmbeddedJson, JsonAggregatesCollectTheGroup)
{
    const SqlLine lines[] = {
        {"select json_arrayagg(id order by id desc) from jdoc", "[3,2,1]"},
        // JSON_ARRAYAGG leaves NULLs out unless told; JSON_OBJECTAGG keeps them unless told
        {"select json_arrayagg(json_value(doc, '$.name') order by id), json_arrayagg(json_value(doc, '$.name') order by id null on null) from jdoc",
         R"(["Ann","Bo"]|["Ann","Bo",null])"},
        {"select json_objectagg(key to_char(id) value json_value(doc, '$.name')) from jdoc where id = 1", R"({"1":"Ann"})"},
        {"select json_objectagg(to_char(id) value json_value(doc, '$.age' returning number) absent on null), json_objectagg('k' value json_value(doc, '$.age')) from jdoc where id = 2",
         R"({"2":41}|{"k":"41"})"},
        {"select json_arrayagg(json_query(doc, '$.tags') format json order by id) from jdoc where id < 3", R"([["a","b"],[]])"},
        {"select id, json_arrayagg(id) from jdoc group by id having id = 2", "2|[2]"},
        {"select json_arrayagg(id) from jdoc where 1 = 0", "~"},
        // what the demo does not run says so
        {R"(select json_serialize('{"a":1}') from dual)", nullptr, 3001},
    };
    RunOnDocuments(lines);
}

// A DATE is written in ISO 8601 whatever the session's date format; a text that looks like a
// date stays the text it is.
TEST(EmbeddedJson, GenerationWritesDatesInIso8601)
{
    const SqlLine lines[] = {
        {"select json_object('d' value d) from jdates order by id", R"({"d":"2024-01-15T00:00:00"};{"d":"2024-02-29T23:59:58"};{"d":null})"},
        {"alter session set nls_date_format = 'DD.MM.YYYY HH24:MI';;"
         "select json_array(d, d + 1, trunc(d)), json_object('t' value to_char(d)) from jdates where id = 2",
         R"(["2024-02-29T23:59:58","2024-03-01T23:59:58","2024-02-29T00:00:00"]|{"t":"29.02.2024 23:59"})"},
        {"select json_object('d' value date '2024-01-15', 'n' value cast(null as date) absent on null),"
         " json_object('t' value '2024-01-15 00:00:00') from dual",
         R"({"d":"2024-01-15T00:00:00"}|{"t":"2024-01-15 00:00:00"})"},
        {"select json_arrayagg(d order by id), json_objectagg(to_char(id) value d) from jdates",
         R"(["2024-01-15T00:00:00","2024-02-29T23:59:58"]|{"1":"2024-01-15T00:00:00","2":"2024-02-29T23:59:58","3":null})"},
        {"select json_object('e' value json_object('d' value d)) from jdates where id = 1", R"({"e":{"d":"2024-01-15T00:00:00"}})"},
    };
    RunOnDates(lines);
}
