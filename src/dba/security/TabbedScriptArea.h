#pragma once

#include <QStackedWidget>

class QTabBar;
class rtCM;
class ScriptPane;

// A security editor's detail side: a tab strip over a stack of pages, or the script pane over
// both; the pane's close brings the tabs back.
class TabbedScriptArea : public QStackedWidget {
public:
    explicit TabbedScriptArea(QWidget* parent);

    QWidget* TabArea() const { return m_tabArea; }
    QTabBar* Tabs() const { return m_tabs; }
    QStackedWidget* Pages() const { return m_pages; }
    ScriptPane* Script() const { return m_script; }

    // The pane shown with that caption and text; its editor.
    rtCM* ShowScript(const QString& caption, const QString& text, int colorIndex);
    void ShowTabs();
    QString ScriptCaption() const;
    QString ScriptText() const;
    bool ScriptShown() const;

private:
    QWidget* m_tabArea;
    QTabBar* m_tabs;
    QStackedWidget* m_pages;
    ScriptPane* m_script;
};
