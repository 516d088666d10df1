#include "common/ExportCommand.h"

std::function<void(ChildWindow& active, const QString& key, QWidget* owner)>& ExportCommand::Opener()
{
    static std::function<void(ChildWindow&, const QString&, QWidget*)> opener;
    return opener;
}
