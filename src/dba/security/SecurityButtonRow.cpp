#include "dba/security/SecurityButtonRow.h"

#include <QHBoxLayout>
#include <QPushButton>

SecurityButtonRow::SecurityButtonRow(QWidget* parent) : QWidget(parent), m_layout(new QHBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addStretch(1);
}

QPushButton* SecurityButtonRow::Button(const QString& caption, const QString& name)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setMinimumWidth(90);
    return b;
}

QPushButton* SecurityButtonRow::Left(const QString& caption, const QString& name)
{
    QPushButton* b = Button(caption, name);
    m_layout->insertWidget(m_left++, b);
    return b;
}

QPushButton* SecurityButtonRow::Right(const QString& caption, const QString& name)
{
    QPushButton* b = Button(caption, name);
    m_layout->addWidget(b);
    return b;
}
