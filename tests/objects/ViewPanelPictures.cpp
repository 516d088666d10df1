// The view panel in the object window on the demo instance, kept as pictures for a look by
// eye: kept only where TVK_SCREENSHOTS names a folder.
#include "DemoPanels.h"
#include "common/DataGridPane.h"
#include "controls/editor/rtCM.h"
#include "controls/flexgrid/FlexGrid.h"
#include "data/grid/EditFlexPane.h"
#include "data/grid/ucEditFlex.h"
#include "objects/ucTableFilter.h"
#include "objects/ucView.h"
#include "support/RecordingDialogs.h"
#include "support/PictureFolder.h"
#include "support/EventWait.h"

#include <QApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace {
void Shot(QWidget& w, const QString& name) { PictureFolder::Shot(w, name); }
} // namespace

TEST(ViewPanelPictures, EmpDetailsOnDemo)
{
    ucView::Register();
    EditFlexPane::Register();
    RecordingDialogs dialogs;
    auto w = Window(Demo());
    w->resize(1200, 720);
    w->show();
    Pump(400);
    w->ClickTab(2);
    Pump(200);
    ucObjFm* p = w->Panel(2);
    ASSERT_NE(p, nullptr);
    Click(*p, "EMP_DETAILS");
    p->ShowSelectedObject();
    Pump(200);
    auto* view = qobject_cast<ucView*>(p->DetailPanelShown());
    ASSERT_NE(view, nullptr);
    view->noAskCompile = true;
    for (const char* tab : {"Columns", "Definition", "Data", "Grants", "Dependencies", "Comments", "Synonyms"}) {
        view->SelectTab(tab);
        Pump(200);
        Shot(*w, QStringLiteral("view_emp_details_%1.png").arg(QString::fromLatin1(tab).toLower()));
    }
    // compiled, then broken: the server's text and the caret at its place
    view->SelectTab("Definition");
    Pump(200);
    view->CompileView();
    const QString text = view->rtbFrame->Text();
    view->rtbFrame->SetText(QString(text).replace("e.SALARY FROM", "e.SALARY, FROM"));
    view->CompileView();
    Pump(200);
    Shot(*w, "view_emp_details_broken.png");
    view->rtbFrame->SetText(text);
    view->CompileView();
    // Data, Last, a filter DEPARTMENT = 'SALES' taken from a cell and run
    view->SelectTab("Data");
    Pump(200);
    view->ButtonClick("last");
    ucEditFlex* grid = static_cast<EditFlexPane*>(view->ucEditFlexView)->Grid();
    for (int r = 1; r < grid->GetFlex()->Rows(); ++r)
        if (grid->GetFlex()->TextMatrix(r, 4) == "SALES") {
            grid->GetFlex()->setRow(r);
            grid->GetFlex()->setCol(4);
            break;
        }
    emit grid->MenuClick("=");
    Pump(200);
    Shot(*w, "view_emp_details_filter.png");
    view->ucTableFilter1->ButtonClick("Run");
    Pump(200);
    Shot(*w, "view_emp_details_filtered.png");
    for (const auto& s : dialogs.shown)
        std::printf("dialog: %s\n", qPrintable(s.text));
    w->close();
}
