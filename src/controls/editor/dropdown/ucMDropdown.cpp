#include "controls/editor/dropdown/ucMDropdown.h"

#include "controls/editor/EditorOptions.h"
#include "platform/Dialogs.h"
#include "platform/IconRegistry.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableWidget>
#include <QToolButton>

namespace {
constexpr int kSql = 0, kComment = 1, kTag = 2;
QColor ToColor(long c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
} // namespace

ucMDropdown::ucMDropdown(QWidget* parent) : QWidget(parent)
{
    QFont own(QStringLiteral("MS Sans Serif"));
    own.setPointSizeF(8.25);
    own.setItalic(true);
    setFont(own);
    setAutoFillBackground(true);

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text2 = new QLineEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    QFont f1(QStringLiteral("Arial"));
    f1.setPointSizeF(8.25);
    f1.setBold(true);
    QFont f2 = f1;
    f2.setBold(false);
    f2.setItalic(true);
    Text1->setFont(f1);
    Text2->setFont(f2);
    for (QLineEdit* b : {Text1, Text2}) {
        b->setFrame(false);
        b->setReadOnly(true);
        b->installEventFilter(this);
    }

    Toolbar1 = new QToolButton(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setAutoRaise(true);
    const QIcon menu = IconRegistry::Instance().Icon(QStringLiteral("ilucDropdown"), QStringLiteral("MENU"));
    if (menu.isNull())
        Toolbar1->setArrowType(Qt::DownArrow);
    else
        Toolbar1->setIcon(menu);
    Toolbar1->resize(22, 20);
    connect(Toolbar1, &QToolButton::clicked, this, [this] {
        if (ListVisible())
            HideList();
        else
            ShowList();
    });

    vbGrid1 = new QTableWidget(0, 3, this);
    vbGrid1->setObjectName(QStringLiteral("vbGrid1"));
    vbGrid1->setHorizontalHeaderLabels({QStringLiteral("SQL Statement"), QStringLiteral("Comment"), QStringLiteral("Tag")});
    vbGrid1->setColumnHidden(kTag, true);
    vbGrid1->setFrameShape(QFrame::NoFrame);
    QFont gf(QStringLiteral("MS Sans Serif"));
    gf.setPointSizeF(8.25);
    vbGrid1->setFont(gf);
    vbGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    vbGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    vbGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vbGrid1->horizontalHeader()->setStretchLastSection(true);
    vbGrid1->verticalHeader()->hide();
    vbGrid1->verticalHeader()->setDefaultSectionSize(QFontMetrics(gf).height() + 4);
    vbGrid1->setWordWrap(false);
    vbGrid1->setTextElideMode(Qt::ElideRight);
    vbGrid1->setMouseTracking(true);
    vbGrid1->viewport()->setMouseTracking(true);
    vbGrid1->viewport()->installEventFilter(this);
    vbGrid1->installEventFilter(this);
    vbGrid1->hide();
    connect(vbGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &ucMDropdown::OnHeaderClicked);
    connect(qApp, &QApplication::focusChanged, this, &ucMDropdown::OnFocusChanged);
    resize(Twips::ToPixelsX(6000), Twips::ToPixelsY(330));
}

// ---- simple members ----

void ucMDropdown::SetToolTipText(const QString& text) { Text1->setToolTip(text); }
bool ucMDropdown::Redraw() const { return vbGrid1->updatesEnabled(); }
void ucMDropdown::SetRedraw(bool on) { vbGrid1->setUpdatesEnabled(on); }
bool ucMDropdown::Locked() const { return !Toolbar1->isEnabled(); }
void ucMDropdown::SetLocked(bool on) { Toolbar1->setEnabled(!on); }

void ucMDropdown::SetBold(bool on)
{
    QFont f = Text1->font();
    f.setBold(on);
    Text1->setFont(f);
}

QString ucMDropdown::ItemTag(qint32 index) const
{
    QTableWidgetItem* it = vbGrid1->item(index - 1, kTag);
    return it ? it->text() : QString();
}

void ucMDropdown::SetItemTag(qint32 index, const QString& tag)
{
    if (index < 1 || index > ListCount())
        return;
    vbGrid1->setItem(index - 1, kTag, new QTableWidgetItem(tag));
}

void ucMDropdown::SetEnsureVisible(qint32 index)
{
    if (QTableWidgetItem* it = vbGrid1->item(index - 1, kSql))
        vbGrid1->scrollToItem(it);
}

qint32 ucMDropdown::SelectedItem() const
{
    const int r = vbGrid1->currentRow();
    return r < 0 ? 0 : r + 1;
}

void ucMDropdown::SetSelectedItem(qint32 index)
{
    if (index < 1 || index > ListCount())
        vbGrid1->setCurrentCell(-1, -1);
    else
        vbGrid1->setCurrentCell(index - 1, kSql);
}

void ucMDropdown::SetEditable(bool on)
{
    m_editable = on;
    Text1->setReadOnly(!on);
    Text2->setReadOnly(!on);
}

void ucMDropdown::SetSelStart(int pos) { Text1->setCursorPosition(pos); }
void ucMDropdown::SetSelLength(int length) { Text1->setSelection(Text1->cursorPosition(), length); }

void ucMDropdown::SetListBoxHeight(int twips) { m_maxHeight = qMax(twips, Twips::FromPixelsY(Text1->height())); }

void ucMDropdown::SetForeColor(long colour)
{
    for (QWidget* w : {static_cast<QWidget*>(Text1), static_cast<QWidget*>(Text2), static_cast<QWidget*>(vbGrid1)}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Text, ToColor(colour));
        w->setPalette(p);
    }
}

void ucMDropdown::SetBackColor(long colour)
{
    m_backColor = colour;
    for (QWidget* w : {static_cast<QWidget*>(Text1), static_cast<QWidget*>(Text2), static_cast<QWidget*>(vbGrid1), static_cast<QWidget*>(this)}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Base, ToColor(colour));
        p.setColor(QPalette::Window, ToColor(colour));
        w->setPalette(p);
    }
}

qint32 ucMDropdown::ListCount() const { return vbGrid1->rowCount(); }

void ucMDropdown::ShowRow(qint32 row)
{
    const QString sql = list(row);
    const QTableWidgetItem* c = vbGrid1->item(row - 1, kComment);
    const QString comment = c ? c->text() : QString();
    Text1->setText(sql);
    Text1->setToolTip(sql);
    Text1->setCursorPosition(0);
    Text2->setText(comment);
    Text2->setToolTip(comment);
    Text2->setCursorPosition(0);
    Text1->setProperty("tag", QString::number(row));
}

void ucMDropdown::SetListIndex(qint32 index)
{
    SetSelectedItem(index);
    ShowRow(index);
}

QString ucMDropdown::list(qint32 index) const
{
    QTableWidgetItem* it = vbGrid1->item(index - 1, kSql);
    return it ? it->text() : QString();
}

QString ucMDropdown::Text() const { return Text1->text(); }
QString ucMDropdown::Text_2() const { return Text2->text(); }

void ucMDropdown::SetText(const QString& value)
{
    for (int r = 1; r <= ListCount(); ++r)
        if (list(r) == value) {
            SetSelectedItem(r);
            ShowRow(r);
            return;
        }
    if (m_editable)
        Text1->setText(value);
    else if (!value.isEmpty())
        Dialogs::Get().MsgBox(value + QStringLiteral(" not found"), Mb::OKOnly);
    else
        Text1->clear();
}

void ucMDropdown::SetText_2(const QString& value)
{
    for (int r = 1; r <= ListCount(); ++r) {
        QTableWidgetItem* c = vbGrid1->item(r - 1, kComment);
        if (c && c->text() == value) {
            SetSelectedItem(r);
            ShowRow(r);
            Text2->setProperty("tag", QString::number(r));
            return;
        }
    }
    if (m_editable)
        Text2->setText(value);
    else if (!value.isEmpty())
        Dialogs::Get().MsgBox(value + QStringLiteral(" not found"), Mb::OKOnly);
    else
        Text2->clear();
}

void ucMDropdown::Clear()
{
    vbGrid1->setRowCount(0);
    vbGrid1->setCurrentCell(-1, -1);
    Text1->clear();
    Text2->clear();
}

void ucMDropdown::SetListHeight(int h)
{
    if (h <= 0)
        return;
    m_maxHeight = h;
    vbGrid1->resize(vbGrid1->width(), Twips::ToPixelsY(h));
}

qint32 ucMDropdown::AddItem(const QString& text, const QString& comment)
{
    const int r = vbGrid1->rowCount();
    vbGrid1->insertRow(r);
    vbGrid1->setItem(r, kSql, new QTableWidgetItem(text));
    auto* c = new QTableWidgetItem(comment);
    c->setFont(font());
    vbGrid1->setItem(r, kComment, c);
    vbGrid1->setItem(r, kTag, new QTableWidgetItem(QString()));
    return r + 1;
}

void ucMDropdown::HighlightRow(qint32 row)
{
    const long c = EditorOptions::RowHighlightColor();
    for (int col = 0; col < vbGrid1->columnCount(); ++col)
        if (QTableWidgetItem* it = vbGrid1->item(row - 1, col))
            it->setBackground(ToColor(c));
}

void ucMDropdown::SetItemIcon(qint32 index, const QString& key)
{
    QTableWidgetItem* it = vbGrid1->item(index - 1, kSql);
    if (!it)
        return;
    const int pos = IconRegistry::Instance().Position(m_iconList, key);
    if (pos < 1)
        return; // a key the list does not hold leaves the cell as it was
    it->setIcon(IconRegistry::Instance().Icon(m_iconList, pos));
    it->setData(Qt::UserRole, pos - 1);
}

// ---- list ----

bool ucMDropdown::ListVisible() const { return !vbGrid1->isHidden(); }

void ucMDropdown::ShowList()
{
    emit BeforeShowList();
    emit GetListHeight();
    const int rows = ListCount();
    double h;
    if (rows > 0)
        h = Twips::FromPixelsY(QFontMetrics(font()).height()) * double(rows + 5);
    else
        h = Twips::FromPixelsY(Text1->height()) * 5.0;
    const int want = int(std::lround(h));
    const int listH = want < m_maxHeight ? want : m_maxHeight;
    vbGrid1->resize(vbGrid1->width(), Twips::ToPixelsY(listH));
    vbGrid1->show();
    resize(width(), vbGrid1->y() + vbGrid1->height() + Twips::ToPixelsY(20));
    vbGrid1->setFocus();
    vbGrid1->raise();
    raise();
}

void ucMDropdown::HideList()
{
    if (m_hot)
        return;
    vbGrid1->hide();
    resize(width(), Text1->y() + Text1->height() + Twips::ToPixelsY(10));
    ArrangeBoxes();
}

void ucMDropdown::TakeEntry(qint32 index)
{
    if (ListCount() == 0)
        return;
    if (index < 0)
        index = SelectedItem();
    bool cancel = false;
    emit BeforeSelect(cancel, int(index));
    if (cancel)
        return;
    ShowRow(index);
    HideList();
    emit Click();
}

void ucMDropdown::InitColumnWidth()
{
    if (m_columnsSized)
        return;
    m_columnsSized = true;
    vbGrid1->setColumnWidth(kSql, int(std::lround(width() * 2.0 / 3.0)));
    ArrangeBoxes();
}

void ucMDropdown::InitObjects(int columnWidth)
{
    if (m_maxHeight == 0)
        m_maxHeight = 1000;
    SetBackColor(0xFFFFFF);
    vbGrid1->move(0, Text1->y() + Text1->height() + Twips::ToPixelsY(40));
    vbGrid1->resize(width(), vbGrid1->height());
    vbGrid1->setColumnWidth(kSql, columnWidth < 1 ? int(std::lround(vbGrid1->width() * 2.0 / 3.0)) : columnWidth);
    ArrangeBoxes();
    resize(width(), Text1->y() + Text1->height() + Twips::ToPixelsY(10));
    Toolbar1->move(width() - Toolbar1->width() - Twips::ToPixelsX(20), Twips::ToPixelsY(10));
    QFont f = font();
    f.setFamily(Text1->font().family());
    f.setPointSizeF(Text1->font().pointSizeF());
    setFont(f);
    QFont c = Text2->font();
    c.setFamily(Text1->font().family());
    c.setPointSizeF(Text1->font().pointSizeF());
    Text2->setFont(c);
}

void ucMDropdown::ArrangeBoxes()
{
    Text1->setGeometry(Twips::ToPixelsX(20), Twips::ToPixelsY(20), Text1->width(), Toolbar1->height());
    const int a = width() - Toolbar1->width() - Text1->x();
    const int col = vbGrid1->columnWidth(kSql);
    Text1->resize(col < a ? col : a, Toolbar1->height());
    Text2->setGeometry(Text1->x() + Text1->width() + Twips::ToPixelsX(20), Text1->y(),
                       qMax(0, a - Text1->width() - Twips::ToPixelsX(40)), Text1->height());
}

void ucMDropdown::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Text1->resize(qMax(0, width() - Text1->x() - Toolbar1->width() - Twips::ToPixelsX(40)), Text1->height());
    Toolbar1->move(width() - Toolbar1->width() - Twips::ToPixelsX(20), Toolbar1->y());
    vbGrid1->setGeometry(0, vbGrid1->y(), width(), vbGrid1->height());
    if (m_shownOnce)
        ArrangeBoxes();
}

void ucMDropdown::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!m_shownOnce) {
        m_shownOnce = true;
        InitObjects(0);
    }
}

void ucMDropdown::OnHeaderClicked(int column)
{
    WaitCursor wait;
    QTableWidgetItem* h = vbGrid1->horizontalHeaderItem(column);
    if (!h)
        return;
    const bool desc = h->data(Qt::UserRole).toString() == QLatin1String("DESC");
    h->setData(Qt::UserRole, desc ? QString() : QStringLiteral("DESC"));
    vbGrid1->sortItems(column, desc ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void ucMDropdown::OnFocusChanged(QWidget*, QWidget* now)
{
    if (!ListVisible() || m_hot)
        return;
    if (!now || (now != this && !isAncestorOf(now)))
        HideList();
}

bool ucMDropdown::BoxKey(QLineEdit* box, int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: emit Click(); return true;
    case Qt::Key_Tab: emit MoveRight(); return true;
    case Qt::Key_Left:
        if (box->cursorPosition() == 0)
            emit MoveLeft();
        return false;
    case Qt::Key_Up: emit MoveUp(); return true;
    case Qt::Key_Right:
        if (box->cursorPosition() == box->text().size())
            emit MoveRight();
        return false;
    case Qt::Key_Down: emit MoveDown(); return true;
    default: return false;
    }
}

bool ucMDropdown::eventFilter(QObject* o, QEvent* e)
{
    if ((o == Text1 || o == Text2) && e->type() == QEvent::KeyPress)
        return BoxKey(static_cast<QLineEdit*>(o), static_cast<QKeyEvent*>(e)->key());
    if (o == vbGrid1->viewport()) {
        if (e->type() == QEvent::MouseMove) {
            const int row = vbGrid1->rowAt(int(static_cast<QMouseEvent*>(e)->position().y())) + 1;
            if (row < 1 || row == SelectedItem())
                return false;
            SetSelectedItem(row);
            emit HotItemChange(row);
            m_hot = true;
            TakeEntry();
            m_hot = false;
            return false;
        }
        if (e->type() == QEvent::MouseButtonRelease) {
            TakeEntry();
            return true;
        }
    }
    if (o == vbGrid1 && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Escape) {
            HideList();
            return true;
        }
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            TakeEntry();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}
