#include "EditorFixture.h"

#include "controls/editor/frmMsgBox.h"
#include "controls/editor/frmValue.h"
#include "controls/editor/frmValueEdit.h"
#include "platform/Twips.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {
// Runs f once the modal window is up, as a user acting on it would.
void WhenShown(std::function<void()> f) { QTimer::singleShot(0, f); }
} // namespace

TEST(ValueViewer, UpdateReturnsTheEditedText)
{
    RecordingDialogs dialogs;
    frmValue* v = frmValue::Get();
    EXPECT_EQ(frmValue::Get(), v);
    v->SetCaption(QStringLiteral("Field : ENAME"));
    v->Text1->SetText(QStringLiteral("SMITH"));
    v->ShowButtons(true);
    v->isUpdate = false;
    WhenShown([v] {
        v->Text1->SetText(QStringLiteral("JONES"));
        v->cmdChange->click();
    });
    v->exec();
    EXPECT_TRUE(v->isUpdate);
    EXPECT_EQ(v->Text1->Text(), QStringLiteral("JONES"));

    v->isUpdate = false;
    WhenShown([v] { v->cmdClose->click(); });
    v->exec();
    EXPECT_FALSE(v->isUpdate);
}

TEST(ValueViewer, WithoutButtonsTheTextIsReadOnly)
{
    RecordingDialogs dialogs;
    frmValue* v = frmValue::Get();
    v->Text1->SetText(QStringLiteral("abc"));
    v->ShowButtons(false);
    v->isUpdate = false;
    WhenShown([v] {
        QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(v->Text1->CodeMax1, &k);
        v->close();
    });
    v->exec();
    EXPECT_FALSE(v->isUpdate);
    EXPECT_EQ(v->Text1->Text(), QStringLiteral("abc"));
    EXPECT_FALSE(v->cmdChange->isVisible());
}

TEST(ValueViewer, CloseBoxUnloadsAndReadsAsCancel)
{
    RecordingDialogs dialogs;
    frmValue* v = frmValue::Get();
    v->ShowButtons(true);
    v->isUpdate = true; // a stale value from an earlier showing must not survive the close box
    WhenShown([v] { v->close(); });
    v->exec();
    EXPECT_FALSE(v->isUpdate);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    frmValue* fresh = frmValue::Get();
    EXPECT_TRUE(fresh->Text1->Text().isEmpty());
}

TEST(ValueViewer, SizeFormPlacesButtonsUnderTheEditorsRightEdge)
{
    RecordingDialogs dialogs;
    frmValue* v = frmValue::Get();
    v->resize(Twips::ToPixelsX(9000), Twips::ToPixelsY(4500));
    v->ShowButtons(false);
    const QRect whole = v->Text1->geometry();
    EXPECT_EQ(whole.topLeft(), QPoint(Twips::ToPixelsX(50), Twips::ToPixelsY(50)));
    EXPECT_NEAR(whole.width(), Twips::ToPixelsX(9000 - 200), 1);
    EXPECT_NEAR(whole.height(), Twips::ToPixelsY(4500 - 600), 1);

    v->ShowButtons(true);
    const QRect ed = v->Text1->geometry();
    EXPECT_LT(ed.height(), whole.height());
    const QRect upd = v->cmdChange->geometry(), can = v->cmdClose->geometry();
    EXPECT_NEAR(upd.right(), ed.right(), 2);
    EXPECT_EQ(upd.top(), can.top());
    EXPECT_GT(upd.top(), ed.bottom());
    EXPECT_LT(can.right(), upd.left());
    v->AddText(QStringLiteral("a"));
    v->AddText(QStringLiteral("b"));
    EXPECT_EQ(v->Text1->Text(), QStringLiteral("ab"));
    v->ClearText();
    EXPECT_TRUE(v->Text1->Text().isEmpty());
}

TEST(ValueEditor, ExitStateIsOneOnlyAfterSave)
{
    RecordingDialogs dialogs;
    frmValueEdit* v = frmValueEdit::Get();
    EXPECT_FALSE(v->Text1->DisplayLeftMargin());
    EXPECT_FALSE(v->Text1->LineNumbering());
    struct Case { const char* name; std::function<void()> act; int exit; };
    const Case cases[] = {
        {"save", [v] { v->cmdSave->click(); }, 1},
        {"close", [v] { v->cmdClose->click(); }, 0},
        {"close box", [v] { v->close(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        v->ExitState = 1;
        WhenShown(c.act);
        v->exec();
        EXPECT_EQ(v->ExitState, c.exit);
    }
}

TEST(MessageWindow, ButtonsCloseAndResetIt)
{
    frmMsgBox* m = frmMsgBox::Get();
    EXPECT_EQ(m->windowTitle(), QStringLiteral("Trelvic"));
    EXPECT_FALSE(m->windowFlags() & Qt::WindowCloseButtonHint);
    m->lblMsg->setText(QStringLiteral("Continue?"));
    m->cmdYes->show();
    m->cmdNo->show();
    WhenShown([m] { m->cmdYes->click(); });
    m->exec();
    EXPECT_TRUE(m->lblMsg->text().isEmpty());
    EXPECT_TRUE(m->windowTitle().isEmpty());
    EXPECT_TRUE(m->cmdYes->isHidden());
    EXPECT_TRUE(m->cmdNo->isHidden());
}
