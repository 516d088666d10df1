#include "schema/SecurityEditorPanels.h"

#include "schema/frmCreateProfile.h"
#include "schema/frmCreateUser.h"

namespace SecurityEditorPanels {
namespace {
UserFactory& Users()
{
    static UserFactory make;
    return make;
}
ProfileFactory& Profiles()
{
    static ProfileFactory make;
    return make;
}
} // namespace

void SetUserFactory(UserFactory make)
{
    Users() = std::move(make);
    if (Users())
        frmCreateUser::Register();
}

void SetProfileFactory(ProfileFactory make)
{
    Profiles() = std::move(make);
    if (Profiles())
        frmCreateProfile::Register();
}

UserEditorPanel* NewUserEditor(QWidget* parent)
{
    return Users() ? Users()(parent) : nullptr;
}

ProfileEditorPanel* NewProfileEditor(QWidget* parent)
{
    return Profiles() ? Profiles()(parent) : nullptr;
}
} // namespace SecurityEditorPanels
