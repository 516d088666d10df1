#pragma once

#include "dba/security/TabPanel.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

// The user and role manager's tab panels: which tabs a kind and mode offers, each panel made
// on its tab's first visit, and loaded only while its tab is shown and its marker names
// another user or role than the selected one. Selecting another user costs the General page
// and the current tab, however many tabs were visited before.
class PanelHost {
public:
    PanelHost(const QString& kind, const QString& mode);
    ~PanelHost();
    PanelHost(const PanelHost&) = delete;
    PanelHost& operator=(const PanelHost&) = delete;

    // The tab keys in order: "General", then each of "Role", "System", "Object", "Quota",
    // "Consumer", "Assign" that the kind and mode keep and that has a maker.
    static QStringList TabKeys(const QString& kind, const QString& mode);
    static QString Caption(const QString& key);

    void SetContext(const TabPanelContext& context) { m_context = context; }
    void SetParent(QWidget* parent) { m_parent = parent; }
    // Runs once a panel is made and prepared, for the manager to place and colour it.
    void OnCreated(std::function<void(const QString& key, TabPanel*)> created) { m_created = std::move(created); }

    TabPanel* Panel(const QString& key) const { return m_panels.value(key); }
    QString Current() const { return m_current; }
    QString Selected() const { return m_selected; }
    bool Editing() const;
    // A panel's queued load has not come back yet.
    bool Loading() const;

    // A click on the tab: its panel made if need be, then loaded for the selected name.
    TabPanel* Select(const QString& key);
    // A user or role chosen: every marker emptied, the current tab loaded for it.
    void Load(const QString& name);
    // A new one copied from name: its grants and quotas loaded as new ones.
    void Copy(const QString& name);
    // The Reset button of a new one: every panel's empty state, no template left.
    void Reset();
    // Every marker emptied, so that each tab loads again on its next visit.
    void ClearMarkers();
    // The sections of the panels loaded for the selected name, in script order.
    QVector<ScriptSection> Sections(const QString& grantee) const;

private:
    TabPanel* Make(const QString& key);
    void LoadTab(const QString& key);

    QString m_kind, m_mode;
    TabPanelContext m_context;
    QWidget* m_parent = nullptr;
    std::function<void(const QString&, TabPanel*)> m_created;
    QMap<QString, TabPanel*> m_panels;
    QString m_current = QStringLiteral("General");
    QString m_selected;
};
