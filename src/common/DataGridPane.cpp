#include "common/DataGridPane.h"

DataGridPane::Factory& DataGridPane::Creator()
{
    static Factory factory;
    return factory;
}

DataGridPane* DataGridPane::Create(QWidget* parent)
{
    return Creator() ? Creator()(parent) : nullptr;
}
