#pragma once

#include <QWidget>

#include <memory>

class PopupMenu;
class QAction;
class QToolBar;
class QTreeWidget;

// What the recent and the search list share: a toolbar, a list of objects with type
// pictures, a context menu, one-off sorting by a column, and the request to open the
// selected rows, which the host answers by reading ListItems and GetNameType.
class ObjectListControl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qint64 BackColor READ BackColor WRITE SetBackColor)

public:
    ~ObjectListControl() override;

    QTreeWidget* ListItems() const { return ListView1; }
    // Row index from 1: owner and name out of the row's "owner.name" text, type from its
    // first column; false and all three empty when the row or the "." is missing.
    bool GetNameType(int index, QString& owner, QString& name, QString& type) const;

    qint64 BackColor() const;
    virtual void SetBackColor(qint64 colour);

    // A header click: sorts the rows once, descending unless the last sort was.
    void SortByColumn(int column);
    // The context menu at a point of the list; the chosen item runs.
    void ShowContextMenu(const QPoint& listPoint);
    // A toolbar button by key; "open" asks to open, any other the control's own.
    void ClickTool(const QString& key);
    QAction* ToolButton(const QString& key) const;

    QToolBar* Toolbar1 = nullptr;
    QTreeWidget* ListView1 = nullptr;

signals:
    void OpenObject();

protected:
    // openKey: the key of the menu's open item.
    ObjectListControl(const QString& openKey, QWidget* parent);
    void AddTool(const QString& key, const QString& tip, const QString& image);
    virtual void Refresh() = 0;
    virtual void OwnTool(const QString& key) = 0;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_openKey;
    int m_lastButton = 0;
    bool m_sortedDescending = false;
    std::unique_ptr<PopupMenu> m_menu;
};
