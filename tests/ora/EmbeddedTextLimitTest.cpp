// The longest text a SQL expression of the demo instance gives: 4,000 bytes of VARCHAR2, a
// CLOB past it; PL/SQL's own texts keep their 32,767.
#include "ora/OraDatabase.h"
#include "support/ora/DemoQueries.h"
#include "support/ora/SqlContract.h"

#include <gtest/gtest.h>

TEST(EmbeddedTextLimit, AConcatenationPastFourThousandBytesFailsUnlessALobTakesIt)
{
    const SqlLine lines[] = {
        // up to the limit, and one past it, counted in bytes
        {"select length(rpad('x', 3999, 'x') || 'y'), length(rpad('x', 4000, 'x') || '') from dual", "4000|4000"},
        {"select rpad('x', 4000, 'x') || 'y' from dual", nullptr, 1489},
        {"select rpad('é', 2000, 'é') || 'x' from dual", nullptr, 1489},
        {"select concat(rpad('x', 4000, 'x'), 'y') from dual", nullptr, 1489},
        {"create table tl_t (v varchar2(4000));; insert into tl_t values (rpad('a', 4000, 'a'));;"
         " select count(*) from tl_t where v || 'b' is not null", nullptr, 1489},
        // a CLOB on either side makes the result a CLOB
        {"select length(to_clob(rpad('x', 4000, 'x')) || rpad('y', 4000, 'y')), length(rpad('x', 4000, 'x') || to_clob('y')),"
         " length(concat(to_clob(rpad('x', 4000, 'x')), 'y')) from dual",
         "8000|4001|4001"},
        {"create table tl_t (c clob);; insert into tl_t values (to_clob(rpad('a', 4000, 'a')));; select length(c || c || c) from tl_t",
         "12000"},
        // a path grows by each level's value and separator
        {"select max(length(sys_connect_by_path(rpad('x', 999, 'x'), '/'))) from dual connect by level <= 4", "4000"},
        {"select max(length(sys_connect_by_path(rpad('x', 1000, 'x'), '/'))) from dual connect by level <= 4", nullptr, 1489},
        // LPAD and RPAD stop at the limit rather than fail; of a CLOB they give a CLOB
        {"select length(rpad('x', 5000, 'x')), length(lpad('x', 5000)), lengthb(rpad('é', 3000, 'é')), length(rpad('abc', 2)) from dual",
         "4000|4000|4000|2"},
        {"select length(rpad(to_clob('x'), 5000, 'x')), length(lpad(to_clob('x'), 5000, 'y')) from dual", "5000|5000"},
        // PL/SQL's texts are its own, whether it joins them itself or calls CONCAT and RPAD
        {"create table tl_t (n number);;"
         " declare v varchar2(32767); begin v := rpad('x', 10000, 'x') || 'y'; insert into tl_t values (length(v));"
         " v := concat(v, v); insert into tl_t values (length(v)); end; ;;"
         " select listagg(n, ',') within group (order by n) from tl_t",
         "10001,20002"},
    };
    auto db = Logon();
    RunLines(db, lines, Last::QueryIfSelect, [&] { DropAll(db, {"drop table tl_t"}); });
    DropAll(db, {"drop table tl_t"});
}
