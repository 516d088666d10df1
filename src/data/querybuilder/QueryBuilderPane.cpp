#include "data/querybuilder/QueryBuilderPane.h"

QueryBuilderPane::Factory& QueryBuilderPane::Creator()
{
    static Factory f;
    return f;
}

QueryBuilderPane* QueryBuilderPane::Create(QWidget* parent, bool master)
{
    const Factory& f = Creator();
    return f ? f(parent, master) : nullptr;
}
