#include "controls/shared/ucText.h"

#include "platform/VirtualKeys.h"
#include "platform/OleColor.h"

#include <QKeyEvent>
#include <QLineEdit>

ucText::ucText(QWidget* parent) : QWidget(parent), CodeMax1(new QLineEdit(this))
{
    CodeMax1->setFrame(false);
    CodeMax1->setContextMenuPolicy(Qt::NoContextMenu);
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::TypeWriter);
    CodeMax1->setFont(f);
    CodeMax1->installEventFilter(this);
    setFocusProxy(CodeMax1);
    SetBackColor(16764603);
}

ucText::~ucText() { CodeMax1->removeEventFilter(this); }

void ucText::SetBackColor(qint64 colour)
{
    QPalette p = CodeMax1->palette();
    p.setColor(QPalette::Base, OleColor::ToQColor(colour));
    CodeMax1->setPalette(p);
}

bool ucText::Locked() const { return !CodeMax1->isEnabled(); }

void ucText::setFontBold(bool bold)
{
    QFont f = CodeMax1->font();
    f.setBold(bold);
    CodeMax1->setFont(f);
}

int ucText::FontSize() const { return int(CodeMax1->font().pointSizeF()); }

void ucText::setFontSize(int points)
{
    if (points <= 0)
        return;
    QFont f = CodeMax1->font();
    f.setPointSize(points);
    CodeMax1->setFont(f);
}

QString ucText::FontName() const { return CodeMax1->font().family(); }

void ucText::setFontName(const QString& name)
{
    QFont f = CodeMax1->font();
    f.setFamily(name);
    CodeMax1->setFont(f);
}

int ucText::FontWeight() const { return CodeMax1->font().weight(); }

void ucText::setFontWeight(int weight)
{
    QFont f = CodeMax1->font();
    f.setWeight(QFont::Weight(qBound(1, weight, 1000)));
    CodeMax1->setFont(f);
}

QString ucText::Text() const { return CodeMax1->text(); }
void ucText::setText(const QString& text) { CodeMax1->setText(text); }

int ucText::SelStart() const
{
    return CodeMax1->hasSelectedText() ? CodeMax1->selectionStart() : CodeMax1->cursorPosition();
}

void ucText::setSelStart(int column) { CodeMax1->setCursorPosition(qMax(0, column)); }

int ucText::SelLength() const { return CodeMax1->selectionLength(); }

void ucText::setSelLength(int length)
{
    const int start = SelStart();
    CodeMax1->setSelection(start, qMax(0, length));
}

QString ucText::SelText() const { return CodeMax1->selectedText(); }
void ucText::setSelText(const QString& text) { CodeMax1->insert(text); }
void ucText::setToolTipText(const QString& text) { CodeMax1->setToolTip(text); }

void ucText::setForeColor(qint64 colour)
{
    QPalette p = CodeMax1->palette();
    p.setColor(QPalette::Text, OleColor::ToQColor(colour));
    CodeMax1->setPalette(p);
}

QWidget* ucText::hwnd() const { return CodeMax1; }

void ucText::resizeEvent(QResizeEvent*) { CodeMax1->setGeometry(0, 0, width(), height()); }

void ucText::keyPressEvent(QKeyEvent* event)
{
    // Escape that reaches the control itself rather than its edit window.
    if (event->key() == Qt::Key_Escape) {
        int code = VirtualKeys::Escape, shift = VirtualKeys::FromModifiers(event->modifiers());
        emit KeyDown(code, shift);
        return;
    }
    QWidget::keyPressEvent(event);
}

bool ucText::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != CodeMax1)
        return false;
    if (event->type() == QEvent::FocusOut) {
        emit LostFocus();
        return false;
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // Keep Enter, Tab and Escape from window shortcuts while editing.
        auto* ke = static_cast<QKeyEvent*>(event);
        const int k = ke->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Tab || k == Qt::Key_Backtab ||
            k == Qt::Key_Escape)
            event->accept();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* ke = static_cast<QKeyEvent*>(event);
    int code = VirtualKeys::FromQtKey(ke->key());
    if (code == VirtualKeys::Return || code == VirtualKeys::Tab) {
        int shift = 0;
        emit KeyDown(code, shift);
        return true; // no line break and no tab go into the text
    }
    int shift = VirtualKeys::FromModifiers(ke->modifiers());
    if (code != 0) {
        emit KeyDown(code, shift);
        if (code == 0)
            return true;
    }
    const QString text = ke->text();
    if (text.isEmpty())
        return false;
    QString kept;
    for (QChar ch : text) {
        int ascii = ch.unicode();
        emit KeyPress(ascii);
        if (ascii != 0)
            kept.append(QChar(ascii));
    }
    if (kept == text)
        return false;
    if (kept.isEmpty())
        return true;
    // A handler changed some characters: type what it left.
    QKeyEvent changed(QEvent::KeyPress, 0, ke->modifiers(), kept);
    static_cast<QObject*>(CodeMax1)->event(&changed);
    return true;
}
