/* Oracle's DECODE for SQLite, loaded by SQLite's ODBC driver (its LoadExt option) so the
   monitor's statements run unchanged through the driver in the tests. As in Oracle, a null
   expression matches a null search value, and a missing default gives null. */
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include <string.h>

static int Matches(sqlite3_value* a, sqlite3_value* b)
{
    const int ta = sqlite3_value_type(a);
    const int tb = sqlite3_value_type(b);
    if (ta == SQLITE_NULL || tb == SQLITE_NULL)
        return ta == tb;
    if ((ta == SQLITE_INTEGER || ta == SQLITE_FLOAT) && (tb == SQLITE_INTEGER || tb == SQLITE_FLOAT))
        return sqlite3_value_double(a) == sqlite3_value_double(b);
    {
        const char* sa = (const char*)sqlite3_value_text(a);
        const char* sb = (const char*)sqlite3_value_text(b);
        return sa && sb && strcmp(sa, sb) == 0;
    }
}

static void Decode(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    int i;
    if (argc < 3) {
        sqlite3_result_error(ctx, "ORA-00938: not enough arguments for function", -1);
        return;
    }
    for (i = 1; i + 1 < argc; i += 2) {
        if (Matches(argv[0], argv[i])) {
            sqlite3_result_value(ctx, argv[i + 1]);
            return;
        }
    }
    if (argc % 2 == 0)
        sqlite3_result_value(ctx, argv[argc - 1]);
    else
        sqlite3_result_null(ctx);
}

#ifdef _WIN32
__declspec(dllexport)
#endif
int sqlite3_extension_init(sqlite3* db, char** error, const sqlite3_api_routines* api)
{
    (void)error;
    SQLITE_EXTENSION_INIT2(api);
    return sqlite3_create_function(db, "decode", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, 0, Decode, 0, 0);
}
