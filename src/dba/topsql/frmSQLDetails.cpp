#include "dba/topsql/frmSQLDetails.h"

#include "common/ColorThemes.h"
#include "common/MainWindowHost.h"
#include "dba/topsql/ucSQLDetails.h"
#include "platform/Twips.h"

#include <QCloseEvent>
#include <QPointer>
#include <QResizeEvent>

frmSQLDetails::frmSQLDetails(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("SQL Details"));
    ucSQLDetails1 = new ucSQLDetails(this);
    ucSQLDetails1->setObjectName(QStringLiteral("ucSQLDetails1"));
    resize(Twips::ToPixelsX(14895), Twips::ToPixelsY(9645));
}

frmSQLDetails* frmSQLDetails::Get()
{
    static QPointer<frmSQLDetails> one;
    if (!one) {
        MainWindowHost* host = MainWindowHost::Get();
        one = new frmSQLDetails(host ? host->Frame() : nullptr);
    }
    return one;
}

void frmSQLDetails::InitControl()
{
    // A statement asked for while the panel still reads the last one replaces it: the older
    // result is dropped, and nothing waits for it here, where the user could ask again.
    ucSQLDetails1->CancelLoads();
    ucSQLDetails1->oraDatabase = oraDatabase;
    ucSQLDetails1->oraSession = oraSession;
    ucSQLDetails1->username = username;
    ucSQLDetails1->password = password;
    ucSQLDetails1->servername = servername;
    ucSQLDetails1->ColorIndex = ColorIndex;
    ucSQLDetails1->InitControl();
    ColorThemes::ApplyFormColor(this);
}

void frmSQLDetails::Load(const QString& pSQLAddress, const QString&)
{
    ucSQLDetails1->Refresh(pSQLAddress);
}

void frmSQLDetails::closeEvent(QCloseEvent* e)
{
    // What the window still reads is of no use once it is closed, and the window is kept for
    // the next caller: it must not keep this caller's session open meanwhile.
    ucSQLDetails1->BreakOffLoads();
    ucSQLDetails1->ReleaseConnection();
    oraDatabase.reset();
    oraSession.reset();
    QWidget::closeEvent(e);
}

void frmSQLDetails::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    ucSQLDetails1->setGeometry(0, 0, width(), height());
}
