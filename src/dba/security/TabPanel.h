#pragma once

#include "dba/security/ChangeScript.h"
#include "ora/OraPtr.h"

#include <QList>
#include <QString>

#include <functional>

class QWidget;
class WorkerThread;
struct PanelFetch;

// What a tab panel of the user and role manager is given: the manager's database object, the
// worker its queries run on (so the window stays live), the kind "USER" or "ROLE" and the
// mode "EDIT" or "NEW".
struct TabPanelContext {
    OraDatabasePtr database;
    WorkerThread* worker = nullptr;
    QString kind;
    QString mode;
    // Called on the window's thread each time a queued load of a panel has come back.
    std::function<void()> loadEnded;
};

// A tab of the user and role manager (granted roles, system and object privileges, quotas,
// consumer groups, assigned users). The manager creates it on the tab's first visit and
// drives it only through these members.
class TabPanel {
public:
    virtual ~TabPanel() = default;
    virtual QWidget* Widget() = 0;
    virtual void InitObjects(const TabPanelContext& context) = 0;
    // The panel's own controls, for the colour theme.
    virtual QList<QWidget*> GetControls() = 0;
    // Loads the grantee's state; asNew: as new grants of a copy, so that they are scripted.
    virtual void Refresh(const QString& grantee, bool asNew) = 0;
    // A new grantee's empty state.
    virtual void Reset() = 0;
    // A load that Refresh or Reset queued has not come back yet; the panel is greyed meanwhile.
    virtual bool Loading() const { return false; }
    // The statements that turn the loaded state into the edited one, for grantee; empty
    // when nothing changed.
    virtual ScriptSection GetSQL(const QString& grantee) = 0;

    // The name the panel was last loaded for; empty: it loads again on its next visit.
    QString marker;
};

// The makers of the tab panels, by tab key ("Role", "System", "Object", "Quota", "Consumer",
// "Assign"). A tab whose key has no maker is left out of the manager.
namespace TabPanels {
using Factory = std::function<TabPanel*(QWidget* parent)>;
// An empty factory removes the key.
void Register(const QString& key, Factory factory);
bool Has(const QString& key);
TabPanel* Create(const QString& key, QWidget* parent);
// Why a fetch brought nothing: the server's text, or the worker's word that it did not run.
QString Failure(const PanelFetch& fetch);
// A panel's loads where only the latest matters (a new grantee, a Refresh pressed again).
constexpr int kLoadKind = 1;
// A panel's second list of that kind (the object tab's schema objects).
constexpr int kListKind = 2;
} // namespace TabPanels
