// The storage parameter, storage option and DDL script sub-panels as a host shows them: each
// loaded from the demo's EMPLOYEES, a field or two changed. TVK_SCREENSHOTS names a folder.
#include "common/ImageLists.h"
#include "controls/editor/rtCM.h"
#include "ora/OraDatabase.h"
#include "schema/ucGenScript.h"
#include "schema/ucStorageOpt.h"
#include "schema/ucStoragePara.h"
#include "support/EventWait.h"
#include "support/PictureFolder.h"
#include "support/RecordingDialogs.h"
#include "support/ora/DemoQueries.h"
#include "TriesSupport.h"
#include "Typing.h"

#include <QCheckBox>
#include <QLineEdit>

#include <gtest/gtest.h>

TEST(SubPanelTries, EmployeesInEachSubPanel)
{
    RecordingDialogs dialogs;
    ImageLists::Register();
    OraDatabasePtr db = Logon();
    ucStoragePara para;
    para.resize(620, 470);
    para.InitControl();
    para.SpaceInsert(true);
    para.show();
    para.LoadContent(db, "DEMO", "EMPLOYEES");
    Type(para.txtPCTFREE, "20");
    Pump(200);
    PictureFolder::Shot(para, "subpanel_storage_para.png");
    std::printf("ALTER: [%s]\n", qPrintable(para.GetSQL(false)));

    ucStorageOpt opt;
    opt.resize(620, 330);
    opt.InitControl();
    opt.show();
    opt.LoadContent(db, "DEMO", "EMPLOYEES");
    opt.chkParallel->click();
    Type(opt.txtPallValue, "4");
    opt.chkNOCACHE->click();
    Pump(200);
    PictureFolder::Shot(opt, "subpanel_storage_opt.png");
    std::printf("ALTER: [%s]\n", qPrintable(opt.GetSQL(false)));

    ucGenScript script;
    script.resize(700, 420);
    script.oraDatabase = db;
    script.InitControl();
    script.show();
    script.GenerateScript("TABLE", "DEMO", "EMPLOYEES", "");
    Pump(200);
    PictureFolder::Shot(script, "subpanel_gen_script.png");
    PrintMessages(dialogs, "sub-panels");
    EXPECT_FALSE(script.rtbFrame->Text().isEmpty());
}
