// The cursor window over cursors of the demo instance: rows shown read-only, the browse
// picture following the view, navigation on an empty cursor, export with the cursor's own
// columns, and the references let go when the window closes.
#include "DemoGridTest.h"

#include "common/ColorThemes.h"
#include "controls/flexgrid/FlexGrid.h"
#include "controls/shared/KeyedToolbar.h"
#include "data/export/frmExportData.h"
#include "data/grid/frmCursor.h"
#include "ora/core/OraTypes.h"
#include "support/ModalAnswer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

namespace {

class CursorWindow : public DemoGridTest {
protected:
    void TearDown() override
    {
        frmExportData::Get()->CloseClicked();
        w = frmCursor::Get();
        w->hide();
        w->ucEditFlex1->ClearObjects();
    }

    void Open(const QString& sql) { w->OpenCursor(db->CreateDynaset(sql, OraDyn::ReadOnly), db, session); }
    FlexGrid* cg() { return w->ucEditFlex1->GetFlex(); }

    frmCursor* w = frmCursor::Get();
};

} // namespace

TEST_F(CursorWindow, ShowsTheRowsReadOnlyInListView)
{
    Open(QStringLiteral("select dept_id, name from departments where dept_id <= 20 order by dept_id"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("PL/SQL Cursor"));
    ASSERT_EQ(cg()->Rows(), 3);
    EXPECT_EQ(cg()->TextMatrix(0, 1), QStringLiteral("DEPT_ID"));
    EXPECT_EQ(cg()->TextMatrix(2, 2), QStringLiteral("RESEARCH"));
    EXPECT_FALSE(w->ucEditFlex1->isEditing());
    EXPECT_FALSE(w->ucEditFlex1->GetViewMode());
    EXPECT_EQ(w->BrowseImage(), 5);

    // browse toggles: record view shows picture 6, back in list view picture 5
    const struct {
        bool recordView;
        int image;
    } steps[] = {{true, 6}, {false, 5}};
    for (const auto& s : steps) {
        w->ButtonClick(QStringLiteral("browse"));
        EXPECT_EQ(w->ucEditFlex1->GetViewMode(), s.recordView);
        EXPECT_EQ(w->BrowseImage(), s.image);
        EXPECT_TRUE(w->Toolbar1->isEnabled());
    }
}

TEST_F(CursorWindow, AnEmptyCursorShowsItsHeaderAndNavigationChangesNothing)
{
    Open(QStringLiteral("select dept_id, name from departments where 1 = 0"));
    ASSERT_EQ(cg()->Rows(), 1);
    dialogs.Answer(QStringLiteral("3"));
    for (const char* key : {"first", "all", "next1"}) {
        w->ButtonClick(QLatin1String(key));
        EXPECT_EQ(cg()->Rows(), 1) << key;
        EXPECT_EQ(cg()->TextMatrix(0, 2), QStringLiteral("NAME")) << key;
    }
}

TEST_F(CursorWindow, ExportsWithTheCursorsOwnColumns)
{
    frmExportData* dlg = frmExportData::Get();
    // the dialog's last use listed other columns
    dlg->SetColumns(db->CreateDynaset(QStringLiteral("select emp_id, last_name, salary from employees"), 0), nullptr);
    Open(QStringLiteral("select dept_id, name from departments where dept_id <= 20 order by dept_id"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("c.csv"));
    QString tab;
    QStringList columns;
    QTimer::singleShot(0, [&] {
        tab = dlg->TabKey();
        columns = dlg->ColumnNames();
        dlg->optFile->setChecked(true);
        dlg->txtFile->setText(path);
        dlg->ExportClicked();
        dlg->CloseClicked();
    });
    w->ExportMenuClick(QStringLiteral("csv"));
    EXPECT_EQ(tab, QStringLiteral("csv"));
    EXPECT_EQ(columns, (QStringList{QStringLiteral("DEPT_ID"), QStringLiteral("NAME")}));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("DEPT_ID,NAME\r\n10,ACCOUNTING\r\n20,RESEARCH\r\n"));
}

TEST_F(CursorWindow, ShownModalAndLetsGoOfTheCursorWhenClosed)
{
    OraDynasetPtr cursor = db->CreateDynaset(QStringLiteral("select name from departments"), OraDyn::ReadOnly);
    bool shownModal = false;
    int rows = 0;
    ModalAnswer close([&](QWidget* modal) {
        shownModal = modal == w;
        rows = cg()->Rows();
        modal->close();
    });
    frmCursor::ShowCursor(cursor, db, session, 0, &grid);
    EXPECT_TRUE(shownModal);
    EXPECT_GT(rows, 1);
    EXPECT_FALSE(w->ucEditFlex1->Dynaset());
    EXPECT_EQ(cursor.use_count(), 1);
}

TEST_F(CursorWindow, EachOpenerShowsTheCursorInItsOwnThemeOrNone)
{
    ColorThemes::InitColorThemes();
    // the one window serves every opener: a connection without a theme must not show the
    // colours of the one before, which mark another connection
    qint64 plain = -1;
    for (const int theme : {-1, 3, -1, 1}) {
        OraDynasetPtr cursor = db->CreateDynaset(QStringLiteral("select name from departments"), OraDyn::ReadOnly);
        qint64 shown = -1;
        ModalAnswer close([&](QWidget* modal) {
            if (auto* c = qobject_cast<frmCursor*>(modal))
                shown = c->ucEditFlex1->GetFlex()->BackColor();
            modal->close();
        });
        frmCursor::ShowCursor(cursor, db, session, theme, &grid);
        if (theme < 0 && plain < 0)
            plain = shown;
        EXPECT_EQ(shown, theme < 0 ? plain : gThemeBackColor[theme]) << theme;
    }
}
