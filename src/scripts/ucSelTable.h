#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class KeyedToolbar;
class PopupMenu;
class QAction;
class QMenu;
class QTabBar;
class ucScriptIdx;

// The SQL window's script pane: a script library browser with a toolbar, a tab strip for
// the library tree, the recent scripts and the search results, a context menu and the
// commands Run, Edit, Copy to worksheet and Copy as RazudAriv. The host reads the text of
// the selected scripts with GetSQL and runs it on its own session.
class ucSelTable : public QWidget {
    Q_OBJECT
public:
    explicit ucSelTable(QWidget* parent = nullptr);
    ~ucSelTable() override;

    void InitControl();
    void LoadScriptLibrary();
    // Every selected script's text followed by two CR LF pairs, top to bottom; each one
    // taken is recorded as recently used.
    QString GetSQL();
    void MulitpleSelect(bool pEnable) { (void)pEnable; }
    qint64 BackColor() const;
    void SetBackColor(qint64 color);
    qint64 ForeColor() const;
    void SetForeColor(qint64 color);
    int OLEDropMode() const;
    void SetOLEDropMode(int mode);

    bool gShowBrowseButton = false;
    int ColorIndex = -1;
    // Set once the user ticked "Do not ask me anymore." in the run question.
    bool bNoAskRun = false;

    // Commands as the toolbar, the menu and the browser start them.
    void ToolbarClick(const QString& key);
    void DoScriptCommand(const QString& key);
    void SelectTab(const QString& key);
    QString SelectedTabKey() const;
    // The context menu, built on first use as the item set "main"; UpdateScriptMenu
    // applies the enabling rules.
    PopupMenu& ScriptMenu();
    void UpdateScriptMenu();
    bool MenuItemEnabled(const QString& key);
    void ShowScriptMenu(double x, double y);
    // The question Run asks: every script it will run is named.
    QString RunQuestion() const;

    ucScriptIdx* ucScriptIdx1 = nullptr;
    KeyedToolbar* Toolbar2 = nullptr;
    QTabBar* tabObject = nullptr;

signals:
    void AfterScriptSave();
    void CopyScript();
    void OLEStartDrag(int DragFrom);
    void OLECompleteDrag(int Effect);
    void ButtonAction(const QString& pkey);

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LayoutControls();
    void OnTabChanged();
    void ShowTabButtons(const QString& key);
    void RefreshCurrentTab();
    void RunSelectedScript();
    void EditScriptFile();
    void ConfirmDeleteNodes();
    void CopyAsRazudAriv();
    void NewScriptInPlace();

    std::unique_ptr<PopupMenu> popMenu;
    QAction* m_sep00 = nullptr;
};
