#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>

class BuilderDragList;
class PopupMenu;
class QFrame;
class QLabel;
class QLineEdit;
class QTreeWidgetItem;

// A table box on the workspace: a caption bar with the alias and a close image, the list
// of the object's columns (dragged to other boxes and to the clause grids, with its own
// scroll bars) and grips on the right and bottom edges to size it. Places and sizes are
// twips; the box knows nothing of links or SQL and tells the builder what happens to it.
class ucTable : public QWidget {
    Q_OBJECT
public:
    explicit ucTable(int index, QWidget* parent = nullptr);
    ~ucTable() override;

    int Index() const { return m_index; }

    QString TableName;
    QString TableOwner;
    int ColorIndex = -1;
    bool isDrag = false;
    int TableType = 1;

    void SetTableProp(const QString& owner, const QString& name, const QString& alias);
    void SetAlias(const QString& alias);
    QString GetAlias() const;
    QString HeaderToolTip() const;
    BuilderDragList* GetListView() const { return ListView1; }
    // The list's entries, each with the column as text and tool tip.
    void SetColumns(const QStringList& columns);
    // The header's arrow: 0 ascending, 1 descending, -1 none.
    void ShowSortOrder(int order);
    void SizeObject();
    void ResizeTable(int width, int height);
    void OLEDropEnable(int mode);
    QList<QWidget*> GetControls() const;

    // Place and size on the canvas, twips.
    int Left() const { return m_left; }
    int Top() const { return m_top; }
    int Width() const { return m_gripVLeft + m_gripVWidth; }
    int Height() const { return m_gripHTop + m_gripHHeight; }
    void Move(int left, int top);

    // The list's place inside the frame and a row's place in the list's visible area, twips.
    int ListTop() const { return m_listTop; }
    int ListHeight() const { return m_listHeight; }
    int RowTop(int item) const;
    int RowHeight(int item) const;
    // Top + height of the last row + 150, 0 for none.
    int ContentHeight() const;
    int ColumnWidth() const; // twips

    // The grips, as their mouse handlers drive them (offset inside the grip, twips).
    void GripDown(bool right);
    void GripMove(bool right, int offset);
    void GripUp(bool right);
    // Drag feedback over the list (viewport pixels); Dropped hides the label.
    void DragOver(const QPoint& p);
    QLineEdit* FloatingLabel() const { return txtSelected; }
    // The context menu at a point of the caption label (twips); what it chose, by key.
    void OpenMenu(int x, int y);

signals:
    void MouseDown(int index, int button, int shift, int x, int y);
    void MouseMove(int index, int button, int shift, int x, int y);
    void MouseUp(int index, int button, int shift, int x, int y);
    void OLEDragDrop(int index, const QPoint& p);
    void OLEStartDrag(int index);
    void OLECompleteDrag(int index);
    void DeleteNode(int index);
    void SortColumn(int index);
    void AddAll(int index);
    void DelAll(int index);
    void OnHScroll(int index);
    void OnVScroll(int index);
    void ControlResize(int index);
    // The user's new alias from "Rename Alias"; the builder decides whether it stands.
    void RenameAlias(int index, const QString& alias);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Layout();
    void Place(QWidget* w, int left, int top, int width, int height);

    int m_index;
    int m_left = 0, m_top = 0;
    int m_gripVLeft = 1920, m_gripVWidth = 50;
    int m_gripHTop = 2040, m_gripHHeight = 75;
    int m_listTop = 0, m_listHeight = 0;
    bool m_armV = false, m_armH = false;
    QString m_toolTip;

    QFrame* Frame1;
    QWidget* Picture1;
    QLabel* lbHeader;
    QLabel* imgClose;
    BuilderDragList* ListView1;
    QLineEdit* txtSelected;
    QWidget* PictureV;
    QWidget* PictureH;
    std::unique_ptr<PopupMenu> m_menu;
};
