#include "EditorFixture.h"

#include "controls/editor/frmLog.h"
#include "controls/editor/ucScript.h"
#include "platform/Twips.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>

TEST(ScriptPane, ShowsTheScriptReadOnlyAndRaisesClickClose)
{
    RecordingDialogs dialogs;
    ucScript pane;
    pane.resize(500, 300);
    pane.show();
    EXPECT_TRUE(pane.Text().isEmpty());
    pane.SetText(QStringLiteral("CREATE INDEX i ON t (c);"));
    QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(pane.rTxtScript->CodeMax1, &k);
    EXPECT_EQ(pane.Text(), QStringLiteral("CREATE INDEX i ON t (c);"));
    EXPECT_EQ(pane.frmScript->title(), QStringLiteral(" Script "));

    int closes = 0;
    QObject::connect(&pane, &ucScript::ClickClose, [&] { ++closes; });
    const QPoint c = pane.Label18->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(c), pane.Label18->mapToGlobal(QPointF(c)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(c), pane.Label18->mapToGlobal(QPointF(c)), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(pane.Label18, &press);
    QApplication::sendEvent(pane.Label18, &up);
    EXPECT_EQ(closes, 1);
}

TEST(ScriptPane, LayoutPutsTheEditorUnderTheTitleStrip)
{
    RecordingDialogs dialogs;
    ucScript pane;
    pane.resize(Twips::ToPixelsX(6000), Twips::ToPixelsY(4000));
    const QRect strip = pane.picTitle->geometry();
    const QRect ed = pane.rTxtScript->geometry();
    EXPECT_EQ(ed.left(), strip.left());
    EXPECT_EQ(ed.width(), strip.width());
    EXPECT_GT(ed.top(), strip.bottom());
    EXPECT_LE(ed.bottom(), pane.frmScript->height());
    pane.resize(3, 3); // far too small: still lays out
    EXPECT_GE(pane.rTxtScript->width(), 0);
}

TEST(DebugLogViewer, ShowsTheLogAndReloadsItWithoutWritingIt)
{
    RecordingDialogs dialogs;
    frmLog* log = frmLog::Get();
    EXPECT_EQ(log->windowTitle(), QStringLiteral("Trelvic Execution Log"));
    EXPECT_FALSE(log->rtCM1->DisplayLeftMargin());
    EXPECT_FALSE(log->rtCM1->ColorSyntax());

    log->ShowLog(); // no log yet: says so, opens all the same
    EXPECT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(log->isVisible());

    {
        QFile f(frmLog::LogPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("first line\nsecond line\n");
    }
    log->ShowLog();
    EXPECT_EQ(log->rtCM1->Text(), QStringLiteral("first line\r\nsecond line\r\n"));
    log->rtCM1->SetText(QStringLiteral("typed"));
    log->ShowLog(); // a second opening reloads into the same window
    EXPECT_EQ(frmLog::Get(), log);
    EXPECT_EQ(log->rtCM1->Text(), QStringLiteral("first line\r\nsecond line\r\n"));
    QFile f(frmLog::LogPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("first line\nsecond line\n"));

    log->resize(500, 420);
    EXPECT_EQ(log->rtCM1->geometry(), QRect(0, 0, 500, 420));
    log->hide();
}
