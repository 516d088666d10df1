// A REF CURSOR that a block run in the worksheet opens, shown from the bind panel in the
// cursor window and exported with that cursor's columns, on the DEMO instance.
#include "WorksheetFixture.h"

#include "controls/flexgrid/FlexGrid.h"
#include "controls/grid/ucMyGrid.h"
#include "data/export/frmExportData.h"
#include "data/grid/frmCursor.h"
#include "data/grid/ucEditFlex.h"
#include "sql/engine/ucMyVariable.h"
#include "support/ModalAnswer.h"

#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

class CursorVariable : public DemoSheetTest {
protected:
    void SetUp() override
    {
        DemoSheetTest::SetUp();
        ucMyVariable::CursorViewer() = &frmCursor::ShowCursor;
        win.variablesDialog = [](VariableList& l) {
            for (VariableList::Row& r : l.Rows())
                r.type = QStringLiteral("Cursor");
            return true;
        };
    }
    void TearDown() override
    {
        ucMyVariable::CursorViewer() = nullptr;
        frmExportData::Get()->CloseClicked();
        DemoSheetTest::TearDown();
    }
    // Presses the value button of the bind panel's row 1.
    void OpenRow()
    {
        ucMyVariable* panel = ws().ucVariable1();
        panel->Grid()->SetRow(1);
        panel->Grid()->SetCol(2);
        panel->ButtonClick();
    }
};

} // namespace

TEST_F(CursorVariable, TheBlocksCursorOpensFromTheBindPanelAndExportsItsColumns)
{
    ws().RunSQL(QStringLiteral("BEGIN OPEN :c FOR SELECT dept_id, name FROM DEPARTMENTS WHERE dept_id <= 20 ORDER BY dept_id; END;"));
    ucMyVariable* panel = ws().ucVariable1();
    ASSERT_EQ(panel->rows(), QStringLiteral("1")) << (dialogs.shown.isEmpty() ? QString() : dialogs.Last().text).toStdString();
    EXPECT_EQ(panel->TextMatrix(1, 1), QStringLiteral("C"));
    EXPECT_EQ(panel->TextMatrix(1, 2), QStringLiteral("<Cursor>"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cursor.csv"));
    QStringList cells, exportColumns;
    QString caption;
    frmExportData* dlg = frmExportData::Get();
    ModalAnswer answer([&](QWidget* modal) {
        auto* w = qobject_cast<frmCursor*>(modal);
        if (!w) {
            modal->close();
            return;
        }
        caption = w->windowTitle();
        FlexGrid* g = w->ucEditFlex1->GetFlex();
        for (int r = 0; r < g->Rows(); ++r)
            cells << g->TextMatrix(r, 1) + QLatin1Char('|') + g->TextMatrix(r, 2);
        QTimer::singleShot(0, [&] {
            exportColumns = dlg->ColumnNames();
            dlg->optFile->setChecked(true);
            dlg->txtFile->setText(path);
            dlg->ExportClicked();
            dlg->CloseClicked();
        });
        w->ExportMenuClick(QStringLiteral("csv"));
        w->close();
    });
    OpenRow();
    EXPECT_EQ(caption, QStringLiteral("PL/SQL Cursor"));
    EXPECT_EQ(cells, (QStringList{QStringLiteral("DEPT_ID|NAME"), QStringLiteral("10|ACCOUNTING"), QStringLiteral("20|RESEARCH")}));
    EXPECT_EQ(exportColumns, (QStringList{QStringLiteral("DEPT_ID"), QStringLiteral("NAME")}));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("DEPT_ID,NAME\r\n10,ACCOUNTING\r\n20,RESEARCH\r\n"));
}

TEST_F(CursorVariable, ACursorTheBlockNeverOpenedIsReportedAndShowsNoWindow)
{
    // c takes d, which nothing opened: a block that runs and leaves c closed
    dialogs.shown.clear();
    ws().RunSQL(QStringLiteral("BEGIN :c := :d; END;"));
    ASSERT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
    EXPECT_TRUE(win.panels[QStringLiteral("RUN")].startsWith(QStringLiteral("Command Success"))) << win.panels[QStringLiteral("RUN")].toStdString();
    ASSERT_EQ(ws().ucVariable1()->rows(), QStringLiteral("2"));
    ASSERT_EQ(ws().ucVariable1()->TextMatrix(1, 1), QStringLiteral("C"));
    bool shown = false;
    ModalAnswer answer([&](QWidget* modal) {
        shown = qobject_cast<frmCursor*>(modal) != nullptr;
        modal->close();
    });
    dialogs.shown.clear();
    OpenRow();
    EXPECT_FALSE(shown);
    ASSERT_FALSE(dialogs.shown.isEmpty());
    EXPECT_EQ(dialogs.Last().text, QStringLiteral("ORA-01001: invalid cursor"));
}
