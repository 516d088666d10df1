#pragma once

#include "controls/sqltext/StatementList.h"

#include <QWidget>

class QLineEdit;
class QTableWidget;
class QToolButton;

// The statement drop-down: a statement box and a comment box side by side with a drop
// button; the button opens the list of the worksheet's statements below them. The host
// fills the list on BeforeShowList. Rows count from 1; 0 means none. Lengths are in twips.
class ucMDropdown : public QWidget, public StatementList {
    Q_OBJECT
public:
    explicit ucMDropdown(QWidget* parent = nullptr);

    QLineEdit* Text1 = nullptr;       // the chosen statement
    QLineEdit* Text2 = nullptr;       // its comment
    QToolButton* Toolbar1 = nullptr;  // the drop button
    QTableWidget* vbGrid1 = nullptr;  // the list

    void SetToolTipText(const QString& text);
    bool Redraw() const;
    void SetRedraw(bool on) override;
    bool Locked() const;
    void SetLocked(bool on);
    void SetBold(bool on);
    QString ItemTag(qint32 index) const;
    void SetItemTag(qint32 index, const QString& tag) override;
    // The name of the icon list whose images the rows show (see IconRegistry).
    void SetSmallIcons(const QString& list) { m_iconList = list; }
    void SetEnsureVisible(qint32 index) override;
    qint32 SelectedItem() const;
    void SetSelectedItem(qint32 index) override;
    void SetEditable(bool on);
    void SetSelStart(int pos);
    void SetSelLength(int length);
    QString Tag() const { return m_tag; }
    void SetTag(const QString& tag) { m_tag = tag; }
    void SetListBoxHeight(int twips);
    int MaxListHeight() const { return m_maxHeight; }
    void SetForeColor(long colour);
    void SetBackColor(long colour);
    qint32 ListCount() const;
    qint32 ListIndex() const { return SelectedItem(); }
    void SetListIndex(qint32 index);
    QString list(qint32 index) const;
    QString Text() const;
    void SetText(const QString& value);
    QString Text_2() const;
    void SetText_2(const QString& value);
    void Clear() override;
    void SetListHeight(int h);
    qint32 AddItem(const QString& text, const QString& comment) override;
    void HideList();
    void ShowList();
    bool ListVisible() const;
    void HighlightRow(qint32 row) override;
    void SetItemIcon(qint32 index, const QString& key) override;
    void InitColumnWidth();
    void InitObjects(int columnWidth);

signals:
    void GetListHeight();
    void BeforeSelect(bool& pCancel, int pListIndex);
    void HotItemChange(qint32 lRow);
    void Click();
    void BeforeShowList();
    void MoveUp();
    void MoveDown();
    void MoveLeft();
    void MoveRight();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    int m_maxHeight = 0;
    bool m_editable = false;
    long m_backColor = 0xFFFFFF;
    bool m_columnsSized = false;
    bool m_hot = false;
    bool m_shownOnce = false;
    QString m_tag;
    QString m_iconList = QStringLiteral("ilCmd");

    void TakeEntry(qint32 index = -1);
    void ArrangeBoxes();
    void ShowRow(qint32 row);
    void OnHeaderClicked(int column);
    void OnFocusChanged(QWidget* old, QWidget* now);
    bool BoxKey(QLineEdit* box, int key);
};
