#include "common/DialogOpeners.h"

#include <QHash>

namespace {
QHash<QString, DialogOpeners::Opener>& Openers()
{
    static QHash<QString, DialogOpeners::Opener> openers;
    return openers;
}
} // namespace

void DialogOpeners::Register(const QString& name, Opener opener)
{
    if (opener)
        Openers().insert(name, std::move(opener));
    else
        Openers().remove(name);
}

bool DialogOpeners::Has(const QString& name)
{
    return Openers().contains(name);
}

bool DialogOpeners::Open(const QString& name, const DialogRequest& request)
{
    const auto it = Openers().constFind(name);
    if (it == Openers().constEnd())
        return false;
    // A copy: the opener may register or remove openers while it runs.
    const Opener opener = *it;
    opener(request);
    return true;
}
