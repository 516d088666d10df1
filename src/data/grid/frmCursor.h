#pragma once

#include "ora/OraPtr.h"

#include <QDialog>

class KeyedToolbar;
class ucEditFlex;

// "PL/SQL Cursor": the rows of a REF CURSOR that a run returned, read-only, with record
// navigation, list or record view and export. One shared instance, shown modal.
class frmCursor : public QDialog {
    Q_OBJECT
public:
    // The one instance, created on first use.
    static frmCursor* Get();

    // What every opener does with a returned cursor: colours the window with the opener's
    // colour index, fills it and shows it modal. Raises what the grid raised while filling;
    // the window is then not shown.
    static void ShowCursor(const OraDynasetPtr& sqldynaset, const OraDatabasePtr& oraDatabase,
                           const OraSessionPtr& oraSession, int colorIndex, QWidget* owner);

    // Binds the cursor's dynaset to the grid and loads its first rows; does not show the
    // window and traps no error; a cursor without a dynaset raises ORA-01001.
    void OpenCursor(const OraDynasetPtr& sqldynaset, const OraDatabasePtr& oraDatabase,
                    const OraSessionPtr& oraSession);

    // A toolbar button or an export menu item, as a click runs it.
    void ButtonClick(const QString& key);
    void ExportMenuClick(const QString& key);

    KeyedToolbar* Toolbar1 = nullptr;
    ucEditFlex* ucEditFlex1 = nullptr;
    // The picture (5 list view, 6 record view) the browse button shows.
    int BrowseImage() const { return m_browseImage; }

    void done(int r) override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    frmCursor();
    void SetBrowseImage(int index);
    int m_browseImage = 5;
    // The theme of the last opening, -1 for none.
    int m_colorIndex = -1;
};
