#include "controls/shared/ucDropdown.h"

#include "controls/shared/ControlError.h"
#include "controls/shared/ControlImages.h"
#include "platform/VirtualKeys.h"
#include "controls/shared/KeyedToolbar.h"
#include "platform/OleColor.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolButton>

namespace {
int Px(int twips) { return Twips::ToPixelsY(twips); }
int PxX(int twips) { return Twips::ToPixelsX(twips); }
} // namespace

ucDropdown::ucDropdown(QWidget* parent)
    : QWidget(parent), Text1(new QLineEdit(this)), List1(new QListWidget(this)), Toolbar1(new KeyedToolbar(this))
{
    Text1->setFrame(false);
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.25);
    Text1->setFont(f);
    Text1->setReadOnly(true);
    List1->hide();
    // An entry wider than the list shows in full in the hot-tracking tool tip; a scroll bar
    // would only cover the last entry.
    List1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    List1->setMouseTracking(true);
    List1->viewport()->setMouseTracking(true);
    Toolbar1->AddButton(QStringLiteral("drop"), ControlImages::ButtonImage(QStringLiteral("ilucDropdown"),
                                                                           QStringLiteral("MENU")));
    Toolbar1->adjustSize();
    connect(Toolbar1, &KeyedToolbar::ButtonClick, this, [this] {
        if (ListOpen())
            HideList();
        else
            ShowList();
    });
    Text1->installEventFilter(this);
    List1->installEventFilter(this);
    List1->viewport()->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (old && isAncestorOf(old) && !(now && isAncestorOf(now)) && ListOpen())
            HideList();
    });
    setAutoFillBackground(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed); // its height is its own
    ApplyCaretRule();
    resize(Twips::ToPixelsX(2000), 10);
    InitObjects();
}

ucDropdown::~ucDropdown()
{
    disconnect(qApp, nullptr, this, nullptr);
    Text1->removeEventFilter(this);
    List1->removeEventFilter(this);
    List1->viewport()->removeEventFilter(this);
}

void ucDropdown::ApplyCaretRule()
{
    // A read-only line edit draws no caret; an editable one does.
    Text1->setCursorMoveStyle(Qt::LogicalMoveStyle);
    Text1->update();
}

void ucDropdown::SetToolTipText(const QString& text) { Text1->setToolTip(text); }

bool ucDropdown::Locked() const { return !Toolbar1->Button(QStringLiteral("drop"))->isEnabled(); }

void ucDropdown::setLocked(bool locked)
{
    Toolbar1->Button(QStringLiteral("drop"))->setEnabled(!locked);
    ApplyCaretRule();
}

void ucDropdown::setBold(bool bold)
{
    QFont f = Text1->font();
    f.setBold(bold);
    Text1->setFont(f);
}

void ucDropdown::setEditable(bool editable)
{
    m_editable = editable;
    Text1->setReadOnly(!editable);
    ApplyCaretRule();
}

void ucDropdown::setSelStart(int start) { Text1->setCursorPosition(start); }

void ucDropdown::setSelLength(int length)
{
    const int start = Text1->hasSelectedText() ? Text1->selectionStart() : Text1->cursorPosition();
    Text1->setSelection(start, length);
}

void ucDropdown::setListBoxHeight(int twips)
{
    m_maxListHeight = qMax(twips, Twips::FromPixelsY(Text1->height()));
}

void ucDropdown::setForeColor(qint64 colour)
{
    for (QWidget* w : {static_cast<QWidget*>(Text1), static_cast<QWidget*>(List1)}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Text, OleColor::ToQColor(colour));
        w->setPalette(p);
    }
}

void ucDropdown::setBackColor(qint64 colour)
{
    for (QWidget* w : {static_cast<QWidget*>(Text1), static_cast<QWidget*>(List1), static_cast<QWidget*>(this)}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Base, OleColor::ToQColor(colour));
        p.setColor(QPalette::Window, OleColor::ToQColor(colour));
        w->setPalette(p);
    }
}

int ucDropdown::ListCount() const { return List1->count(); }
int ucDropdown::ListIndex() const { return List1->currentRow(); }

void ucDropdown::CheckIndex(int index, qint64 error, const char* description) const
{
    if (index < 0 || index >= List1->count() || index > 32767)
        throw ControlError(error, QLatin1String(description));
}

void ucDropdown::setListIndex(int index)
{
    if (index != -1)
        CheckIndex(index, 380, "Invalid property value");
    List1->setCurrentRow(index);
    const QString t = index >= 0 ? List1->item(index)->text() : QString();
    Text1->setText(t);
    Text1->setToolTip(t);
    m_remembered = QString::number(index);
}

QString ucDropdown::list(int index) const
{
    CheckIndex(index, 381, "Invalid property array index");
    return List1->item(index)->text();
}

QString ucDropdown::Text() const { return Text1->text(); }

void ucDropdown::setText(const QString& text)
{
    for (int i = 0; i < List1->count(); ++i) {
        if (List1->item(i)->text() == text) {
            List1->setCurrentRow(i);
            m_remembered = QString::number(i);
            Text1->setText(text);
            Text1->setToolTip(text);
            return;
        }
    }
    if (m_editable) {
        Text1->setText(text);
        return;
    }
    if (text.isEmpty()) {
        Text1->clear();
        return;
    }
    Dialogs::Get().MsgBox(text + QStringLiteral(" not found"), Mb::OKOnly, QString(), this);
}

void ucDropdown::Clear()
{
    List1->clear();
    Text1->clear();
}

void ucDropdown::SetListHeight(int twips)
{
    if (twips <= 0)
        return;
    m_maxListHeight = twips;
    List1->resize(List1->width(), Px(twips));
}

void ucDropdown::AddItem(const QString& text, int index)
{
    if (index < 0) {
        List1->addItem(text);
        return;
    }
    if (index > List1->count() || index > 32767)
        throw ControlError(5, QStringLiteral("Invalid procedure call or argument"));
    List1->insertItem(index, text);
}

void ucDropdown::RemoveItem(int index)
{
    CheckIndex(index, 5, "Invalid procedure call or argument");
    delete List1->takeItem(index);
}

bool ucDropdown::ListOpen() const { return !List1->isHidden(); }

int ucDropdown::LineHeight() const { return Twips::FromPixelsY(QFontMetrics(font()).height()); }

void ucDropdown::SetOwnHeight(int pixels)
{
    m_height = pixels;
    resize(width(), pixels);
    updateGeometry();
}

QSize ucDropdown::sizeHint() const { return QSize(Twips::ToPixelsX(2000), m_height); }

void ucDropdown::ShowList()
{
    emit BeforeShowList();
    emit GetListHeight();
    const int n = List1->count();
    const int wanted = n > 0 ? (n + 1) * LineHeight() : Twips::FromPixelsY(Text1->height());
    const int h = wanted < m_maxListHeight ? wanted : m_maxListHeight;
    List1->resize(List1->width(), Px(h));
    bool ok = false;
    const int idx = m_remembered.toInt(&ok);
    if (!m_remembered.isEmpty() && ok && idx >= -1 && idx < n)
        List1->setCurrentRow(idx);
    List1->show();
    SetOwnHeight(List1->y() + List1->height());
    const int w = Toolbar1->x() + Toolbar1->width() + PxX(20);
    if (w != width())
        resize(w, height());
    List1->raise();
    List1->setFocus();
}

void ucDropdown::HideList()
{
    List1->hide();
    SetOwnHeight(Text1->y() + Text1->height() + Px(10));
}

void ucDropdown::TakeEntry()
{
    bool cancel = false;
    emit BeforeSelect(cancel, List1->currentRow());
    if (cancel)
        return;
    const int i = List1->currentRow();
    m_remembered = QString::number(i);
    const QString t = i >= 0 && i < List1->count() ? List1->item(i)->text() : QString();
    Text1->setText(t);
    Text1->setToolTip(t);
    HideList();
    emit Click();
}

void ucDropdown::Sort()
{
    const int n = List1->count();
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            QListWidgetItem* a = List1->item(i);
            QListWidgetItem* b = List1->item(j);
            if (b->text() < a->text()) {
                const QString t = a->text();
                a->setText(b->text());
                b->setText(t);
            }
        }
}

void ucDropdown::InitObjects()
{
    if (m_maxListHeight == 0)
        m_maxListHeight = 1000;
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    const int tbw = Toolbar1->width();
    const int left = PxX(20), top = Px(20);
    Text1->setGeometry(left, top, width() - tbw - PxX(40), Toolbar1->height());
    SetOwnHeight(Text1->y() + Text1->height() + Px(10));
    Toolbar1->move(width() - tbw - PxX(20), Px(10));
    List1->setFont(Text1->font());
    List1->setGeometry(0, Text1->y() + Text1->height() + Px(20), width(), Px(m_maxListHeight));
    setFont(Text1->font());
}

void ucDropdown::resizeEvent(QResizeEvent*)
{
    if (width() == List1->width())
        return;
    const int tbw = Toolbar1->width();
    Text1->resize(width() - Text1->x() - tbw - PxX(40), Text1->height());
    Toolbar1->move(width() - tbw - PxX(20), Toolbar1->y());
    List1->resize(width(), List1->height());
}

void ucDropdown::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    InitObjects();
}

void ucDropdown::HotTrack(const QPoint& pos)
{
    const int line = QFontMetrics(font()).height();
    if (line <= 0)
        return;
    const int top = List1->indexAt(QPoint(0, 0)).row();
    const int row = qMax(0, top) + pos.y() / line;
    if (row < 0 || row >= List1->count())
        return;
    const bool scrolls = List1->count() * line > List1->height();
    const int limit = List1->width() - PxX(scrolls ? 300 : 30);
    const QString text = List1->item(row)->text();
    List1->setToolTip(QFontMetrics(List1->font()).horizontalAdvance(text) > limit ? text : QString());
    if (row != List1->currentRow())
        List1->setCurrentRow(row);
}

bool ucDropdown::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Text1) {
        if (event->type() == QEvent::FocusIn)
            ApplyCaretRule();
        else if (event->type() == QEvent::MouseButtonPress && ListOpen())
            HideList();
        else if (event->type() == QEvent::KeyPress) {
            auto* ke = static_cast<QKeyEvent*>(event);
            int code = VirtualKeys::FromQtKey(ke->key());
            bool consumed = false;
            // The usual combo-box keys open the list, so it can be used without a mouse.
            const bool alt = ke->modifiers() & Qt::AltModifier;
            if ((code == VirtualKeys::Down && alt) || ke->key() == Qt::Key_F4) {
                if (!Locked())
                    ShowList();
                return true;
            }
            if (code == VirtualKeys::Return) {
                int shift = VirtualKeys::FromModifiers(ke->modifiers());
                emit Click();
                emit KeyDown(code, shift);
                consumed = true;
            }
            const int selStart = Text1->hasSelectedText() ? Text1->selectionStart() : Text1->cursorPosition();
            switch (code) {
            case VirtualKeys::Left:
                if (selStart == 0)
                    emit MoveLeft();
                break;
            case VirtualKeys::Up:
                emit MoveUp();
                consumed = true;
                break;
            case VirtualKeys::Right:
                if (selStart == Text1->text().size())
                    emit MoveRight();
                break;
            case VirtualKeys::Tab:
                emit MoveRight();
                break;
            case VirtualKeys::Down:
                emit MoveDown();
                consumed = true;
                break;
            default:
                break;
            }
            return consumed;
        }
        return false;
    }
    if (watched == List1 && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            TakeEntry();
            return true;
        }
        if (k == Qt::Key_Escape) {
            HideList();
            return true;
        }
        return false;
    }
    if (watched == List1->viewport()) {
        if (event->type() == QEvent::MouseMove)
            HotTrack(static_cast<QMouseEvent*>(event)->position().toPoint());
        else if (event->type() == QEvent::MouseButtonRelease) {
            const QModelIndex i = List1->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (i.isValid()) {
                List1->setCurrentRow(i.row());
                TakeEntry();
                return true;
            }
        }
    }
    return false;
}
