#include "dba/sessions/SessionDetailPanel.h"

namespace {
SessionDetailPanel::Factory& Maker()
{
    static SessionDetailPanel::Factory make;
    return make;
}
} // namespace

void SessionDetailPanel::Register(Factory make)
{
    Maker() = std::move(make);
}

SessionDetailPanel* SessionDetailPanel::Create(QWidget* parent)
{
    return Maker() ? Maker()(parent) : nullptr;
}
