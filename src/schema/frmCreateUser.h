#pragma once

#include "schema/SecurityWindow.h"

class UserEditorPanel;

// The Create User window (and, with the kind "ROLE", the Create Role window): the user and
// role editor over the whole client area, in its create-new mode. Opened from the main menu
// on a session of its own, or as the one shared window of the editor's "new" and "newas"
// on the editor's database object.
class frmCreateUser : public SecurityWindow {
    Q_OBJECT
public:
    // kind: "USER" or "ROLE"; the editor comes from the security window's maker.
    explicit frmCreateUser(const QString& kind = QStringLiteral("USER"), UserEditorPanel* editor = nullptr,
                           QWidget* parent = nullptr);
    ~frmCreateUser() override;

    // Registers "frmCreateUser" and "frmCreateRole" with ObjectDialogs and the openers.
    static void Register();

    QString Caption() const override;
    // (server, user[, user or role to copy]): the editor prepared, the caption from the
    // database object's user and database. Each step goes on past a failure.
    void InitObject(const QStringList& arguments) override;
    // The editor's "new" (asUser empty) and "newas": the one shared window of the kind on
    // the editor's database object, shown modal; returns when it closes.
    static void ShowShared(const QString& kind, const OraDatabasePtr& db, const QString& asUser);
    static frmCreateUser* Shared(const QString& kind);

    UserEditorPanel* ucUser1 = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_kind;
};
