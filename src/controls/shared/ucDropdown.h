#pragma once

#include <QWidget>

class KeyedToolbar;
class QLineEdit;
class QListWidget;

// The program's own combo box: a one-line text box with a drop button, and a list that
// opens below the text inside the control. Heights passed in are twips. Events with
// reference arguments must be connected directly: the answers are read back.
class ucDropdown : public QWidget {
    Q_OBJECT
public:
    explicit ucDropdown(QWidget* parent = nullptr);
    ~ucDropdown() override;

    void SetToolTipText(const QString& text);
    bool Locked() const;
    void setLocked(bool locked);
    void setBold(bool bold);
    bool Editable() const { return m_editable; }
    void setEditable(bool editable);
    void setSelStart(int start);
    void setSelLength(int length);
    QString Tag() const { return m_tag; }
    void setTag(const QString& tag) { m_tag = tag; }
    void setListBoxHeight(int twips);
    int ListBoxHeight() const { return m_maxListHeight; }
    void setForeColor(qint64 colour);
    void setBackColor(qint64 colour);
    int ListCount() const;
    int ListIndex() const;
    // Throws ControlError for an index outside the list (-1 clears the choice).
    void setListIndex(int index);
    QString list(int index) const;
    QString Text() const;
    void setText(const QString& text);
    void Clear();
    void SetListHeight(int twips);
    void AddItem(const QString& text, int index = -1);
    void HideList();
    void ShowList();
    void RemoveItem(int index);
    void InitObjects();
    void Sort();

    bool ListOpen() const;
    // The index remembered as text ("" until an entry is chosen).
    QString RememberedIndex() const { return m_remembered; }
    QLineEdit* TextBox() const { return Text1; }
    QListWidget* ListBox() const { return List1; }
    KeyedToolbar* DropButton() const { return Toolbar1; }
    // Takes the list's selected entry as a release of the mouse over it does.
    void TakeEntry();
    QSize sizeHint() const override;

signals:
    void GetListHeight();
    void BeforeSelect(bool& pCancel, int pListIndex);
    void Click();
    void KeyDown(int& KeyCode, int& Shift);
    void BeforeShowList();
    void MoveUp();
    void MoveDown();
    void MoveLeft();
    void MoveRight();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ApplyCaretRule();
    int LineHeight() const; // twips
    void SetOwnHeight(int pixels);
    void HotTrack(const QPoint& pos);
    void CheckIndex(int index, qint64 error, const char* description) const;

    QLineEdit* Text1;
    QListWidget* List1;
    KeyedToolbar* Toolbar1;
    bool m_editable = false;
    int m_maxListHeight = 0; // twips
    QString m_tag;
    QString m_remembered;
    int m_height = 0;
};
