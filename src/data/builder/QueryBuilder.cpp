#include "data/builder/QueryBuilder.h"

QueryBuilder::Factory& QueryBuilder::Creator()
{
    static Factory factory;
    return factory;
}

QueryBuilder* QueryBuilder::Create(QWidget* parent)
{
    return Creator() ? Creator()(parent) : nullptr;
}
