#include "controls/shared/CellToolbar.h"
#include "controls/shared/KeyedToolbar.h"
#include "support/RecordingDialogs.h"
#include "support/PictureFolder.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
// The cell toolbar as the grids lay it out.
void Build(KeyedToolbar& bar)
{
    const QIcon more = QApplication::style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
    bar.AddButton(QStringLiteral("lob"), more);
    bar.AddButton(QStringLiteral("object"), more);
    const char* items[][3] = {{"lob", "Open", "open"},        {"lob", "Open with...", "openwith"},
                              {"lob", "Save as...", "saveAs"}, {"lob", "Update...", "update"},
                              {"lob", "-", "sep"},             {"lob", "Set as Null", "setNull"},
                              {"lob", "Set as Empty", "setEmpty"}, {"object", "Edit...", "edit"},
                              {"object", "Set as Null", "setNull"}};
    for (const auto& i : items)
        bar.AddMenuItem(QLatin1String(i[0]), QLatin1String(i[1]), QLatin1String(i[2]));
}

QStringList Offered(const KeyedToolbar& bar, const char* button)
{
    QStringList keys;
    for (QAction* a : bar.ButtonMenu(QLatin1String(button))->actions())
        if (a->isVisible())
            keys << a->data().toString();
    return keys;
}
} // namespace

TEST(CellToolbar, ButtonsAndItemsFollowTheType)
{
    struct Case {
        int type;
        bool editable;
        const char* button;
        int style;
        QStringList items;
    } cases[] = {
        {112, false, "lob", CellToolbar::kDropDown, {"open", "openwith", "saveAs"}},
        {113, true, "lob", CellToolbar::kDropDown, {"open", "openwith", "saveAs", "update", "sep", "setNull", "setEmpty"}},
        {247, true, "object", CellToolbar::kDropDown, {"edit"}},
        {248, false, "object", CellToolbar::kPlain, {}},
        {108, true, "object", CellToolbar::kDropDown, {"edit", "setNull"}},
        {2, false, "object", CellToolbar::kPlain, {}},
    };
    RecordingDialogs dialogs;
    QWidget cell; // the grid the toolbar floats in
    KeyedToolbar& bar = *new KeyedToolbar(&cell);
    Build(bar);
    cell.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CellToolbar::SetCellToolbar(&bar, c.type, c.editable, false);
        const QString shown = QLatin1String(c.button);
        const QString hidden = shown == "lob" ? QStringLiteral("object") : QStringLiteral("lob");
        EXPECT_TRUE(bar.ButtonVisible(shown));
        EXPECT_FALSE(bar.ButtonVisible(hidden));
        EXPECT_EQ(CellToolbar::ButtonStyle(&bar, c.button), c.style);
        EXPECT_EQ(bar.Button(shown)->popupMode() == QToolButton::InstantPopup, c.style == CellToolbar::kDropDown);
        EXPECT_EQ(Offered(bar, c.button), c.items);
        EXPECT_TRUE(bar.isEnabled());
        EXPECT_EQ(bar.width(), bar.Button(shown)->sizeHint().width()) << "as wide as the shown button";
    }
    EXPECT_TRUE(dialogs.shown.isEmpty());

    CellToolbar::SetCellToolbar(&bar, 112, true, true);
    EXPECT_FALSE(bar.isEnabled()) << "locked: set up, then disabled";
    EXPECT_TRUE(bar.ButtonVisible("lob"));
}

TEST(CellToolbar, MissingItemIsReported)
{
    RecordingDialogs dialogs;
    KeyedToolbar bar;
    bar.AddButton(QStringLiteral("lob"), QIcon());
    bar.AddButton(QStringLiteral("object"), QIcon());
    bar.AddMenuItem(QStringLiteral("object"), QStringLiteral("Edit..."), QStringLiteral("edit"));
    CellToolbar::SetCellToolbar(&bar, 108, true, false);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.Last().text.contains("setNull")) << dialogs.Last().text.toStdString();
    EXPECT_TRUE(bar.ButtonVisible("object")) << "what was set before the failure stays";
}

TEST(CellToolbar, Screenshot)
{
    const QString dir = PictureFolder::Path();
    QWidget host;
    host.setStyleSheet("QWidget#cell { background: white; border: 1px solid #888; }");
    auto* layout = new QHBoxLayout(&host);
    auto* cell = new QLabel("<CLOB> SIZE: 0.02 MB", &host);
    cell->setObjectName("cell");
    layout->addWidget(cell);
    auto* bar = new KeyedToolbar(&host);
    Build(*bar);
    layout->addWidget(bar);
    CellToolbar::SetCellToolbar(bar, 112, true, false);
    host.resize(260, 40);
    host.show();
    QApplication::processEvents();
    host.grab().save(dir + "/cell_toolbar.png");
    QMenu* menu = bar->ButtonMenu("lob");
    menu->popup(host.mapToGlobal(QPoint(0, 0)));
    QApplication::processEvents();
    menu->grab().save(dir + "/cell_toolbar_menu.png");
    menu->hide();
}
