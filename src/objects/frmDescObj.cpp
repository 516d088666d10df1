#include "objects/frmDescObj.h"

#include "common/BindParameters.h"
#include "common/ColorThemes.h"
#include "common/ObjectKinds.h"
#include "controls/shared/cNoStatusBar.h"
#include "objects/ucDesObj.h"
#include "platform/IconRegistry.h"
#include "platform/Twips.h"

#include <QCloseEvent>

#include <exception>

frmDescObj::frmDescObj(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("frmDescObj"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Describe Object"));
    resize(Twips::ToPixelsX(10050), Twips::ToPixelsY(7680));

    ucDesObj1 = new ucDesObj(this);
    connect(ucDesObj1, &ucDesObj::CloseWin, this, &QWidget::close);

    picStatus = new QWidget(this);
    picStatus->setObjectName(QStringLiteral("picStatus"));
    m_status = std::make_unique<cNoStatusBar>();
    m_status->Create(picStatus);
    m_status->setImageList(QStringLiteral("ilObjectType"));
    m_status->AddPanel(cNoStatusBar::Sunken, QString(), -1, 150, false, true, 0, QStringLiteral("TYPE"));
    m_status->AddPanel(cNoStatusBar::Sunken, QString(), -1, 64, true, false, 0, QStringLiteral("OBJECT"));
    m_status->setSizeGrip(true);
    picStatus->setFixedHeight(qMax(m_status->HeightPixels(), 20));
    picStatus->raise();
    ArrangeControls();
}

frmDescObj::~frmDescObj() { Unload(); }

void frmDescObj::InitObjects(int pIdx, bool& pSyn, const QString& pSynOwner, const QString& pSynObj)
{
    Q_UNUSED(pSyn);
    Q_UNUSED(pSynOwner);
    Q_UNUSED(pSynObj);
    m_kind = pIdx;
    m_openerParameters = ParameterNames(oraDatabase);
    ucDesObj1->TakeConnection(*this);
    ucDesObj1->sUser = sUser;
    ucDesObj1->sObject = sObject;
    ucDesObj1->isSelectAnyTable = isSelectAnyTable;
    ucDesObj1->InitObjects(pIdx);

    const QString word = GetObjectTypeName(pIdx);
    m_status->setPanelText(QStringLiteral("TYPE"), word);
    // A word the image list lacks leaves the panel without an icon.
    m_status->setPanelIcon(QStringLiteral("TYPE"), IconRegistry::Instance().Position(QStringLiteral("ilObjectType"), word) - 1);
    m_status->setPanelText(QStringLiteral("OBJECT"), sUser + QLatin1Char('.') + sObject);
    setWindowTitle(username + QLatin1Char('@') + servername);
    try {
        ColorThemes::ApplyFormColor(this);
    } catch (const std::exception&) {
    }
}

void frmDescObj::DescObject() { ucDesObj1->DescObject(); }

void frmDescObj::ArrangeControls()
{
    const int barH = picStatus->height();
    picStatus->setGeometry(0, height() - barH, width(), barH);
    ucDesObj1->setGeometry(0, 0, width(), qMax(0, height() - barH - Twips::ToPixelsY(20)));
}

void frmDescObj::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    ArrangeControls();
}

void frmDescObj::closeEvent(QCloseEvent* e)
{
    Unload();
    e->accept();
}

void frmDescObj::Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    try {
        ucDesObj1->Reset();
    } catch (const std::exception&) {
    }
    // The collection is the opener's: only what this window's panel bound goes.
    RemoveParametersNotIn(oraDatabase, m_openerParameters);
    ucDesObj1->oraDatabase.reset();
    ucDesObj1->oraSession.reset();
    oraDatabase.reset();
    oraSession.reset();
}
