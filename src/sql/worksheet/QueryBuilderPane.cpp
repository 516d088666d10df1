#include "sql/worksheet/QueryBuilderPane.h"

QueryBuilderPane::Factory& QueryBuilderPane::Creator()
{
    static Factory f;
    return f;
}
