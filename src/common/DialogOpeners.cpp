#include "common/DialogOpeners.h"

#include "common/MainWindowHost.h"
#include "platform/Dialogs.h"

#include <QHash>

namespace {
QHash<QString, DialogOpeners::Opener>& Openers()
{
    static QHash<QString, DialogOpeners::Opener> openers;
    return openers;
}

DialogOpeners::ExecuteDialog& Execute()
{
    static DialogOpeners::ExecuteDialog dialog;
    return dialog;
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

void DialogOpeners::RegisterExecuteDialog(ExecuteDialog dialog)
{
    Execute() = std::move(dialog);
}

bool DialogOpeners::HasExecuteDialog()
{
    return bool(Execute());
}

bool DialogOpeners::ShowExecuteDialog(const ExecuteRequest& request)
{
    const ExecuteDialog dialog = Execute();
    return dialog && dialog(request);
}

bool DialogOpeners::ConfirmSelected(const QString& text, const QString& emptyMessage, const QString& question, QWidget* parent)
{
    if (text.trimmed().isEmpty()) {
        Dialogs::Get().MsgBox(emptyMessage, Mb::OKOnly, QString(), parent);
        return false;
    }
    return Dialogs::Get().MsgBox(question, Mb::YesNo | Mb::DefaultButton2, QString(), parent) == Mb::Yes;
}

void DialogOpeners::RefreshChildCaption(const QString& windowNumber, const QString& caption)
{
    if (MainWindowHost* host = MainWindowHost::Get())
        host->UpdateChildCaption(windowNumber, caption);
}
