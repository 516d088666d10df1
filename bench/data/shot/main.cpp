// Draws the result grid over the demo's EMPLOYEES to a PNG, as a user would see it after
// running the query and scrolling: shot_data_grid out.png [sql]
#include "controls/flexgrid/FlexGrid.h"
#include "data/grid/ucEditFlex.h"

#include "common/ImageLists.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraSession.h"
#include "ora/core/OraTypes.h"

#include <QApplication>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: shot_data_grid out.png [sql]\n");
        return 2;
    }
    QTemporaryDir home;
    qputenv("TRELVIC_HOME", home.path().toUtf8());
    qputenv("TVK_REGISTRY", (home.path() + QStringLiteral("/registry.ini")).toUtf8());
    ImageLists::Register();
    const QString sql = argc > 2 ? QString::fromUtf8(argv[2]) : QStringLiteral("select * from employees");
    try {
        auto session = OraSession::Create();
        auto db = session->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
        ucEditFlex grid;
        grid.resize(900, 420);
        grid.show();
        grid.SetDynaset(db->CreateDynaset(sql, OraDyn::Default), db, session);
        grid.Refresh();
        grid.GetFlex()->setRow(3);
        grid.GetFlex()->setCol(2);
        QApplication::processEvents();
        grid.grab().save(QString::fromUtf8(argv[1]));
    } catch (const OraError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
