#include "objects/ucDesObj.h"

#include "common/ColorThemes.h"
#include "common/ObjectKinds.h"
#include "objects/DetailPanel.h"
#include "objects/DetailPanelFactory.h"
#include "ora/core/OraError.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"

#include <QCoreApplication>

#include <exception>

namespace {
// Each step of the set-up goes on past its own failure.
template <typename F>
void Step(F&& f)
{
    try {
        f();
    } catch (const std::exception&) {
    }
}

QString NoPanelText(int kind)
{
    const QString word = GetObjectTypeName(kind);
    return word.isEmpty() ? QStringLiteral("There is no detail panel for this kind of object.")
                          : QStringLiteral("There is no detail panel for objects of type ") + word + QLatin1Char('.');
}
} // namespace

ucDesObj::ucDesObj(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("ucDesObj1")); }

ucDesObj::~ucDesObj() = default;

void ucDesObj::InitObjects(int pIdx)
{
    m_kind = pIdx;
    if (m_kind == m_panelKind)
        return;
    if (m_panel) {
        delete m_panel.data();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    CreatePanel(m_kind);
    if (m_panel) {
        // no theme given: the panel keeps the system colours
        if (ColorIndex >= 0)
            Step([&] { ColorThemes::ColorControls(m_panel->GetControls(), ColorIndex); });
        m_panel->ColorIndex = ColorIndex;
    }
    ArrangePanel();
    m_panelKind = m_kind;
}

void ucDesObj::CreatePanel(int kind)
{
    try {
        DetailPanel* panel = DetailPanelFactory::Create(kind, this);
        if (!panel)
            throw OraError::Program(NoPanelText(kind));
        panel->setObjectName(QStringLiteral("ucObjOther1"));
        m_panel = panel;
        connect(panel, &DetailPanel::CloseWin, this, &ucDesObj::CloseWin);
        panel->oraDatabase = oraDatabase;
        panel->oraSession = oraSession;
        int k = kind;
        panel->InitTab(k);
        panel->setVisible(true);
        panel->raise();
        panel->password = password;
        panel->username = username;
        panel->servername = servername;
        if (kind == 0 || kind == 1)
            panel->InitObject();
    } catch (const OraError& e) {
        Dialogs::Get().MsgBox(e.Description(), Mb::OKOnly, QString(), this);
    } catch (const std::exception& e) {
        Dialogs::Get().MsgBox(QString::fromStdString(e.what()), Mb::OKOnly, QString(), this);
    }
}

void ucDesObj::ArrangePanel()
{
    if (m_panel)
        m_panel->setGeometry(0, 0, qMax(0, width() - Twips::ToPixelsX(50)), height());
}

void ucDesObj::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    ArrangePanel();
}

void ucDesObj::DescObject()
{
    if (!m_panel)
        return;
    WaitCursor wait;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!m_panel)
        return;
    m_panel->setVisible(true);
    m_panel->raise();
    m_panel->oraSession = oraSession;
    m_panel->oraDatabase = oraDatabase;
    m_panel->isSelectAnyTable = isSelectAnyTable;
    m_panel->sUser = sUser;
    m_panel->sObject = sObject;
    Step([&] { m_panel->DisObject(); });
}

void ucDesObj::Reset()
{
    if (!m_panel)
        return;
    Step([&] { m_panel->Reset(); });
    m_panel->oraDatabase = oraDatabase;
    m_panel->oraSession = oraSession;
}

QList<QWidget*> ucDesObj::GetControls() const { return findChildren<QWidget*>(Qt::FindDirectChildrenOnly); }
