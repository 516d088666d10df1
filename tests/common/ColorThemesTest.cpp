#include "common/ChildWindow.h"
#include "common/ColorThemes.h"
#include "common/DisplayRoutines.h"
#include "common/MainWindowHost.h"
#include "common/TreeFile.h"
#include "common/modProperties.h"
#include "platform/OleColor.h"

#include "support/QuietMainWindowHost.h"
#include "support/RecordingDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

struct ConnectedWindow : QWidget, ChildWindow {
    QWidget* Form() override { return this; }
};

QString Leaf(const QString& type, const QString& col1, const QString& col2, bool withCol2 = true)
{
    return "<NODE TYPE=\"" + type + "\" NODE_ID=\"1\" NODE_LEVEL=\"1\" NODE_VISIBLE=\"True\"><COL_1>" + col1 +
           "</COL_1>" + (withCol2 ? "<COL_2>" + col2 + "</COL_2>" : QString()) + "<COL_3></COL_3><COL_4></COL_4></NODE>";
}

void WriteConnections(const QString& nodes)
{
    const QString path = ColorThemes::ConnectionFilePath();
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write((TreeFile::Declaration() + "<TREE><NODES SELECTED_NODE=\"1\" COLUMNS=\"4\">" + nodes + "</NODES></TREE>")
                .toUtf8());
}

QString ReadConnections()
{
    QFile f(ColorThemes::ConnectionFilePath());
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

class ColorThemesTest : public ::testing::Test {
protected:
    void SetUp() override { ColorThemes::InitColorThemes(); }
    RecordingDialogs dialogs;
};

} // namespace

TEST_F(ColorThemesTest, TablesHoldTheSevenThemes)
{
    EXPECT_EQ(gThemeBackColor[0], OleColor::Rgb(255, 255, 255));
    EXPECT_EQ(gThemeBackColorFixed[0], OleColor::ButtonFace);
    EXPECT_EQ(gThemeForeColorSel[0], OleColor::HighlightText);
    EXPECT_EQ(gThemeBackColor[1], OleColor::Rgb(255, 224, 224));
    EXPECT_EQ(gThemeForeColor[2], OleColor::WindowText);
    EXPECT_EQ(gThemeBackColorFixed[3], OleColor::Rgb(221, 160, 96));
    EXPECT_EQ(gThemeForeColorSel[4], OleColor::Rgb(64, 64, 64));
    EXPECT_EQ(gThemeMarginColor[5], OleColor::Rgb(187, 80, 187));
    EXPECT_EQ(gThemeBackColorSel[6], OleColor::Rgb(187, 206, 255));
    for (int i = 1; i < kColorThemeCount; ++i) {
        EXPECT_EQ(gThemeGridColor[i], OleColor::Rgb(255, 255, 255)) << i;
        EXPECT_EQ(gThemeForeColorFixed[i], OleColor::Rgb(255, 255, 255)) << i;
    }
    EXPECT_EQ(ColorThemes::ThemeNames().size(), kColorThemeCount);
    EXPECT_EQ(ColorThemes::ThemeNames().at(6), "Blue");
}

TEST_F(ColorThemesTest, ConnectionThemeIsReadAndStoredOnTheFirstMatchingLeaf)
{
    // No file: nothing read, nothing written, no message.
    EXPECT_EQ(ColorThemes::GetSavedConnectionColor("SCOTT@DEMO"), -1);
    ColorThemes::SaveConnectionColor("SCOTT@DEMO", "2");
    EXPECT_FALSE(QFileInfo::exists(ColorThemes::ConnectionFilePath()));

    WriteConnections(Leaf("file", "scott@demo", "5") + Leaf("FOLDER", "scott@demo", "4") +
                     Leaf("FILE", "Scott@Demo", "3") + Leaf("FILE", "SCOTT@DEMO", "6") + Leaf("FILE", "hr", "1") +
                     Leaf("FILE", "blank@demo", ""));
    struct Case { const char* key; int expected; };
    const Case cases[] = {
        {"scott@demo", 3}, // first FILE leaf in document order, any case
        {"HR@", 1},        // a key without server finds the user name saved alone
        {"HR@X", -1},
        {"BLANK@DEMO", -1}, // empty COL_2: no theme, no message
        {"", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColorThemes::GetSavedConnectionColor(c.key), c.expected) << c.key;

    ColorThemes::SaveConnectionColor("scott@DEMO", "0");
    ColorThemes::SaveConnectionColor("hr@", "4");
    EXPECT_EQ(ColorThemes::GetSavedConnectionColor("SCOTT@DEMO"), 0);
    EXPECT_EQ(ColorThemes::GetSavedConnectionColor("HR@"), 4);
    const QString text = ReadConnections();
    EXPECT_TRUE(text.contains("<COL_1>SCOTT@DEMO</COL_1><COL_2>6</COL_2>")) << text.toStdString();
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(ColorThemesTest, BrokenConnectionFileIsReported)
{
    WriteConnections(Leaf("FILE", "SCOTT@DEMO", "two"));
    EXPECT_EQ(ColorThemes::GetSavedConnectionColor("SCOTT@DEMO"), -1);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.Last().text.contains("two"));

    WriteConnections("<NODE TYPE=\"FILE\" NODE_ID=\"1\"><COL_2>1</COL_2></NODE>");
    EXPECT_EQ(ColorThemes::GetSavedConnectionColor("SCOTT@DEMO"), -1);
    EXPECT_EQ(dialogs.shown.size(), 2);

    WriteConnections("<NODE");
    const QString before = ReadConnections();
    ColorThemes::SaveConnectionColor("SCOTT@DEMO", "1");
    EXPECT_EQ(dialogs.shown.size(), 3);
    EXPECT_EQ(ReadConnections(), before);
}

TEST_F(ColorThemesTest, WindowThemeComesFromTheSettingOrTheConnection)
{
    WriteConnections(Leaf("FILE", "SCOTT@DEMO", "3") + Leaf("FILE", "HR@DEMO", ""));
    struct Case {
        const char* setting; // nullptr leaves it unset
        const char* user;
        const char* title;
        bool mainWindow;
        int expected;
    };
    const Case cases[] = {
        {nullptr, "SCOTT", "SQL", false, 3},
        {"5", "scott", "SQL", false, 3},   // the connection's own theme wins
        {"5", "HR", "SQL", false, 5},      // empty saved theme: the setting
        {nullptr, "HR", "SQL", false, -1}, // neither
        {"5", "SCOTT", "Logon to Oracle", false, 5},
        {"9", "SCOTT", "SQL", true, 9},    // the main window takes the setting as it stands
        {"9", "NOBODY", "SQL", false, 9},  // only negative numbers become -1
        {"-4", "NOBODY", "SQL", false, -1},
        {"abc", "NOBODY", "SQL", false, 0}, // not a number counts as 0
    };
    for (const Case& c : cases) {
        GetOrSaveProp("color_theme", c.setting ? c.setting : "", true);
        ConnectedWindow w;
        w.username = c.user;
        w.servername = "demo";
        w.setWindowTitle(c.title);
        if (c.mainWindow)
            w.setObjectName("MDIForm1");
        EXPECT_EQ(ColorThemes::GetFormColorIndex(&w), c.expected) << c.setting << " " << c.user << " " << c.title;
    }
}

TEST_F(ColorThemesTest, WalkColoursPlainControlsAndKeepsButtonFaceOnes)
{
    ConnectedWindow w;
    auto* layout = new QVBoxLayout(&w);
    auto* text = new QLineEdit;
    auto* faceText = new QLineEdit;
    QPalette p = faceText->palette();
    p.setColor(QPalette::Base, OleColor::ToQColor(OleColor::ButtonFace));
    faceText->setPalette(p);
    auto* plainCheck = new QCheckBox("a");
    auto* paintedCheck = new QCheckBox("b");
    QPalette cp = paintedCheck->palette();
    cp.setColor(QPalette::Window, Qt::yellow);
    paintedCheck->setPalette(cp);
    paintedCheck->setAutoFillBackground(true);
    auto* group = new QGroupBox("g");
    auto* inGroup = new QLineEdit(group);
    auto* combo = new QComboBox;
    combo->setEditable(true);
    for (QWidget* c : std::initializer_list<QWidget*>{text, faceText, plainCheck, paintedCheck, group, combo})
        layout->addWidget(c);
    const QColor before = text->palette().color(QPalette::Base);

    // No theme, and a number past the tables: the index is recorded, nothing is painted.
    for (int index : {-1, 9}) {
        ColorThemes::SetFormColor(&w, index, false);
        EXPECT_EQ(w.ColorIndex, index);
        EXPECT_EQ(text->palette().color(QPalette::Base), before);
    }

    ColorThemes::SetFormColor(&w, 1, false);
    const QColor pink = OleColor::ToQColor(gThemeBackColor[1]);
    const QColor accent = OleColor::ToQColor(gThemeMarginColor[1]);
    EXPECT_EQ(w.ColorIndex, 1);
    EXPECT_EQ(text->palette().color(QPalette::Base), pink);
    EXPECT_EQ(inGroup->palette().color(QPalette::Base), pink);
    EXPECT_EQ(combo->palette().color(QPalette::Base), pink);
    EXPECT_EQ(faceText->palette().color(QPalette::Base), OleColor::ToQColor(OleColor::ButtonFace));
    EXPECT_FALSE(plainCheck->autoFillBackground());
    EXPECT_EQ(paintedCheck->palette().color(QPalette::Window), accent);
    // The combo box's own edit field belongs to the combo box, not to the window.
    EXPECT_FALSE(ColorThemes::GetControls(&w).contains(combo->lineEdit()));
}

TEST_F(ColorThemesTest, DialogTakesTheThemeOfTheActiveChildWindow)
{
    QuietMainWindowHost host;
    ConnectedWindow opener;
    opener.ColorIndex = 2;
    ConnectedWindow dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* text = new QLineEdit;
    layout->addWidget(text);

    host.active = &opener;
    DisplayRoutines::ApplyActiveFormColor(&dialog);
    EXPECT_EQ(dialog.ColorIndex, 2);
    EXPECT_EQ(text->palette().color(QPalette::Base), OleColor::ToQColor(gThemeBackColor[2]));

    // No active window: theme 0, as when the opener's index cannot be read.
    host.active = nullptr;
    DisplayRoutines::ApplyActiveFormColor(&dialog);
    EXPECT_EQ(dialog.ColorIndex, 0);
    EXPECT_EQ(text->palette().color(QPalette::Base), OleColor::ToQColor(gThemeBackColor[0]));
}
