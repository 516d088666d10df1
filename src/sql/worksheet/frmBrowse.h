#pragma once

#include <QDialog>
#include <QPointer>

class BrowseOwner;
class KeyedToolbar;
class ucEditGrid;

// "Browse Record": one row of the owner's grid as Name and Value pairs, one pair per
// column, stepped through with the toolbar; or, in add-new mode, the names with empty
// values typed in and handed to the owner. It only reads the grid and never writes to
// the database. One instance serves the program; closing releases it.
class frmBrowse : public QDialog {
    Q_OBJECT
public:
    static frmBrowse* Get();
    // The open instance, if any.
    static frmBrowse* Current();
    // An owner that goes closes the browser that reads it, so it never reads a gone grid.
    static void OwnerGone(const BrowseOwner* owner);

    // Binds to the owner and fills the grid; throws when the owner has no grid.
    void LoadContol(BrowseOwner* owner, bool isAddNew, int index);
    void FirstRecord();
    void PrevRecord();
    void NextRecord();
    void LastRecord();
    void SaveRec();
    void ClearRec();
    // The "..." button of the current cell: the value viewer over its text.
    void ShowCellValue();

    KeyedToolbar* Toolbar1 = nullptr;
    ucEditGrid* ucEditGrid1 = nullptr;
    bool isAddNew() const { return m_addNew; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    frmBrowse();
    void Move(void (BrowseOwner::*step)(int));
    void FillValues();
    void ShowRowCaption();
    void LayoutControls();

    BrowseOwner* m_owner = nullptr;
    int m_index = -1;
    bool m_addNew = false;
};
