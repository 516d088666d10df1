#pragma once

// A result grid over a fresh logon to the demo instance, for the grid's own tests.
#include "controls/flexgrid/FlexGrid.h"
#include "data/grid/ucEditFlex.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraSession.h"
#include "support/RecordingDialogs.h"

#include <gtest/gtest.h>

class DemoGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        session = OraSession::Create();
        db = session->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
    }

    FlexGrid* g() { return grid.GetFlex(); }

    RecordingDialogs dialogs;
    OraSessionPtr session;
    OraDatabasePtr db;
    OraDynasetPtr dyn;
    ucEditFlex grid;
};
