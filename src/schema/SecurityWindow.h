#pragma once

#include "common/ObjectDialog.h"

#include <QWidget>

// What the Create User, Role and Profile windows share: the main window's buttons set for
// them when they are activated, and on closing the release of their objects (the binds
// cleared only on a session of the window's own; an editor's object stays as it was).
class SecurityWindow : public QWidget, public ObjectDialog {
    Q_OBJECT
public:
    QWidget* Form() override { return this; }

protected:
    explicit SecurityWindow(QWidget* parent);
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Where the window first shows: the screen's centre, or its owner's.
    bool m_centreOnOwner = false;

private:
    bool m_placed = false;
};
