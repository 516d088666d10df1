#include "mainwindow/frmAbout.h"

#include "common/ImageLists.h"
#include "common/ProgramState.h"
#include "common/ShellService.h"
#include "common/Versions.h"
#include "common/modProperties.h"
#include "controls/editor/frmLog.h"
#include "logon/frmRegOO4O.h"

#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

#ifndef TVK_FILE_VERSION
#define TVK_FILE_VERSION "0.0.0.0"
#endif

frmAbout::frmAbout(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);

    auto* band = new QWidget(this);
    band->setAutoFillBackground(true);
    QPalette grey = band->palette();
    grey.setColor(QPalette::Window, QColor(128, 128, 128));
    grey.setColor(QPalette::WindowText, Qt::white);
    band->setPalette(grey);
    auto* bandRow = new QHBoxLayout(band);
    bandRow->setContentsMargins(12, 10, 12, 10);
    auto* picture = new QLabel(band);
    picture->setPixmap(ImageLists::Paint(QStringLiteral("SQLWIN"), QSize(32, 32)));
    lbVersion = new QLabel(band);
    QFont big(QStringLiteral("Arial"));
    big.setPointSizeF(14.25);
    big.setBold(true);
    lbVersion->setFont(big);
    bandRow->addWidget(picture);
    bandRow->addWidget(lbVersion, 1);
    layout->addWidget(band);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 8, 16, 0);
    body->setSpacing(6);
    Label2 = new QLabel(QStringLiteral("A workbench for developers and administrators of Oracle databases."), this);
    Label2->setWordWrap(true);
    lbOIP = new QLabel(this);
    lbBuild = new QLabel(QStringLiteral("Build: ") + BuildNumber(FileVersion()), this);
    lbMode = new QLabel(this);
    Label3 = new QLabel(this);
    Label3->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(HomepageAddress().toHtmlEscaped()));
    Label3->setCursor(Qt::PointingHandCursor);
    Label3->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    connect(Label3, &QLabel::linkActivated, this, [] { OpenHomepage(); });
    for (QLabel* l : {Label2, lbOIP, lbBuild, lbMode, Label3})
        body->addWidget(l);
    layout->addLayout(body);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 8, 16, 0);
    cmdViewLog = new QPushButton(QStringLiteral("View Execution Log"), this);
    cmdReg = new QPushButton(QStringLiteral("Re-register Oracle Client"), this);
    buttons->addWidget(cmdViewLog);
    buttons->addStretch(1);
    buttons->addWidget(cmdReg);
    layout->addLayout(buttons);
    connect(cmdViewLog, &QPushButton::clicked, this, [this] { frmLog::Get()->ShowLog(parentWidget()); });
    connect(cmdReg, &QPushButton::clicked, this, [this] {
        frmRegOO4O dialog(this);
        dialog.exec();
    });

    Refresh();
    setFixedSize(qMax(420, sizeHint().width()), sizeHint().height());
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

QString frmAbout::BuildNumber(const QString& fileVersion) { return fileVersion.section(QLatin1Char('.'), 3, 3); }

QString frmAbout::FileVersion() { return QStringLiteral(TVK_FILE_VERSION); }

QString frmAbout::HomepageAddress()
{
    return GetOrSaveProp(QStringLiteral("HomepageURL"), QStringLiteral("https://www.trelvic.com/"));
}

QString frmAbout::SupportAddress()
{
    return GetOrSaveProp(QStringLiteral("SupportMail"), QStringLiteral("support@trelvic.com"));
}

void frmAbout::OpenHomepage() { ShellService::Get().OpenUrl(QUrl(HomepageAddress())); }

void frmAbout::OpenSupport()
{
    // Without a mail program nothing happens.
    ShellService::Get().OpenUrl(QUrl(QStringLiteral("mailto:") + SupportAddress() +
                                     QStringLiteral("?Subject=Trelvic Support")));
}

void frmAbout::Refresh()
{
    lbVersion->setText(QStringLiteral("Trelvic V") + QStringLiteral("9.1.0.0"));
    gOO4OVersion = GetOO4OVersion();
    lbOIP->setText(QStringLiteral("Oracle Client Version (OIP): ") + gOO4OVersion);
    lbMode->setText(gDebugMode ? QStringLiteral("Execution Mode: Debug") : QStringLiteral("Execution Mode: Normal"));
    cmdViewLog->setVisible(gDebugMode);
}

bool frmAbout::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        Refresh();
    return QDialog::event(e);
}
