#pragma once

#include <QAccessibleWidget>

class CodeMax;

// What screen readers see of an edit control. QScintilla's own interface turns every byte
// position into a character offset by counting from the start of the text, on every caret
// move and every paint; this one uses the edit control's line index, so a caret at the end
// of a large script costs no more than one near the top.
class CodeMaxAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit CodeMaxAccessible(CodeMax* editor);

    // Installed once per process, before the first edit control is shown.
    static void Install();

    void* interface_cast(QAccessible::InterfaceType t) override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    CodeMax* Editor() const;
};
