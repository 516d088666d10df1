#include "EditorFixture.h"

#include "platform/OleColor.h"
#include "controls/editor/ucTran.h"

#include <QMimeData>

namespace {
const long kYellow = OleColor::Rgb(255, 255, 0);
}

TEST_F(EditorTest, MarkedLineMovesAndPutsTheCaretAtItsStart)
{
    ed->gDisableRowHighlight = true; // keep the caret row's colour out of the way
    const long window = ed->CodeMax1->Colour(CodeMax::ColorWindow);
    ed->SetText(QStringLiteral("zero\r\none\r\ntwo äö\r\nthree"));
    ed->CodeMax1->SetLineBackground(0, OleColor::Rgb(1, 1, 1));
    ed->UnlightLine(); // before any mark: line 0 gets its normal colour
    EXPECT_EQ(ed->CodeMax1->LineBackground(0), window);

    ed->HighLightLine(2);
    EXPECT_EQ(ed->CodeMax1->LineBackground(2), kYellow);
    EXPECT_EQ(ed->SelStart(), ed->CodeMax1->LineStartPosition(2));
    EXPECT_EQ(ed->SelLength(), 0);
    EXPECT_EQ(ed->MarkedLine(), 2);
    ed->HighLightLine(3);
    EXPECT_EQ(ed->CodeMax1->LineBackground(2), window);
    EXPECT_EQ(ed->CodeMax1->LineBackground(3), kYellow);

    EXPECT_EQ(ed->GetLineText(2), QStringLiteral("two äö"));
    ed->SetText(QStringLiteral("short"));
    ed->UnlightLine(); // the marked line is gone: nothing to do
    EXPECT_EQ(ed->MarkedLine(), 3);
}

TEST_F(EditorTest, DropOverlayShowsOnePictureAndHandsDropsToTheHost)
{
    ed->SetText(QStringLiteral("select 1 from dual"));
    ed->DropEnable(true);
    ucTran* overlay = ed->Overlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->geometry(), ed->rect());
    EXPECT_FALSE(overlay->Picture().isNull());
    ed->DropEnable(true);
    EXPECT_EQ(ed->Overlay(), overlay);
    EXPECT_EQ(ed->findChildren<ucTran*>().size(), 1);

    int drops = 0;
    float gotX = -1, gotY = -1;
    QObject::connect(ed.get(), &rtCM::OLEDragDrop, [&](const QMimeData*, long&, int&, int&, float& x, float& y) {
        ++drops;
        gotX = x;
        gotY = y;
    });
    QMimeData mime;
    mime.setText(QStringLiteral("EMP"));
    Drop(overlay, &mime, QPointF(30, 40));
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(gotX, 30.f);
    EXPECT_EQ(gotY, 40.f);
    EXPECT_TRUE(overlay->isVisible()); // the host hides it
    EXPECT_EQ(ed->Text(), QStringLiteral("select 1 from dual"));

    // A click on the overlay hides it and tells the host nothing.
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(5, 5), overlay->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                   Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(overlay, &up);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(drops, 1);

    ed->DropEnable(true);
    ed->resize(300, 200); // resizing hides it as well
    QApplication::processEvents();
    EXPECT_FALSE(overlay->isVisible());
}
