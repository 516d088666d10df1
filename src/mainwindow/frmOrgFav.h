#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolBar;
class ucMyGrid;

// "Favorite Workspaces": adds the current worksheet's file to the favourites (mode 0) or
// edits, reorders and saves the whole list (mode 1).
class frmOrgFav : public QDialog {
    Q_OBJECT
public:
    explicit frmOrgFav(QWidget* parent = nullptr);

    int gMode = 0;
    // The file and its base name into the text boxes.
    void AddFileName(const QString& file);
    // The grid from favorites.idx; a missing file gives an empty list, an unreadable one its
    // message and false. Until a load succeeds nothing is saved over the file.
    bool LoadFav();
    void Form_Resize();
    // "Add" (mode 0) or "Save" (mode 1).
    void ApplyClick();
    void SaveFavorites();
    // The organize toolbar: "add", "new", "addsep", "addsepn", "delete", "up", "down".
    void ToolbarClick(const QString& key);
    // "-1" no icon, "1" to "3" their link icon, anything else link icon 0.
    void SetRowIcon(int row, const QString& code);
    // The icon code the option buttons choose.
    int SelectedIcon() const;

    QLabel* lbAdd;
    QLineEdit* txtName;
    QLineEdit* txtFile;
    QRadioButton* optImg[4];
    ucMyGrid* ucEditGrid1;
    QToolBar* Toolbar1;
    QPushButton* cmdApply;
    QPushButton* cmdCancel;

protected:
    bool event(QEvent* e) override;

private:
    bool IsSeparatorRow(int row) const;
    void ShowCurrentRow();
    void InsertRow(const QString& name, const QString& file, bool atEnd);
    void OptionClick(int index);

    bool m_unreadable = false; // the last load could not read the file
};
