#pragma once

#include "schema/SecurityWindow.h"

class ProfileEditorPanel;

// The Create Profile window: the profile editor in create-new mode. The editor's own
// "Close" hides the window; closing the window unloads it.
class frmCreateProfile : public SecurityWindow {
    Q_OBJECT
public:
    explicit frmCreateProfile(ProfileEditorPanel* editor = nullptr, QWidget* parent = nullptr);
    ~frmCreateProfile() override;

    static void Register();

    QString Caption() const override { return QStringLiteral("Create Profile"); }
    // (server, user): InitControls, then the caption from the two.
    void InitObject(const QStringList& arguments) override;
    // The editor on the window's database object, in create-new mode.
    void InitControls();
    // The editor's "new": the one shared window on the editor's database object, modal.
    static void ShowShared(const OraDatabasePtr& db);
    static frmCreateProfile* Shared();

    ProfileEditorPanel* ucProfile1 = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};
