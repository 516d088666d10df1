#include "RecordingShell.h"
#include "common/HelpPages.h"
#include "common/frmYesNo.h"
#include "platform/ProgramFolder.h"
#include "support/PictureFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace {
// Acts on the question box once it shows; returns whether one showed.
bool Answer(const std::function<void(frmYesNo*)>& act, const std::function<bool()>& ask, bool* result)
{
    bool shown = false;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* d = qobject_cast<frmYesNo*>(w);
            if (d && d->isVisible()) {
                timer.stop();
                shown = true;
                act(d);
                return;
            }
        }
    });
    timer.start();
    *result = ask();
    return shown;
}
} // namespace

TEST(QuestionBox, DontAskAgainOnlyAfterYes)
{
    bool dontAsk = false;
    auto ask = [&] { return AskYesNoOnce(QStringLiteral("Run"), QStringLiteral("Run EMP_PKG.MAIN?"), dontAsk); };
    bool answer = true;

    // No with the box ticked: asked again next time.
    EXPECT_TRUE(Answer([](frmYesNo* d) {
        EXPECT_EQ(d->windowTitle(), "Run");
        EXPECT_EQ(d->lbText->text(), "Run EMP_PKG.MAIN?");
        EXPECT_FALSE(d->chkNoAskMe->isChecked());
        d->chkNoAskMe->setChecked(true);
        d->cmdNo->click();
    }, ask, &answer));
    EXPECT_FALSE(answer);
    EXPECT_FALSE(dontAsk);

    EXPECT_TRUE(Answer([](frmYesNo* d) {
        d->chkNoAskMe->setChecked(true);
        d->cmdYes->click();
    }, ask, &answer));
    EXPECT_TRUE(answer);
    EXPECT_TRUE(dontAsk);

    EXPECT_FALSE(Answer([](frmYesNo* d) { d->cmdNo->click(); }, ask, &answer)) << "no dialog once the flag is set";
    EXPECT_TRUE(answer);
}

TEST(QuestionBox, EnterAndCloseBoxAnswerNo)
{
    bool dontAsk = false;
    auto ask = [&] { return AskYesNoOnce(QStringLiteral("Compile"), QStringLiteral("Compile the view?"), dontAsk); };
    bool answer = true;
    EXPECT_TRUE(Answer([](frmYesNo* d) {
        d->chkNoAskMe->setChecked(true);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d, Qt::Key_Return);
    }, ask, &answer));
    EXPECT_FALSE(answer);
    EXPECT_FALSE(dontAsk);

    answer = true;
    EXPECT_TRUE(Answer([](frmYesNo* d) { d->close(); }, ask, &answer));
    EXPECT_FALSE(answer);
}

TEST(QuestionBox, Screenshot)
{
    const QString dir = PictureFolder::Path();
    frmYesNo d;
    d.setWindowTitle("Run Procedure");
    d.lbText->setText("Do you want to run the procedure DEMO.RAISE_SALARY now?");
    d.show();
    QApplication::processEvents();
    d.grab().save(dir + "/question_box.png");
}

TEST(HelpPages, OpensPagesOfTheHelpFolderWithTheirAnchor)
{
    RecordingShell shell;
    ProgramFolder::Seed();
    const QString help = ProgramFolder::File(QStringLiteral("help"));

    EXPECT_TRUE(HelpPages::ShowHelpPage(QStringLiteral("sqlwin2.html#s17")));
    ASSERT_EQ(shell.opened.size(), 1);
    const QUrl url = shell.opened[0];
    EXPECT_EQ(url.fragment(), "s17");
    EXPECT_EQ(QDir(help).relativeFilePath(url.toLocalFile()), "sqlWin2.html") << "looked up with case ignored";
    EXPECT_TRUE(QFile::exists(url.toLocalFile()));

    EXPECT_EQ(HelpPages::PageUrl(QStringLiteral("x.html"), QStringLiteral("/opt/docs/")).toLocalFile(), "/opt/docs/x.html");
    shell.openSucceeds = false;
    EXPECT_FALSE(HelpPages::ShowHelpPage(QStringLiteral("index.html")));
}

// Every page a window opens is shipped, is a page of its own, and the anchors exist.
TEST(HelpPages, EveryPageIsShipped)
{
    ProgramFolder::Seed();
    for (const QString& page : HelpPages::PageNames()) {
        const QString path = ProgramFolder::File(QStringLiteral("help/") + page);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << page.toStdString();
        const QString html = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(html.contains("<title>")) << page.toStdString();
        EXPECT_TRUE(html.contains("href=\"index.html\"") || page == "index.html") << page.toStdString();
        if (page == "index.html")
            for (const QString& other : HelpPages::PageNames())
                EXPECT_TRUE(html.contains("href=\"" + other + "\"") || other == page) << other.toStdString();
    }
    QFile sql(ProgramFolder::File(QStringLiteral("help/sqlWin2.html")));
    ASSERT_TRUE(sql.open(QIODevice::ReadOnly));
    EXPECT_TRUE(sql.readAll().contains("id=\"s17\""));
}
