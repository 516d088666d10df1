#include "dba/security/TabbedScriptArea.h"

#include "controls/editor/rtCM.h"
#include "schema/ScriptPane.h"

#include <QTabBar>
#include <QVBoxLayout>

TabbedScriptArea::TabbedScriptArea(QWidget* parent) : QStackedWidget(parent)
{
    m_tabArea = new QWidget(this);
    auto* tl = new QVBoxLayout(m_tabArea);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->setSpacing(0);
    m_tabs = new QTabBar(m_tabArea);
    m_tabs->setObjectName(QStringLiteral("TabStrip1"));
    m_tabs->setExpanding(false);
    m_tabs->setDrawBase(true);
    tl->addWidget(m_tabs);
    m_pages = new QStackedWidget(m_tabArea);
    m_pages->setFrameShape(QFrame::StyledPanel);
    tl->addWidget(m_pages, 1);
    addWidget(m_tabArea);
    m_script = new ScriptPane(this);
    addWidget(m_script);
    connect(m_script, &ScriptPane::CloseClicked, this, &TabbedScriptArea::ShowTabs);
}

rtCM* TabbedScriptArea::ShowScript(const QString& caption, const QString& text, int colorIndex)
{
    m_script->setTitle(caption);
    rtCM* e = m_script->Editor(colorIndex);
    e->SetText(text);
    setCurrentWidget(m_script);
    return e;
}

void TabbedScriptArea::ShowTabs() { setCurrentWidget(m_tabArea); }

QString TabbedScriptArea::ScriptCaption() const { return m_script->title(); }

QString TabbedScriptArea::ScriptText() const
{
    rtCM* e = m_script->ExistingEditor();
    return e ? e->Text() : QString();
}

bool TabbedScriptArea::ScriptShown() const { return currentWidget() == m_script; }
