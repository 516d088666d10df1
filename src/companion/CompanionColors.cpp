/*
 * Picks a window's colour theme and applies it to the window's controls. GetRegColorIndex finds
 * the saved theme number, with a connection's own setting ahead of the global one, and
 * ApplyColorTheme walks the controls and colours each by its kind. Grids pass through ColorGrid,
 * while other controls take a background or margin colour from the theme tables. Those tables are
 * indexed by theme number, so InitColorThemes has to run first and direct lookups are guarded by
 * InRange.
 */
#include "companion/CompanionColors.h"

#include "common/ColorThemes.h"
#include "common/SetVal.h"
#include "companion/SavedConnections.h"
#include "platform/OleColor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTreeWidget>
#include <QWidget>

namespace {

bool InRange(int index) { return index >= 0 && index < kColorThemeCount; }

// A theme number as stored; empty or not a whole number is no theme.
int ThemeNumber(const QString& text)
{
    bool ok = false;
    // Limited to 16 bits, so "40000" counts as no theme. A stored negative number comes back as it
    // is, which is why callers test for 0 or more.
    const int v = text.trimmed().toShort(&ok);
    return ok ? v : -1;
}

// Controls in the button face colour are meant to blend with their form, so callers leave them
// uncoloured.
bool NotButtonFace(QWidget* w) { return ColorThemes::BackColorOf(w) != OleColor::ToQColor(OleColor::ButtonFace); }

bool IsHierarchical(const QObject* o)
{
    // Matches by class name, so a plain FlexGrid can also count as hierarchical through its
    // property.
    return o->inherits("MSHFlexGrid") || (o->inherits("FlexGrid") && o->property("Hierarchical").toBool());
}

// A grid without the member counts as 3-D, the flex grid's default look.
bool IsThreeD(const QObject* o)
{
    const QVariant v = o->property("Appearance");
    return !v.isValid() || v.toInt() != 0;
}

void ColorGrid(QObject* grid, int index)
{
    // The search for a table inside an editable grid may find nothing.
    if (!grid)
        return;
    if (!InRange(index)) {
        // Only the first step runs before the table lookups fail.
        qint64 merge = 0;
        if (!ColorThemes::GetMember(grid, "MergeCells", &merge) || merge == 0)
            ColorThemes::SetMember(grid, "GridLinesFixed", 1);
        return;
    }
    ColorThemes::ColorFlexGrid(grid, index);
    if (auto* w = qobject_cast<QWidget*>(grid)) {
        QFont f = w->font();
        f.setFamily(QStringLiteral("Arial"));
        f.setWeight(QFont::Normal);
        f.setPointSizeF(8.25);
        w->setFont(f);
    }
}

} // namespace

void CompanionColors::InitColorThemes()
{
    ColorThemes::InitColorThemes();
    // Set after the shared initialisation so that this value for theme 0 is the one that stays.
    gThemeBackColorSel[0] = OleColor::Highlight;
}

int CompanionColors::GetRegColorIndex(QWidget* window)
{
    const int global = ThemeNumber(GetRegValue(HKEY_CURRENT_USER, kTvkKey, QStringLiteral("color_theme")));
    if (!window)
        return global >= 0 ? global : -1;
    int candidate = global;
    // Logon windows skip the connection lookup and use the global theme.
    if (!window->windowTitle().startsWith(QLatin1String("Logon"))) {
        QString user, server;
        ColorThemes::WindowConnection(window, user, server);
        const QString key = SavedConnections::ConnectionsKey() + QLatin1Char('\\') + SavedConnections::KeyName(user, server);
        const int own = ThemeNumber(GetRegValue(HKEY_CURRENT_USER, key, QStringLiteral("color_theme")));
        // Theme 0 is a valid choice: with a global 2, an own 0 wins, while a missing own setting
        // leaves 2.
        if (own >= 0)
            candidate = own;
    }
    return candidate >= 0 ? candidate : -1;
}

void CompanionColors::ApplyColorTheme(QWidget* window, int& index, bool useSaved, unsigned kinds)
{
    if (!window)
        return;
    // Overwrites the caller's variable, so the caller learns which theme was used.
    if (useSaved)
        index = GetRegColorIndex(window);
    // Recorded even for a negative index, before the early return, so the window's stored index
    // matches the request.
    ColorThemes::SetColorIndex(window, index);
    if (index < 0)
        return;
    // Past the themes every colour lookup fails: only the grids' first step still runs.
    const bool ok = InRange(index);
    for (QWidget* c : ColorThemes::GetControls(window)) {
        // The order of these tests matters, as the first match decides. Plain grids are coloured
        // whatever kinds says, but a flat one is left alone and tried against no later branch.
        if (c->inherits("FlexGrid") && !IsHierarchical(c)) {
            if (IsThreeD(c))
                ColorPlainFlexGrid(c, index);
        } else if (IsHierarchical(c)) {
            // The kinds bits switch hierarchical grids, editors and editable grids on separately.
            if (kinds & HierarchicalGrids)
                ColorHierFlexGrid(c, index);
        } else if (qobject_cast<QComboBox*>(c) || qobject_cast<QListView*>(c)
                   || (qobject_cast<QTreeWidget*>(c) && !static_cast<QTreeWidget*>(c)->rootIsDecorated())) {
            // A tree without root decoration is treated as a list; a decorated one gets no colour
            // here.
            if (ok)
                ColorThemes::SetBackColor(c, gThemeBackColor[index]);
        } else if (c->inherits("rtCM")) {
            if ((kinds & Editors) && ok)
                ColorThemes::SetMember(c, "BackColor", gThemeBackColor[index]);
        } else if (c->inherits("ucEditGrid")) {
            if (kinds & EditableGrids)
                ColorHierFlexGrid(c->findChild<QTableView*>(), index);
        } else if (c->inherits("Shape")) {
            qint64 border = 0;
            // A shape whose border colour is 0 keeps its look; others get one colour for fill and
            // border.
            if (ok && ColorThemes::GetMember(c, "BorderColor", &border) && border != 0) {
                ColorThemes::SetMember(c, "FillColor", gThemeMarginColor[index]);
                ColorThemes::SetMember(c, "BorderColor", gThemeMarginColor[index]);
            }
        } else if (qobject_cast<QTextBrowser*>(c)) {
            // A page browser keeps the page's own colours.
        } else if (qobject_cast<QLineEdit*>(c) || qobject_cast<QTextEdit*>(c) || qobject_cast<QPlainTextEdit*>(c)
                   || c->inherits("ucText")) {
            if (ok && NotButtonFace(c))
                ColorThemes::SetBackColor(c, gThemeBackColor[index]);
        } else if (c->inherits("PictureBox")) {
            // A Tag of "NO" exempts a picture box from the theme.
            if (ok && NotButtonFace(c) && c->property("Tag").toString() != QLatin1String("NO"))
                ColorThemes::SetBackColor(c, gThemeMarginColor[index]);
        } else if (qobject_cast<QCheckBox*>(c)) {
            if (ok && NotButtonFace(c))
                ColorThemes::SetBackColor(c, gThemeMarginColor[index]);
        }
    }
}

void CompanionColors::ColorPlainFlexGrid(QObject* grid, int& index) { ColorGrid(grid, index); }

void CompanionColors::ColorHierFlexGrid(QObject* grid, int& index) { ColorGrid(grid, index); }
