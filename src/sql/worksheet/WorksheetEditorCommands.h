#pragma once

#include <QString>

class QWidget;
class ucWS;

// The worksheet's editor commands: its context menus, its Ctrl keys and what they start
// (describe, list, master-detail, script library, tuning advisor, record browser, inserted
// controls and functions).
class WorksheetEditorCommands {
public:
    explicit WorksheetEditorCommands(ucWS& worksheet) : w(worksheet) {}

    // The statement block at the caret: its case, one line, the formatter.
    void ChangeSQLCase(bool pLower);
    void MergeSQLToLine();
    void FormatCurrentSQL();
    void ShowContextMenu(double x, double y, const QString& menuName);
    void MenuCommand(const QString& key);
    bool HandleEditorKey(int keyCode, int shift);
    QString DescribeObject(const QString& name);
    void ListRecords();
    void RunMasterDetailAtCaret();
    void AddSQLToLibrary();
    void SelectControl();
    void SelectFunc();
    void RunSQLAdvisor();
    void GetAdv(const QString& statement);
    void BrowseRecord();
    // True, after saying so, while a run of this worksheet or of a sibling goes on.
    bool RefusedWhileRunning();
    // Colours one of the program's single dialogs for a worksheet: with no theme, in plain
    // colours rather than those the last window gave it.
    static void ColorSharedDialog(QWidget* dialog, int colorIndex);

private:
    ucWS& w;
};
