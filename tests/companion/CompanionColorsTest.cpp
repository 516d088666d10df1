#include "companion/CompanionColors.h"

#include "common/ChildWindow.h"
#include "common/ColorThemes.h"
#include "controls/flexgrid/FlexGrid.h"
#include "platform/OleColor.h"
#include "platform/RegistryStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace {

// The drawn controls of the forms, as the walk meets them by class name.
class Shape : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qint64 BorderColor MEMBER BorderColor)
    Q_PROPERTY(qint64 FillColor MEMBER FillColor)
public:
    using QWidget::QWidget;
    qint64 BorderColor = 0;
    qint64 FillColor = 0;
};

class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent) : QWidget(parent) { setAutoFillBackground(true); }
};

struct Window : QWidget, ChildWindow {
    QWidget* Form() override { return this; }
};

void Put(const QString& key, const QString& value)
{
    RegistryStore::Instance().SetValue(key, "color_theme", value);
}

QColor Base(QWidget* w) { return ColorThemes::BackColorOf(w); }
QColor Theme(qint64 colour) { return OleColor::ToQColor(colour); }

// A window with one control of every kind the walk tells apart.
struct Form {
    Window w;
    QLineEdit* text = new QLineEdit(&w);
    QLineEdit* faceText = new QLineEdit(&w);
    QComboBox* combo = new QComboBox(&w);
    QCheckBox* check = new QCheckBox(&w);
    PictureBox* picture = new PictureBox(&w);
    PictureBox* taggedNo = new PictureBox(&w);
    Shape* shape = new Shape(&w);
    Shape* blackShape = new Shape(&w);
    FlexGrid* grid = new FlexGrid(&w);
    FlexGrid* flatGrid = new FlexGrid(&w);
    FlexGrid* hierGrid = new FlexGrid(&w);
    QTextBrowser* page = new QTextBrowser(&w);

    Form()
    {
        w.username = "scott";
        w.servername = "orcl";
        w.setWindowTitle("Report");
        QPalette face = faceText->palette();
        face.setColor(QPalette::Base, OleColor::ToQColor(OleColor::ButtonFace));
        faceText->setPalette(face);
        check->setAutoFillBackground(true);
        QPalette white = check->palette();
        white.setColor(QPalette::Window, Qt::white);
        check->setPalette(white);
        taggedNo->setProperty("Tag", "NO");
        shape->BorderColor = OleColor::Rgb(1, 2, 3);
        flatGrid->setProperty("Appearance", 0);
        hierGrid->setProperty("Hierarchical", true);
    }
};

} // namespace

TEST(CompanionColors, WhichThemeAWindowTakes)
{
    struct Case {
        const char* name;
        const char* global;     // nullptr: not stored
        const char* connection; // stored under SCOTT@ORCL
        const char* caption;
        int expected;
    };
    const Case cases[] = {
        {"nothing stored", nullptr, nullptr, "Report", -1},
        {"global only", "3", nullptr, "Report", 3},
        {"connection -1 falls back", "3", "-1", "Report", 3},
        {"connection wins", "5", "2", "Report", 2},
        {"logon window takes the global", "5", "2", "Logon - Sondrel", 5},
        {"neither is a number", "x", "y", "Report", -1},
        {"connection alone", nullptr, "4", "Report", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegistryStore::Instance().DeleteTree("Software\\tvk");
        if (c.global)
            Put("Software\\tvk", c.global);
        if (c.connection)
            Put("Software\\tvk\\connections\\SCOTT@ORCL", c.connection);
        Window w;
        w.setWindowTitle(c.caption);
        // The key is upper-cased: a connection typed in lower case finds the same value.
        w.username = "scott";
        w.servername = "orcl";
        EXPECT_EQ(CompanionColors::GetRegColorIndex(&w), c.expected);
        int index = 99;
        CompanionColors::ApplyColorTheme(&w, index, true, CompanionColors::kSondrel);
        EXPECT_EQ(index, c.expected);
        EXPECT_EQ(w.ColorIndex, c.expected);
    }
}

TEST(CompanionColors, EachKindIsColouredOrKept)
{
    CompanionColors::InitColorThemes();
    EXPECT_EQ(gThemeBackColorSel[0], OleColor::Highlight);
    Form f;
    const QColor textBefore = Base(f.text);
    const QColor faceBefore = Base(f.faceText);
    const QColor pageBefore = Base(f.page);
    const qint64 flatBefore = f.flatGrid->BackColor();
    const qint64 hierBefore = f.hierGrid->BackColor();

    int index = -1;
    CompanionColors::ApplyColorTheme(&f.w, index, false, CompanionColors::kSondrel);
    EXPECT_EQ(f.w.ColorIndex, -1);
    EXPECT_EQ(Base(f.text), textBefore);

    index = 2;
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass); // twice gives what once gives
        CompanionColors::ApplyColorTheme(&f.w, index, false, CompanionColors::kSondrel);
        EXPECT_EQ(f.w.ColorIndex, 2);
        EXPECT_EQ(Base(f.text), Theme(gThemeBackColor[2]));
        EXPECT_EQ(Base(f.combo), Theme(gThemeBackColor[2]));
        EXPECT_EQ(Base(f.check), Theme(gThemeMarginColor[2]));
        EXPECT_EQ(Base(f.picture), Theme(gThemeMarginColor[2]));
        EXPECT_EQ(f.shape->FillColor, gThemeMarginColor[2]);
        EXPECT_EQ(f.shape->BorderColor, gThemeMarginColor[2]);
        EXPECT_EQ(f.grid->BackColor(), gThemeBackColor[2]);
        EXPECT_EQ(f.grid->BackColorFixed(), gThemeBackColorFixed[2]);
        EXPECT_EQ(f.grid->font().family(), "Arial");
        EXPECT_DOUBLE_EQ(f.grid->font().pointSizeF(), 8.25);
        // Kept: the button-face text box, the picture tagged NO, the black-bordered shape,
        // the flat grid, the page browser, and in the report program the hierarchical grid.
        EXPECT_EQ(Base(f.faceText), faceBefore);
        EXPECT_EQ(Base(f.page), pageBefore);
        EXPECT_NE(Base(f.taggedNo), Theme(gThemeMarginColor[2]));
        EXPECT_EQ(f.blackShape->FillColor, 0);
        EXPECT_EQ(f.flatGrid->BackColor(), flatBefore);
        EXPECT_EQ(f.hierGrid->BackColor(), hierBefore);
    }
    CompanionColors::ApplyColorTheme(&f.w, index, false, CompanionColors::kFennrow);
    EXPECT_EQ(f.hierGrid->BackColor(), gThemeBackColor[2]);
}

TEST(CompanionColors, AnIndexPastTheThemesIsKeptButColoursNothing)
{
    CompanionColors::InitColorThemes();
    Form f;
    f.grid->setGridLinesFixed(0);
    const QColor before = Base(f.text);
    int index = 7;
    CompanionColors::ApplyColorTheme(&f.w, index, false, CompanionColors::kBrellox);
    EXPECT_EQ(f.w.ColorIndex, 7);
    EXPECT_EQ(Base(f.text), before);
    EXPECT_EQ(f.grid->GridLinesFixed(), 1);
}

#include "CompanionColorsTest.moc"
