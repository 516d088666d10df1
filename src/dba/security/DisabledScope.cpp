#include "dba/security/DisabledScope.h"

#include <QWidget>

DisabledScope::DisabledScope(QWidget* widget) : m_widget(widget), m_wasEnabled(!widget->testAttribute(Qt::WA_ForceDisabled))
{
    m_widget->setEnabled(false);
}

DisabledScope::~DisabledScope() { m_widget->setEnabled(m_wasEnabled); }
