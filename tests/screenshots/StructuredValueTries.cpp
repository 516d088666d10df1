// What a new user tries with structured values on DEMO, played through the real windows and
// kept as pictures for a look by eye: the contacts' address and phones edited in their
// windows and committed, and a cursor a block opened shown from the bind panel. Kept only
// where TVK_SCREENSHOTS names a folder.
#include "common/ColorThemes.h"
#include "common/ImageLists.h"
#include "controls/shared/ucEditGrid.h"
#include "controls/shared/KeyedToolbar.h"
#include "controls/flexgrid/FlexGrid.h"
#include "controls/editor/rtCM.h"
#include "controls/grid/ucMyGrid.h"
#include "data/grid/frmCursor.h"
#include "data/grid/frmObject.h"
#include "data/grid/ucEditFlex.h"
#include "sql/SQLform.h"
#include "sql/engine/ucMyVariable.h"
#include "sql/frmVariables.h"
#include "sql/results/ucResults.h"
#include "sql/worksheet/ucWS.h"
#include "support/RecordingDialogs.h"
#include "support/EventWait.h"
#include "support/PictureFolder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace {

void RunText(ucWS* ws, const QString& sql)
{
    ws->rtCM1()->SetText(sql);
    ws->TBClick("run2");
    for (int i = 0; i < 100 && ws->IsRunning(); ++i)
        Pump(50);
    Pump(200);
}

// Acts on each modal window as it comes up, until it is stopped.
class OnModal {
public:
    explicit OnModal(std::function<void(QWidget*)> act) : m_act(std::move(act))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (w && w->isVisible()) {
                Pump(300);
                m_act(w);
            }
        });
        m_timer.start(20);
    }

private:
    std::function<void(QWidget*)> m_act;
    QTimer m_timer;
};

} // namespace

TEST(StructuredValueTries, EditAContactsAddressAndPhonesThenOpenABlocksCursor)
{
    RecordingDialogs dialogs;
    ColorThemes::InitColorThemes();
    ImageLists::Register();
    ucMyVariable::CursorViewer() = &frmCursor::ShowCursor;
    QPointer<SQLform> w = new SQLform;
    ASSERT_EQ(w->Loaddb("DEMO", "DEMO", "demo"), QString());
    w->ResetSQLConnection();
    w->resize(1100, 650);
    w->show();
    ucWS* ws = w->ActiveWorksheet();
    RunText(ws, "SELECT * FROM CONTACTS");
    ucEditFlex* grid = ws->ucEditFlex1()->Grid(0);
    ASSERT_TRUE(grid);
    ws->TBClick("editable");
    Pump(300);
    w->grab().save(PictureFolder::Path() + "/try_contacts_editable.png");

    auto openCell = [&](int col, const char* shot, const std::function<void(frmObject*)>& inWindow) {
        grid->GetFlex()->setRow(1);
        grid->GetFlex()->setCol(col);
        Pump(100);
        OnModal modal([&](QWidget* m) {
            if (auto* f = qobject_cast<frmObject*>(m)) {
                inWindow(f);
                Pump(200);
                f->grab().save(PictureFolder::Path() + "/" + shot);
            }
            m->close();
        });
        grid->Toolbar("tbmore")->ChooseMenuItem("object", "edit");
        Pump(200);
    };
    openCell(3, "try_contact_address.png", [](frmObject* f) {
        f->ucEditGrid1->SetTextMatrix(2, 2, "DENVER");
        f->CellChange(2, 2, "DENVER", "BOSTON");
    });
    openCell(4, "try_contact_phones.png", [](frmObject* f) {
        f->ToolbarClick("add");
        const int r = f->ucEditGrid1->rows() - 1;
        f->ucEditGrid1->SetTextMatrix(r, 1, "555-0102");
        f->CellChange(r, 1, "555-0102", QString());
    });
    openCell(5, "try_contact_notes.png", [](frmObject*) {});
    w->grab().save(PictureFolder::Path() + "/try_contacts_after_edit.png");
    ws->TBClick("commit");
    Pump(300);
    RunText(ws, "SELECT * FROM CONTACTS");
    grid = ws->ucEditFlex1()->Grid(0);
    w->grab().save(PictureFolder::Path() + "/try_contacts_requeried.png");
    EXPECT_EQ(grid->TextMatrix(1, 4), QStringLiteral("<VARRAY-SIZE 3>    "));

    {
        OnModal modal([&](QWidget* m) {
            if (auto* v = qobject_cast<frmVariables*>(m)) {
                v->Grid()->SetTextMatrix(1, 5, "Cursor");
                v->Grid()->SetTextMatrix(1, 3, "<Cursor>");
                m->grab().save(PictureFolder::Path() + "/try_cursor_variables.png");
                v->RunButton()->click();
                return;
            }
            m->close();
        });
        RunText(ws, "BEGIN OPEN :c FOR SELECT * FROM DEPARTMENTS; END;");
    }
    ws->SelectTab("variables");
    Pump(200);
    w->grab().save(PictureFolder::Path() + "/try_cursor_bind_panel.png");
    ucMyVariable* panel = ws->ucVariable1();
    int cursorRows = 0;
    {
        OnModal modal([&](QWidget* m) {
            if (auto* c = qobject_cast<frmCursor*>(m)) {
                cursorRows = c->ucEditFlex1->GetFlex()->Rows();
                c->grab().save(PictureFolder::Path() + "/try_cursor_window.png");
                c->ButtonClick("browse");
                Pump(200);
                c->grab().save(PictureFolder::Path() + "/try_cursor_window_record.png");
            }
            m->close();
        });
        panel->Grid()->SetRow(1);
        panel->Grid()->SetCol(2);
        panel->ButtonClick();
    }
    EXPECT_GT(cursorRows, 1);
    for (const auto& d : dialogs.shown)
        std::printf("dialog: %s\n", qPrintable(d.text));
    ucMyVariable::CursorViewer() = nullptr;
    w->DiscardAllWorksheets();
    w->close();
    delete w.data();
}
