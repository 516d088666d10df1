#include "monitor/shell/frmInstSplash.h"

#include "common/ImageLists.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

frmInstSplash::frmInstSplash(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("Halvane Monitor"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowFlag(Qt::Tool, true); // not in the task bar
    setStyleSheet(QStringLiteral("frmInstSplash { background: white; }"));
    imgLogo = new QLabel(this);
    imgLogo->setPixmap(ImageLists::Paint(QStringLiteral("INSTANCE"), QSize(64, 64)));
    lbProduct = new QLabel(QStringLiteral("Trelvic for Oracle"), this);
    QFont product = lbProduct->font();
    product.setPointSizeF(product.pointSizeF() * 1.6);
    product.setBold(true);
    lbProduct->setFont(product);
    lbTitle = new QLabel(QStringLiteral("- Halvane Monitor"), this);
    QFont title = lbTitle->font();
    title.setPointSizeF(title.pointSizeF() * 1.25);
    lbTitle->setFont(title);
    lbVersion = new QLabel(QStringLiteral("Version 3.2.12"), this);
    lbStatus = new QLabel(QStringLiteral("Starting up ...."), this);
    lbStatus->setStyleSheet(QStringLiteral("color: #2c5a8f;"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(24, 20, 32, 18);
    grid->setHorizontalSpacing(20);
    grid->addWidget(imgLogo, 0, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(lbProduct, 0, 1);
    grid->addWidget(lbTitle, 1, 1);
    grid->addWidget(lbVersion, 2, 1);
    grid->addWidget(lbStatus, 3, 0, 1, 2);
    grid->setRowMinimumHeight(3, 36);
    setFixedSize(sizeHint().expandedTo(QSize(420, 0)));
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmInstSplash::SetStatus(const QString& text)
{
    lbStatus->setText(text);
    if (isVisible())
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void frmInstSplash::keyPressEvent(QKeyEvent* e) { e->accept(); }

void frmInstSplash::reject() {}
