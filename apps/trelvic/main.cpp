#include "platform/Dialogs.h"
#include "platform/ProgramFolder.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Trelvic"));
    Dialogs::SetProductName(QStringLiteral("Trelvic"));
    ProgramFolder::Seed();

    QMainWindow frame;
    frame.setWindowTitle(QStringLiteral("Trelvic"));
    frame.setCentralWidget(new QMdiArea(&frame));
    frame.resize(1100, 750);
    frame.show();
    int rc = app.exec();
    ProgramFolder::ClearTemp();
    return rc;
}
