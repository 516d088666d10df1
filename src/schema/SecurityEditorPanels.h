#pragma once

#include "ora/OraPtr.h"

#include <QString>

#include <functional>

class QWidget;

// What the Create User, Create Role and Create Profile windows use of the security window's
// user and role editor and its profile editor. The editors compose and run their statements
// themselves; the windows hand them the database object and the mode. An editor's widget
// becomes the window's child, which it goes with.
class UserEditorPanel {
public:
    virtual ~UserEditorPanel() = default;
    virtual QWidget* Widget() = 0;
    virtual void SetDatabase(const OraDatabasePtr& db) = 0;
    // kind "USER" or "ROLE"; mode "NEW" for a new one.
    virtual void InitObject(const QString& kind, const QString& mode) = 0;
    // The settings of an existing user or role as the new one's template, its name emptied.
    virtual void CopyUser(const QString& name) = 0;
};

class ProfileEditorPanel {
public:
    virtual ~ProfileEditorPanel() = default;
    virtual QWidget* Widget() = 0;
    virtual void SetDatabase(const OraDatabasePtr& db) = 0;
    // True: an empty, unlocked name, the apply button captioned "Create", the defaults.
    virtual void ProfileMode(bool createNew) = 0;
    // Called when the user presses the editor's own "Close".
    virtual void OnCloseWin(std::function<void()> closeWin) = 0;
};

// The editors' makers, set by the security window's folder when it registers; until then
// the windows' menu entries stay off. Setting a maker registers the windows that use it.
namespace SecurityEditorPanels {
using UserFactory = std::function<UserEditorPanel*(QWidget* parent)>;
using ProfileFactory = std::function<ProfileEditorPanel*(QWidget* parent)>;
void SetUserFactory(UserFactory make);
void SetProfileFactory(ProfileFactory make);
UserEditorPanel* NewUserEditor(QWidget* parent);
ProfileEditorPanel* NewProfileEditor(QWidget* parent);
} // namespace SecurityEditorPanels
