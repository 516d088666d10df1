#pragma once

#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <array>

class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class rtCM;

// The editor of one clause-grid cell: plain (the editor alone) or with the workspace's
// tables and columns on the left and the SQL functions on the right; a double click in a
// list inserts at the caret. Made once and then kept, hidden, between uses.
class frmFunBrowse : public QDialog {
    Q_OBJECT
public:
    explicit frmFunBrowse(QWidget* parent = nullptr);

    // The one dialog of the program run.
    static frmFunBrowse& Instance();

    // True after "Update", false after "Cancel".
    bool isOK = false;

    std::array<QWidget*, 2> picTitle{};
    std::array<QLabel*, 2> lbTitle{};
    QComboBox* combOwner;
    QTreeWidget* ListView1;
    rtCM* rtb;
    QComboBox* Combo1;
    QListWidget* List1;
    QPlainTextEdit* Text1;
    QPushButton* cmdClose;
    QPushButton* cmdInsert;
    // Alias and column, one row per column of every listed table.
    QList<QPair<QString, QString>> msColumns;

    // Expression mode shows both panels, plain mode the editor alone.
    void SetExpressionMode(bool on);
    bool ExpressionMode() const;
    // Empties the table list, the column list and the column table.
    void ClearTables();
    void AddTable(const QString& alias, const QStringList& columns);
    // The catalogue row (position in FunctionCatalogue::Rows) of a function-list row.
    int EntryOf(int listRow) const;
    // The double clicks.
    void InsertFunction();
    void InsertColumn();

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void FillFunctionList();
    void FillColumns();
    void Arrange();
};
