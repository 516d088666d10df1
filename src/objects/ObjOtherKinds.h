#pragma once

#include <QString>
#include <QStringList>

// The stored-object panel's fixed tables: the type word and tabs of each kind (3 to 9), the
// buttons of its toolbar and which of them, and which control, each tab shows.
class ObjOtherKinds {
public:
    // "PROCEDURE" ... "SYNONYM"; empty outside 3 to 9.
    static QString TypeWord(int kind);
    // The tabs in strip order; each tab's key is its caption. None outside 3 to 9.
    static QStringList Tabs(int kind);
    // "Code", "Package Specification" and "Package Body".
    static bool IsSourceTab(const QString& key);
    // Tabs whose content is the editor: the source tabs and "Script".
    static bool IsEditorTab(const QString& key);

    // The toolbar's keys in order; "sep01" and "sep04" are separators.
    static QStringList ToolbarKeys();
    static QString ToolTip(const QString& key);

    enum class Main { Grid, Editor, References, Constraint, SplitInfo, None };
    struct Layout {
        bool toolbar = false;   // shown on this tab
        QStringList buttons;    // the toolbar keys made visible
        Main main = Main::Grid; // the control raised over the frame
        bool errorList = false; // the error list below the editor
    };
    // The layout pass of a tab: key of the selected tab, kind index, "Error" pressed.
    static Layout For(const QString& key, int kind, bool errorPressed);

    // Save As extension of a tab: ".pks", ".pkb", else ".sql".
    static QString FileExtension(const QString& key);
};
