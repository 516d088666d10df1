#include "controls/editor/CodeMaxAccessible.h"

#include "controls/editor/CodeMax.h"

namespace {
QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    if (className == QLatin1String("CodeMax") && object && object->isWidgetType())
        return new CodeMaxAccessible(static_cast<CodeMax*>(object));
    return nullptr;
}
} // namespace

CodeMaxAccessible::CodeMaxAccessible(CodeMax* editor) : QAccessibleWidget(editor, QAccessible::EditableText) {}

void CodeMaxAccessible::Install()
{
    // Qt asks the factories for the most derived class first, so this one wins over
    // QScintilla's for every edit control.
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    Q_UNUSED(installed);
}

CodeMax* CodeMaxAccessible::Editor() const { return static_cast<CodeMax*>(widget()); }

void* CodeMaxAccessible::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

void CodeMaxAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    const CodeMax* e = Editor();
    if (selectionIndex != 0 || e->SelLength() == 0)
        return;
    *startOffset = qMin(e->Anchor(), e->SelectionEnd());
    *endOffset = qMax(e->Anchor(), e->SelectionEnd());
}

int CodeMaxAccessible::selectionCount() const { return Editor()->SelLength() > 0 ? 1 : 0; }

void CodeMaxAccessible::addSelection(int startOffset, int endOffset) { setSelection(0, startOffset, endOffset); }

void CodeMaxAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0) {
        const int caret = Editor()->SelectionEnd();
        Editor()->SetSelection(caret, caret);
    }
}

void CodeMaxAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        Editor()->SetSelection(startOffset, endOffset);
}

int CodeMaxAccessible::cursorPosition() const { return Editor()->SelectionEnd(); }

void CodeMaxAccessible::setCursorPosition(int position) { Editor()->SetSelection(position, position); }

QString CodeMaxAccessible::text(int startOffset, int endOffset) const
{
    const CodeMax* e = Editor();
    const int len = e->TextLength();
    startOffset = qBound(0, startOffset, len);
    endOffset = qBound(startOffset, endOffset, len);
    return e->TextRange(startOffset, endOffset);
}

int CodeMaxAccessible::characterCount() const { return Editor()->TextLength(); }

QRect CodeMaxAccessible::characterRect(int offset) const
{
    CodeMax* e = Editor();
    const int b = e->ToByte(offset);
    const int x = int(e->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, long(b)));
    const int y = int(e->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, long(b)));
    const int next = int(e->SendScintilla(QsciScintillaBase::SCI_POSITIONAFTER, (unsigned long)b));
    const int x2 = next > b ? int(e->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, long(next))) : x + 1;
    const int h = int(e->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, (unsigned long)e->LineFromPosition(offset)));
    QRect r(x, y, qMax(1, x2 - x), h);
    r.moveTo(e->viewport()->mapToGlobal(r.topLeft()));
    return r;
}

int CodeMaxAccessible::offsetAtPoint(const QPoint& point) const
{
    const QPoint p = Editor()->viewport()->mapFromGlobal(point);
    return Editor()->PositionFromPoint(p.x(), p.y());
}

void CodeMaxAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    CodeMax* e = Editor();
    e->SendScintilla(QsciScintillaBase::SCI_SCROLLRANGE, (unsigned long)e->ToByte(endIndex), long(e->ToByte(startIndex)));
}

QString CodeMaxAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = offset;
    return QString();
}
