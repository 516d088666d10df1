#pragma once

#include <QDialog>

class OptionPage;
class QPushButton;
class QTabBar;
class ucFileFilter;
class ucFont;
class ucGridFont;
class ucPropDefaultColor;
class ucPropGeneral;

// The settings dialog ("Properties"): five option pages on one tab strip. It stores nothing
// itself; it loads the pages, saves them on Apply and keeps Apply in step with changes.
class frmOptions : public QDialog {
    Q_OBJECT
public:
    explicit frmOptions(QWidget* parent = nullptr);

    QTabBar* TabStrip1;
    ucPropGeneral* ucPropGeneral1;
    ucFont* ucFont1;
    ucGridFont* ucGridFont1;
    ucPropDefaultColor* ucPropDefaultColor1;
    ucFileFilter* ucFileFilter1;
    QPushButton* cmdHelp;
    QPushButton* cmdOk;
    QPushButton* cmdApply;

    void InitValues();
    void Apply();
    // Shows the page whose key is that of the tab.
    void SelectTab(int index);
    OptionPage* VisiblePage() const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool m_closing = false;
    QList<QPair<QString, OptionPage*>> m_pages; // key, page
};
