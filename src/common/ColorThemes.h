#pragma once

#include <QList>
#include <QString>

class CGoXML;
class QColor;
class QObject;
class QWidget;

// Seven colour themes (0 to 6) that tint a window and its controls so that windows on
// different connections can be told apart; -1 is no theme. Colours are whole numbers as
// OleColor gives them (a system colour has the top bit set). The tables are filled once by
// InitColorThemes and only read afterwards.
constexpr int kColorThemeCount = 7;
extern qint64 gThemeBackColor[kColorThemeCount];
extern qint64 gThemeBackColorFixed[kColorThemeCount];
extern qint64 gThemeBackColorSel[kColorThemeCount];
extern qint64 gThemeForeColor[kColorThemeCount];
extern qint64 gThemeForeColorFixed[kColorThemeCount];
extern qint64 gThemeForeColorSel[kColorThemeCount];
extern qint64 gThemeGridColor[kColorThemeCount];
extern qint64 gThemeGridColorFixed[kColorThemeCount];
extern qint64 gThemeMarginColor[kColorThemeCount];

// Controls are reached late-bound: a kind by its class name, a member ("ColorIndex",
// "BackColor", "GridLinesFixed", ...) through the control's declared properties. A control
// that lacks a member is left as it is for that step.
class ColorThemes {
public:
    static void InitColorThemes();
    // "White", "Pink", ... in index order; the lists that offer themes put a "no theme"
    // entry first.
    static QStringList ThemeNames();

    // The theme a window should have: the "color_theme" setting for the main window and
    // the logon window, else its connection's saved theme or the setting.
    static int GetFormColorIndex(QWidget* window);
    static void ApplyFormColor(QWidget* window);
    static void SetFormColor(QWidget* window, int index, bool useSaved);
    static void ColorControls(const QList<QWidget*>& controls, int index);
    // The controls the walk reaches on a window or container: everything placed on it,
    // through plain frames and group boxes, but not the inside of another control.
    static QList<QWidget*> GetControls(QWidget* container);

    static void ColorEditor(QObject* editor, int index);
    static void ColorFlexGrid(QObject* grid, int index);
    static void ColorListGrid(QObject* grid, int index);
    static void ColorTreeGrid(QObject* grid, int index);
    static void ColorEditFlex(QObject* grid, int index);
    static void SetGridFont(QObject* control);

    // Connection key: user name and server in upper case joined by "@".
    static int GetSavedConnectionColor(const QString& key);
    static void SaveConnectionColor(const QString& key, const QString& themeNumber);
    // "LoginConnection.xml" in the tree-index folder of the program folder.
    static QString ConnectionFilePath();
    // Position of the first FILE node whose COL_1 names the key (in any case; a key ending
    // in "@" also finds the user name alone), -1 for none. A node without COL_1 sets error.
    static int FindSavedConnection(const CGoXML& doc, const QString& key, QString* error);

    // A control's back colour (its BackColor member, else its palette) and how it is set,
    // and a window's ColorIndex, as the walk above reads and sets them.
    static QColor BackColorOf(QWidget* control);
    // The user and server of a connected window, read from its members or its properties.
    static void WindowConnection(QWidget* window, QString& user, QString& server);
    static void SetBackColor(QWidget* control, qint64 colour);
    static void SetColorIndex(QObject* window, int index);

    // Sets a declared property, converting to its type; false when the object has none.
    static bool SetMember(QObject* object, const char* name, qint64 value);
    static bool GetMember(const QObject* object, const char* name, qint64* value);
};
