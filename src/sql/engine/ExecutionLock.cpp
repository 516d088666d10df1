#include "sql/engine/ExecutionLock.h"

#include "controls/editor/rtCM.h"
#include "sql/engine/WorksheetHost.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

void ExecutionLock::LockObjects(bool pFlag)
{
    for (QWidget* w : m_host.LockControls()) {
        if (!w)
            continue;
        if (auto* editor = qobject_cast<rtCM*>(w)) {
            editor->isParentRunning = pFlag;
        } else if (w->objectName() == QLatin1String("Picture2")) {
            // the splitter between editor and tabs stays usable
        } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
            line->setReadOnly(pFlag);
        } else if (auto* text = qobject_cast<QPlainTextEdit*>(w)) {
            text->setReadOnly(pFlag);
        } else if (auto* rich = qobject_cast<QTextEdit*>(w)) {
            rich->setReadOnly(pFlag);
        } else {
            w->setEnabled(!pFlag);
        }
    }
    if (QWidget* tabs = m_host.TabStrip(); tabs && !m_host.LockControls().contains(tabs))
        tabs->setEnabled(!pFlag);
}

void ExecutionLock::LockExecute(bool pFlag)
{
    LockObjects(pFlag);
    m_host.LockExecuteEvent(pFlag);
}

bool ExecutionLock::isLocking() const
{
    QWidget* tabs = m_host.TabStrip();
    return tabs && !tabs->isEnabled();
}
