#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class rtCM;
class ucScriptIdx;

// Adds a script to the library: its folder tree, a name box and the script's text. In
// RazudAriv mode it copies a chosen library script under a keyword name into the top-level
// folder "RazudArivs". The dialog writes the library itself and is hidden, not destroyed,
// when it closes, so the name box keeps its text for the next opening.
class frmNewScript : public QDialog {
    Q_OBJECT
public:
    static frmNewScript* Get();
    explicit frmNewScript(QWidget* parent = nullptr);

    QString SQLText() const;
    void SetSQLText(const QString& text);
    void SetIsRazudAriv(bool on);
    bool isRazudAriv() const { return bRazudAriv; }
    void LoadGroup();
    void SelectScript(qint32 id);

    // The worksheet's "Add SQL to SQL Library": the dialog in its plain mode over the text.
    static void AddSqlToLibrary(const QString& sql, QWidget* owner = nullptr);

    // The Create button, as a click runs it.
    void Create();
    void DeleteNode();

    QLabel* lblName = nullptr;
    QLineEdit* txtName = nullptr;
    QTabBar* TabStrip1 = nullptr;
    ucScriptIdx* ucScriptIdx1 = nullptr;
    rtCM* rtCM1 = nullptr;
    QPushButton* cmdStartEdit = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdNewFolder = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdCreate = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void SetNameFromTree();
    void TreeClick();
    void OnTabChanged();
    void LayoutControls();

    bool bRazudAriv = false;
    bool m_placed = false;
};
