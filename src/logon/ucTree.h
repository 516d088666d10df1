#pragma once

#include <QWidget>

#include <memory>

class ITreeGrid;
class QMimeData;
class QPainter;
class ucMyGrid3;

// A tree of folders and leaves in one tree grid, kept in a tree file: the saved-connection
// list of the logon window. Each change made through the control reaches the file at
// once: the whole file in the tree view, the one node in the flat list.
class ucTree : public QWidget {
    Q_OBJECT
public:
    explicit ucTree(QWidget* parent = nullptr);
    ~ucTree() override;

    ucMyGrid3* ucMyGridScript;

    // Zero-based positions in the grid's cell image list.
    int imgOpen = 0;
    int imgClose = 0;
    qint32 imgLeaf = 0;

    bool GridMode() const { return m_gridMode; }
    void SetGridMode(bool on) { m_gridMode = on; }
    QString NewNodeString() const { return m_newNodeString; }
    void SetNewNodeString(const QString& text) { m_newNodeString = text; }

    // --- nodes -------------------------------------------------------------------------
    void InsertLeafNodeAtEnd(const QString& name, const QString& data);
    void GotoNode(int row);
    void NewLeafNode(bool atEnd = false);
    void DeleteNode();
    void DrawFromImageList(int imageIndex, int x, int y, bool selected = false, bool cut = false, bool disabled = false,
                           qint64 cutDitherColour = 0x80000005);
    void StartEdit();
    qint32 ScriptID(int row) const;
    void SelectScript(qint32 nodeId);
    int FindLeafNode(const QString& text) const;
    void InitGrid(bool gridMode);
    void SetRowBackColor(int row, qint64 colour);
    void SetRowForeColor(int row, qint64 colour);
    void SortByColumnNow(int col, int order);
    void ExpandAll();
    void CollapseAll();
    bool RowDragReOrderRows() const;
    void SetRowDragReOrderRows(bool on);
    bool NewFolder();
    bool NewFolderAtEnd();
    void SaveTree() { SaveScript(); }
    void SaveScript();
    void SetRedraw(bool on);

    // --- pass-through grid members -----------------------------------------------------
    QString TextMatrix(int row, int col) const;
    void SetTextMatrix(int row, int col, const QString& text);
    int Row() const;
    void SetRow(int row);
    int rows() const;
    void setCols(int cols);
    int cols() const;
    int ColWidth(int col) const;
    void SetColWidth(int col, int width);
    bool header() const;
    void SetHeader(bool on);
    bool QuenlowTreeMode() const;
    void SetQuenlowTreeMode(bool on);
    bool ColumnVisible(int col) const;
    void SetColumnVisible(int col, bool on);
    int col() const;
    QString Text() const;
    void SetText(const QString& text);
    bool RowSelected(int row) const;
    bool RowIsLeafNode(int row) const;
    bool ShowNodeButton() const;
    void SetShowNodeButton(bool on);
    qint64 BackColor() const;
    void SetBackColor(qint64 colour);
    qint64 ForeColor() const;
    void SetForeColor(qint64 colour);
    int MouseRow() const;
    bool ShowHotItemToolTip() const;
    void SetShowHotItemToolTip(bool on);
    int OLEDropMode() const;
    void SetOLEDropMode(int mode);
    QList<QWidget*> GetControls() const;

    // --- members shared with a script library kept in the same kind of tree -----------
    // The library's tree; the control's own file then only gives the time it remembers.
    void LoadScript();
    // Deletes the script file of that number; a missing one is no failure.
    void RemoveFile(qint32 fileNumber);
    // The script file of a leaf row; empty for a folder or a row outside the grid.
    QString GetSQLFilename(int row) const;
    // Lists the row (-1: the current one) at the top of RecentFile.
    void SaveToRecentFile(int row = -1);
    QString RecentFile;

    // --- the tree file -----------------------------------------------------------------
    // Replaces the rows by the file's; an empty name keeps the last one. A file that does
    // not load whole is reported, and whole-file writes are refused until a load succeeds.
    void LoadTreeFromFile(const QString& file = QString(), int sortColumn = 0, int sortOrder = 0);
    // "INSERT", "UPDATE" or "DELETE" for one leaf, on the file's present content; false
    // (after saying why) when the file could not take the change.
    bool UpdateTreeFile(int row, const QString& operation);
    // Columns 2 and on of a leaf row from its node in the file, which another writer may
    // have changed since the load; false when the file has no such leaf.
    bool ReadLeafFromFile(int row);
    void LoadTreeFromFileOld(const QString& file = QString(), int sortColumn = 0, int sortOrder = 0);
    // The same single-leaf change and whole-file write for the older text form.
    void UpdateTreeFileOld(int row, const QString& operation);
    void WriteTreeFileOld(const QString& time);
    QString GetTreeFilePath() const;
    QString TreeFileTime() const { return m_treeFileTime; }
    bool WritesRefused() const { return m_writesRefused; }

    // --- removal and sorting -----------------------------------------------------------
    void RemoveSelectedNodes();
    void RemoveNode(int row, bool saveAfterDelete);
    void SortTree();
    void SortSubTree();

signals:
    void Click();
    void DbClick();
    void CellChange(int Row, int col);
    void RowChange();
    void OLECompleteDrag(int Effect);
    void OLEStartDrag(QMimeData* Data, int AllowedEffects);
    void CellButtonClick(int pRow, int pCol);
    void AfterScriptSave();
    void MouseUp(int Button, int Shift, double X, double Y);
    void AfterDrawMyImage(int pRow, int pCol, QPainter* hDc, int xPixels, int yPixels, int lSizeX, int lSizeY,
                          bool pSelected, bool pCut, bool pDisabled, qint64 oCutDitherColour, bool& pDrawNoText,
                          int& pIndent, int& pRightIndent, bool ButtonOn);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    bool AddLeafNode(const QString& text, int position, bool atEnd, int* existingRow);
    int AddNodeAt(const QString& text, int position, bool isLeaf, qint32 nodeId);
    int AddNodeAtEnd(const QString& text, bool isLeaf, qint32 nodeId);
    void FillNewRow(int row, const QString& text, bool isLeaf, qint32 nodeId, int level);
    qint32 NextLeafId() const;
    void WriteTreeFile(const QString& time);
    // The file a whole-file write may replace now; empty (after saying why, where the
    // user must act) when it may not.
    QString WholeFilePath(const QString& time) const;
    QString GetTreeFileTime() const;
    bool IsTreeFileUnchanged(const QString& time) const;
    void FinishLoad(int sortColumn, int sortOrder);
    void OnDrawMyImage(int pRow, int pCol, QPainter* hDc, int xPixels, int yPixels, int lSizeX, int lSizeY,
                       bool pSelected, bool pCut, bool pDisabled, qint64 oCutDitherColour, bool& pDrawNoText,
                       int& pIndent, int& pRightIndent, bool ButtonOn);
    void OnCellChange(int row, int col);
    void OnRequestEdit(int row, int col, bool& cancel);
    void OnSetMyFont(int row, int col, int& fontIndex, qint64& fontColor, bool& overwrite);

    std::unique_ptr<ITreeGrid> m_rows;
    bool m_gridMode = false;
    QString m_newNodeString;
    bool m_sorting = false;
    QString m_treeName;
    QString m_treeFileTime;
    bool m_writesRefused = false;
    QString m_editOldText;
    bool m_inSetMyFont = false;
};
