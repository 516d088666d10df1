#pragma once

#include "ora/OraPtr.h"

#include <QString>
#include <QWidget>

#include <functional>

class KeyedToolbar;
class QTabBar;
class frmRunSQL;

// What the monitor's query views share: the refresh toolbar at the top left, the help
// toolbar at the top right, the tab strip below them, and their statements through the
// monitor's query runner.
class MonitorQueryView : public QWidget {
    Q_OBJECT
public:
    // Greys out the refresh toolbar and the tab strip while a query runs.
    virtual void EnableObjects(bool enable);
    QString SelectedKey() const;
    // Selects a tab by key as a click would.
    void SelectTab(const QString& key);

    KeyedToolbar* Toolbar1;
    KeyedToolbar* Toolbar2;
    QTabBar* TabStrip1;

protected:
    MonitorQueryView(frmRunSQL& run, QWidget* parent, const QString& name, const QString& helpPage, bool refreshMenu);
    // A click on an enabled tab selects it, then runs onClick.
    void OnTabClick(const std::function<void()>& onClick);
    // The toolbars at the top, the tab strip 20 twips below the refresh toolbar; returns the
    // tab strip's bottom.
    int PlaceHeader();
    virtual void Layout() = 0;
    // The rows of the statement, or null when the server refused it (its text shown).
    OraDynasetPtr Open(const QString& sql, qint64 rowLimit = -1);
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

    frmRunSQL& m_run;
};
