#include "controls/dialogs/FunctionCatalogue.h"

#include <algorithm>

namespace {

// category, name, syntax; added category by category in this order.
const char* const kRows[][3] = {
    {"NUMBER", "ABS", "ABS(n)"},
    {"NUMBER", "ACOS", "ACOS(n)"},
    {"NUMBER", "ASIN", "ASIN(n)"},
    {"NUMBER", "ATAN", "ATAN(n)"},
    {"NUMBER", "ATAN2", "ATAN2(n{, | /}m)"},
    {"NUMBER", "BITAND", "BITAND(expr1, expr2)"},
    {"NUMBER", "CEIL", "CEIL(n)"},
    {"NUMBER", "COS", "COS(n)"},
    {"NUMBER", "COSH", "COSH(n)"},
    {"NUMBER", "EXP", "EXP(n)"},
    {"NUMBER", "FLOOR ", "FLOOR (n)"},
    {"NUMBER", "LN ", "LN ( n )"},
    {"NUMBER", "LOG ", "LOG ( m , n )"},
    {"NUMBER", "MOD ", "MOD ( m , n )"},
    {"NUMBER", "POWER ", "POWER ( m , n )"},
    {"NUMBER", "ROUND ", "ROUND ( number [, integer ] )"},
    {"NUMBER", "SIGN ", "SIGN ( n )"},
    {"NUMBER", "SIN ", "SIN ( n )"},
    {"NUMBER", "SINH ", "SINH ( n )"},
    {"NUMBER", "SQRT ", "SQRT ( n )"},
    {"NUMBER", "TAN ", "TAN ( n )"},
    {"NUMBER", "TANH ", "TANH ( n )"},
    {"NUMBER", "TRUNC ", "TRUNC ( n [, m] )"},
    {"NUMBER", "WIDTH_BUCKET ", "WIDTH_BUCKET ( expr , min_value , max_value , num_buckets )"},

    {"CHARACTER", "ASCII", "ASCII(char)"},
    {"CHARACTER", "CHR", "CHR(n [USING NCHAR_CS])"},
    {"CHARACTER", "CONCAT", "CONCAT(char1, char2)"},
    {"CHARACTER", "INITCAP ", "INITCAP ( char )"},
    {"CHARACTER", "INSTR ", "INSTR ( string , substring [, position [, occurrence ] ] )"},
    {"CHARACTER", "LENGTH ", "LENGTH ( char )"},
    {"CHARACTER", "LOWER ", "LOWER ( char )"},
    {"CHARACTER", "LPAD ", "LPAD ( char1 , n [, char2 ] )"},
    {"CHARACTER", "LTRIM ", "LTRIM ( char [, set ] )"},
    {"CHARACTER", "NLS_INITCAP ", "NLS_INITCAP ( char [, 'nlsparam' ] )"},
    {"CHARACTER", "NLS_LOWER ", "NLS_LOWER ( char [, 'nlsparam' ] )"},
    {"CHARACTER", "NLSSORT ", "NLSSORT ( char [, 'nlsparam' ] )"},
    {"CHARACTER", "NLS_UPPER ", "NLS_UPPER ( char [, 'nlsparam' ] )"},
    {"CHARACTER", "REPLACE ", "REPLACE ( char , search_string [, replacement_string ] )"},
    {"CHARACTER", "RPAD ", "RPAD ( char1 , n [, char2 ] )"},
    {"CHARACTER", "RTRIM ", "RTRIM ( char [, set ] )"},
    {"CHARACTER", "SOUNDEX ", "SOUNDEX ( char )"},
    {"CHARACTER", "SUBSTR ", "SUBSTR ( string , position [, substring_length ] )"},
    {"CHARACTER", "TRANSLATE ", "TRANSLATE ( 'char' , 'from_string' , 'to_string' )"},
    {"CHARACTER", "TREAT ", "TREAT ( expr AS [ REF ] [ schema . ] type )"},
    {"CHARACTER", "TRIM ", "TRIM ( [ { { LEADING | TRAILING | BOTH } [ trim_character ] | trim_character } FROM ] trim_source )"},
    {"CHARACTER", "UPPER ", "UPPER ( char )"},

    {"DATETIME", "ADD_MONTHS", "ADD_MONTHS(date, integer)"},
    {"DATETIME", "CURRENT_DATE", "CURRENT_DATE"},
    {"DATETIME", "CURRENT_TIMESTAMP", "CURRENT_TIMESTAMP [(precision)]"},
    {"DATETIME", "DBTIMEZONE", "DBTIMEZONE"},
    {"DATETIME", "EXTRACT", "EXTRACT( { { YEAR | MONTH | DAY | HOUR | MINUTE | SECOND } | { TIMEZONE_HOUR | TIMEZONE_MINUTE } | { TIMEZONE_REGION | TIMEZONE_ABBR } } FROM { datetime_value_expression | interval_value_expression } )"},
    {"DATETIME", "FROM_TZ ", "FROM_TZ ( timestamp_value , time_zone_value )"},
    {"DATETIME", "LAST_DAY ", "LAST_DAY ( date )"},
    {"DATETIME", "LOCALTIMESTAMP", "LOCALTIMESTAMP[(timestamp_precision)]"},
    {"DATETIME", "MONTHS_BETWEEN ", "MONTHS_BETWEEN ( date1 , date2 )"},
    {"DATETIME", "NEW_TIME ", "NEW_TIME ( date , zone1 , zone2 )"},
    {"DATETIME", "NEXT_DAY ", "NEXT_DAY ( date , char )"},
    {"DATETIME", "NUMTODSINTERVAL ", "NUMTODSINTERVAL ( n , 'char_expr' )"},
    {"DATETIME", "NUMTOYMINTERVAL ", "NUMTOYMINTERVAL ( n , 'char_expr' )"},
    {"DATETIME", "ROUND ", "ROUND ( date [, fmt ] )"},
    {"DATETIME", "SESSIONTIMEZONE", "SESSIONTIMEZONE"},
    {"DATETIME", "SYS_EXTRACT_UTC", "SYS_EXTRACT_UTC ( datetime_with_timezone )"},
    {"DATETIME", "SYSDATE", "SYSDATE"},
    {"DATETIME", "SYSTIMESTAMP", "SYSTIMESTAMP"},
    {"DATETIME", "TO_DSINTERVAL ", "TO_DSINTERVAL ( char [, 'nlsparam' ] )"},
    {"DATETIME", "TO_TIMESTAMP ", "TO_TIMESTAMP ( char [, fmt [, 'nlsparam' ] ] )"},
    {"DATETIME", "TO_TIMESTAMP_TZ ", "TO_TIMESTAMP_TZ ( char [, fmt [, 'nlsparam' ] ] )"},
    {"DATETIME", "TO_YMINTERVAL ", "TO_YMINTERVAL ( char )"},
    {"DATETIME", "TRUNC ", "TRUNC ( date [, fmt] )"},
    {"DATETIME", "TZ_OFFSET ", "TZ_OFFSET ( { 'time_zone_name' | '{ + | - } hh : mi' | SESSIONTIMEZONE | DBTIMEZONE })"},

    {"CONVERSION", "ASCIISTR", "ASCIISTR(string)"},
    {"CONVERSION", "BIN_TO_NUM", "BIN_TO_NUM(expr [, expr ]...)"},
    {"CONVERSION", "CAST", "CAST({expr | (subquery)| MULTISET(subquery)}  AS type_name)"},
    {"CONVERSION", "CHARTOROWID", "CHARTOROWID(char)"},
    {"CONVERSION", "COMPOSE", "COMPOSE(string)"},
    {"CONVERSION", "CONVERT", "CONVERT(char, dest_char_set [, source_char_set ])"},
    {"CONVERSION", "DECOMPOSE", "DECOMPOSE(string [, { CANONICAL | COMPATIBILITY } ])"},
    {"CONVERSION", "HEXTORAW ", "HEXTORAW ( char )"},
    {"CONVERSION", "NUMTODSINTERVAL ", "NUMTODSINTERVAL ( n , 'char_expr' )"},
    {"CONVERSION", "NUMTOYMINTERVAL ", "NUMTOYMINTERVAL ( n , 'char_expr' )"},
    {"CONVERSION", "RAWTOHEX ", "RAWTOHEX ( raw )"},
    {"CONVERSION", "RAWTONHEX ", "RAWTONHEX ( raw )"},
    {"CONVERSION", "ROWIDTOCHAR ", "ROWIDTOCHAR ( rowid )"},
    {"CONVERSION", "ROWIDTONCHAR ", "ROWIDTONCHAR ( rowid )"},
    {"CONVERSION", "TO_CHAR ", "TO_CHAR ( {n | date} [, fmt [, 'nlsparam']] )"},
    {"CONVERSION", "TO_CLOB ", "TO_CLOB ( lob_column | char )"},
    {"CONVERSION", "TO_DATE ", "TO_DATE ( char [, fmt [, 'nlsparam' ] ] )"},
    {"CONVERSION", "TO_DSINTERVAL ", "TO_DSINTERVAL ( char [, 'nlsparam' ] )"},
    {"CONVERSION", "TO_LOB ", "TO_LOB ( long_column )"},
    {"CONVERSION", "TO_MULTI_BYTE ", "TO_MULTI_BYTE ( char )"},
    {"CONVERSION", "TO_NCHAR ", "TO_NCHAR ( { char | datetime | interval | n } [, fmt [, 'nlsparam' ] ] )"},
    {"CONVERSION", "TO_NCLOB ", "TO_NCLOB ( lob_column | char )"},
    {"CONVERSION", "TO_NUMBER ", "TO_NUMBER ( char [, fmt [, 'nlsparam' ] ] )"},
    {"CONVERSION", "TO_SINGLE_BYTE ", "TO_SINGLE_BYTE ( char )"},
    {"CONVERSION", "TO_YMINTERVAL ", "TO_YMINTERVAL ( char )"},
    {"CONVERSION", "TRANSLATE ", "TRANSLATE ( text USING { CHAR_CS | NCHAR_CS } )"},
    {"CONVERSION", "UNISTR ", "UNISTR ( string )"},

    {"MISCELLANEOUS", "BFILENAME", "BFILENAME('directory', 'filename')"},
    {"MISCELLANEOUS", "COALESCE", "COALESCE(expr [, expr ]...)"},
    {"MISCELLANEOUS", "DECODE", "DECODE(expr,search,result[,search,result]...[,default])"},
    {"MISCELLANEOUS", "DEPTH", "DEPTH(correlation_integer)"},
    {"MISCELLANEOUS", "DUMP", "DUMP(expr [, return_fmt [, start_position [, length ] ] ])"},
    {"MISCELLANEOUS", "EMPTY_BLOB", "EMPTY_BLOB()"},
    {"MISCELLANEOUS", "EMPTY_CLOB", "EMPTY_CLOB()"},
    {"MISCELLANEOUS", "EXISTSNODE", "EXISTSNODE(XMLType_instance, XPath_string [, namespace_string ])"},
    {"MISCELLANEOUS", "EXTRACT", "EXTRACT(XMLType_instance, XPath_string[, namespace_string])"},
    {"MISCELLANEOUS", "EXTRACTVALUE", "EXTRACTVALUE(XMLType_instance, XPath_string [, namespace_string ])"},
    {"MISCELLANEOUS", "GREATEST ", "GREATEST ( expr [, expr ]... )"},
    {"MISCELLANEOUS", "LEAST ", "LEAST ( expr [, expr ]... )"},
    {"MISCELLANEOUS", "NLS_CHARSET_DECL_LEN ", "NLS_CHARSET_DECL_LEN ( byte_count , char_set_id )"},
    {"MISCELLANEOUS", "NLS_CHARSET_ID ", "NLS_CHARSET_ID ( text )"},
    {"MISCELLANEOUS", "NLS_CHARSET_NAME ", "NLS_CHARSET_NAME ( number )"},
    {"MISCELLANEOUS", "NULLIF ", "NULLIF ( expr1 , expr2 )"},
    {"MISCELLANEOUS", "NVL ", "NVL ( expr1 , expr2 )"},
    {"MISCELLANEOUS", "NVL2 ", "NVL2 ( expr1 , expr2 , expr3 )"},
    {"MISCELLANEOUS", "PATH ", "PATH ( correlation_integer )"},
    {"MISCELLANEOUS", "SYS_CONNECT_BY_PATH ", "SYS_CONNECT_BY_PATH ( column , char )"},
    {"MISCELLANEOUS", "SYS_CONTEXT ", "SYS_CONTEXT ( 'namespace' , 'parameter' [, length ] )"},
    {"MISCELLANEOUS", "SYS_DBURIGEN ", "SYS_DBURIGEN ( { column | attribute } [ rowid ] [, { column | attribute } [ rowid ] ]... [, 'text ( )' ] )"},
    {"MISCELLANEOUS", "SYS_EXTRACT_UTC ", "SYS_EXTRACT_UTC ( datetime_with_timezone )"},
    {"MISCELLANEOUS", "SYS_GUID ", "SYS_GUID ( )"},
    {"MISCELLANEOUS", "SYS_TYPEID ", "SYS_TYPEID ( object_type_value )"},
    {"MISCELLANEOUS", "SYS_XMLAGG ", "SYS_XMLAGG ( expr [, fmt ] )"},
    {"MISCELLANEOUS", "SYS_XMLGEN ", "SYS_XMLGEN ( expr [, fmt ] )"},
    {"MISCELLANEOUS", "UID", "UID"},
    {"MISCELLANEOUS", "UPDATEXML", "UPDATEXML(XMLType_instance, XPath_string, value_expr [, XPath_string, value_expr ]... [, namespace_string ])"},
    {"MISCELLANEOUS", "USER", "USER"},
    {"MISCELLANEOUS", "USERENV ", "USERENV ( 'parameter' )"},
    {"MISCELLANEOUS", "VSIZE ", "VSIZE ( expr )"},
    {"MISCELLANEOUS", "XMLAGG ", "XMLAGG ( XMLType_instance [ order_by_clause ] )"},
    {"MISCELLANEOUS", "XMLCOLATTVAL ", "XMLCOLATTVAL ( value_expr [AS c_alias][, value_expr [AS c_alias]... ] )"},
    {"MISCELLANEOUS", "XMLCONCAT ", "XMLCONCAT ( XMLType_instance [, XMLType_instance ]... )"},
    {"MISCELLANEOUS", "XMLFOREST ", "XMLFOREST (value_expr [AS c_alias][, value_expr [AS c_alias]... ])"},
    {"MISCELLANEOUS", "XMLSEQUENCE ", "XMLSEQUENCE ( { XMLType_instance | sys_refcursor_instance [, fmt ] } )"},
    {"MISCELLANEOUS", "XMLTRANSFORM ", "XMLTRANSFORM ( XMLType_instance , XMLType_instance )"},

    {"AGGREGATE", "AVG", "AVG([ DISTINCT | ALL ] expr)"},
    {"AGGREGATE", "CORR", "CORR(expr1, expr2)"},
    {"AGGREGATE", "COUNT", "COUNT({* | [DISTINCT | ALL] expr})"},
    {"AGGREGATE", "COVAR_POP", "COVAR_POP(expr1, expr2)"},
    {"AGGREGATE", "COVAR_SAMP", "COVAR_SAMP(expr1, expr2)"},
    {"AGGREGATE", "GROUPING ", "GROUPING ( expr )"},
    {"AGGREGATE", "GROUPING_ID ", "GROUPING_ID ( expr [, expr ]... )"},
    {"AGGREGATE", "MAX ", "MAX ( [ DISTINCT | ALL ] expr )"},
    {"AGGREGATE", "MIN ", "MIN ( [ DISTINCT | ALL ] expr )"},
    {"AGGREGATE", "PERCENTILE_CONT ", "PERCENTILE_CONT ( expr ) WITHIN GROUP ( ORDER BY expr [ DESC | ASC ] )"},
    {"AGGREGATE", "PERCENTILE_DISC ", "PERCENTILE_DISC ( expr ) WITHIN GROUP ( ORDER BY expr [ DESC | ASC ] )"},
    {"AGGREGATE", "STDDEV ", "STDDEV ( [ DISTINCT | ALL ] expr )"},
    {"AGGREGATE", "STDDEV_POP ", "STDDEV_POP ( expr )"},
    {"AGGREGATE", "STDDEV_SAMP ", "STDDEV_SAMP ( expr )"},
    {"AGGREGATE", "SUM ", "SUM ( [ DISTINCT | ALL ] expr )"},
    {"AGGREGATE", "VAR_POP ", "VAR_POP ( expr )"},
    {"AGGREGATE", "VAR_SAMP ", "VAR_SAMP ( expr )"},
    {"AGGREGATE", "VARIANCE ", "VARIANCE ( [ DISTINCT | ALL ] expr )"},
};

QList<FunctionCatalogue::Row> Build()
{
    QList<FunctionCatalogue::Row> rows;
    for (const auto& r : kRows)
        rows.append({QString::fromLatin1(r[0]), QString::fromLatin1(r[1]), QString::fromLatin1(r[2])});
    // By category, then stably by name: a name of two categories lists them in that order.
    std::stable_sort(rows.begin(), rows.end(), [](const FunctionCatalogue::Row& a, const FunctionCatalogue::Row& b) {
        return a.category.compare(b.category, Qt::CaseInsensitive) < 0;
    });
    std::stable_sort(rows.begin(), rows.end(), [](const FunctionCatalogue::Row& a, const FunctionCatalogue::Row& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return rows;
}

} // namespace

const QList<FunctionCatalogue::Row>& FunctionCatalogue::Rows()
{
    static const QList<Row> rows = Build();
    return rows;
}

QStringList FunctionCatalogue::Categories()
{
    QStringList cats;
    for (const auto& r : kRows)
        if (!cats.contains(QString::fromLatin1(r[0])))
            cats << QString::fromLatin1(r[0]);
    std::sort(cats.begin(), cats.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    cats.prepend(QStringLiteral("All"));
    return cats;
}

QList<int> FunctionCatalogue::RowsOf(const QString& category)
{
    QList<int> out;
    const QList<Row>& rows = Rows();
    for (int i = 0; i < rows.size(); ++i)
        if (category == QLatin1String("All") || rows[i].category == category)
            out << i + 1;
    return out;
}
