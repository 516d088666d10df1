#include "controls/shared/ucEditGrid.h"

#include "common/Clipboard.h"
#include "common/ColorThemes.h"
#include "controls/shared/ControlError.h"
#include "controls/shared/ControlImages.h"
#include "controls/shared/EditGridModel.h"
#include "controls/shared/EditGridRules.h"
#include "platform/MousePointers.h"
#include "platform/VirtualKeys.h"
#include "controls/shared/KeyedToolbar.h"
#include "platform/OleColor.h"
#include "controls/shared/cSuperClass.h"
#include "controls/shared/ucText.h"
#include "controls/editor/frmValue.h"
#include "controls/editor/rtCM.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QStylePainter>
#include <QTableView>
#include <QToolButton>

namespace {
ucEditGrid::ValueViewerFn& Viewer()
{
    static ucEditGrid::ValueViewerFn fn;
    return fn;
}

// The program's value viewer: read-only, or with Update and Cancel.
bool OpenValueViewer(QWidget*, QString& text, bool editable)
{
    frmValue* f = frmValue::Get();
    f->Text1->SetText(text);
    f->ShowButtons(editable);
    f->isUpdate = false;
    f->exec();
    const bool updated = f->isUpdate;
    if (updated)
        text = f->Text1->Text();
    f->ShowButtons(false); // hidden again for the next user
    return updated;
}

template <class F>
void Try(F f)
{
    try {
        f();
    } catch (const ControlError&) {
    }
}

} // namespace

void ucEditGrid::SetValueViewer(ValueViewerFn viewer) { Viewer() = std::move(viewer); }

ucEditGrid::ucEditGrid(QWidget* parent)
    : QWidget(parent), m_model(new EditGridModel(this)), gridTest(new QTableView(this)), txtEdit(new ucText(this)),
      txtSel(new QLineEdit(this)), tbList(new KeyedToolbar(this)), tbDelete(new KeyedToolbar(this)),
      tbmore(new KeyedToolbar(this))
{
    for (qint64& c : m_colors)
        c = -1;
    m_model->SetPictures(QIcon(ControlImages::CheckBox(false)), QIcon(ControlImages::CheckBox(true)));
    gridTest->setModel(m_model);
    gridTest->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridTest->setSelectionMode(QAbstractItemView::ContiguousSelection);
    gridTest->setTabKeyNavigation(false);
    gridTest->setWordWrap(false);
    gridTest->horizontalHeader()->setHighlightSections(false);
    gridTest->verticalHeader()->setHighlightSections(false);
    gridTest->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The header row is a row of cells here, not a column selector.
    disconnect(gridTest->horizontalHeader(), SIGNAL(sectionPressed(int)), gridTest, SLOT(selectColumn(int)));
    disconnect(gridTest->horizontalHeader(), SIGNAL(sectionEntered(int)), gridTest, SLOT(_q_selectColumn(int)));
    gridTest->setMouseTracking(true);
    gridTest->viewport()->setMouseTracking(true);

    txtSel->setReadOnly(true);
    txtSel->setFrame(false);
    txtSel->setFocusPolicy(Qt::NoFocus);
    txtSel->setAttribute(Qt::WA_TransparentForMouseEvents);
    {
        QPalette p = txtSel->palette();
        p.setColor(QPalette::Base, QColor(187, 206, 255));
        p.setColor(QPalette::Text, QColor(0, 0, 192));
        txtSel->setPalette(p);
    }
    for (int i = 0; i < 2; ++i) {
        List1[i] = new QListWidget(this);
        List1[i]->hide();
        List1[i]->installEventFilter(this);
        connect(List1[i], &QListWidget::itemDoubleClicked, this, [this, i] { OnListTake(i); });
    }

    tbList->AddButton(QStringLiteral("list"), ControlImages::ButtonImage(QStringLiteral("ilucBrowse"), QStringLiteral("MENU")));
    tbDelete->AddButton(QStringLiteral("fun"), ControlImages::ButtonImage(QStringLiteral("ilucBrowse"), QStringLiteral("STAR")),
                        QStringLiteral("Insert or delete row ..."), true);
    tbDelete->AddMenuItem(QStringLiteral("fun"), QStringLiteral("Insert a new row"), QStringLiteral("add"));
    tbDelete->AddMenuItem(QStringLiteral("fun"), QStringLiteral("Delete current row"), QStringLiteral("delete"));
    const QIcon more = ControlImages::ButtonImage(QStringLiteral("ilucBrowse"), QStringLiteral("MORE"));
    tbmore->AddButton(QStringLiteral("lob"), more);
    tbmore->AddButton(QStringLiteral("object"), more);
    tbmore->AddButton(QStringLiteral("general"), more);
    const struct {
        const char *button, *caption, *key;
    } items[] = {{"lob", "Open", "open"},          {"lob", "Open with...", "openwith"},
                 {"lob", "Save as...", "saveAs"},  {"lob", "Update...", "update"},
                 {"lob", "-", "sep"},              {"lob", "Set as Null", "setNull"},
                 {"lob", "Set as Empty", "setEmpty"}, {"object", "Edit...", "edit"},
                 {"object", "Set as Null", "setNull"}};
    for (const auto& i : items)
        tbmore->AddMenuItem(QLatin1String(i.button), QLatin1String(i.caption), QLatin1String(i.key));
    tbmore->SetButtonVisible(QStringLiteral("lob"), false);
    tbmore->SetButtonVisible(QStringLiteral("object"), false);
    for (KeyedToolbar* t : {tbList, tbDelete, tbmore})
        t->adjustSize();

    connect(tbList, &KeyedToolbar::ButtonClick, this, [this] {
        CloseEditor();
        const int c = m_model->Col();
        if (c == ListCol0 && ListCol0 > 0)
            ShowCellList(0);
        else if (c == ListCol1 && ListCol1 > 0)
            ShowCellList(1);
    });
    connect(tbDelete, &KeyedToolbar::ButtonMenuClick, this, [this](const QString&, QAction* a) { OnRowMenu(a); });
    connect(tbmore, &KeyedToolbar::ButtonClick, this, &ucEditGrid::OnMoreClick);
    connect(tbmore, &KeyedToolbar::ButtonMenuClick, this, [this](const QString&, QAction* a) {
        emit tbMoreButtonMenuClick(m_model->Row(), m_model->Col(), a);
    });

    connect(txtEdit, &ucText::KeyDown, this, &ucEditGrid::OnEditorKeyDown, Qt::DirectConnection);
    connect(
        txtEdit, &ucText::KeyPress, this, [](int& a) { a = EditGridRules::FilterKeyAscii(a); }, Qt::DirectConnection);
    connect(txtEdit, &ucText::LostFocus, this, &ucEditGrid::OnEditorLostFocus);

    connect(m_model, &EditGridModel::CurrentCellChanged, this, [this] {
        SyncViewCurrent();
        OnEnterCell();
    });
    connect(m_model, &EditGridModel::RedrawChanged, this, [this](bool on) {
        gridTest->setUpdatesEnabled(on);
        if (on)
            SyncViewCurrent();
    });
    connect(gridTest->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &ucEditGrid::OnViewCurrentChanged);
    connect(gridTest, &QTableView::clicked, this, [this] { OnCellClick(MouseRow(), MouseCol()); });
    connect(gridTest->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int s) { OnCellClick(0, s + 1); });
    connect(gridTest->verticalHeader(), &QHeaderView::sectionClicked, this,
            [this](int s) { OnCellClick(s + 1, 0); });
    for (QScrollBar* sb : {gridTest->horizontalScrollBar(), gridTest->verticalScrollBar()})
        connect(sb, &QScrollBar::valueChanged, this, &ucEditGrid::OnScroll);

    // Initialisation, in the order the hosts rely on.
    ShowMoreButton = true;
    showMenu = true;
    chkBoxCol = 1;
    listHeight = Twips::ToPixelsY(1200);
    ColorThemes::SetGridFont(gridTest);
    txtEdit->setFontName(gridTest->font().family());
    txtEdit->setFontSize(int(gridTest->font().pointSizeF()));
    txtEdit->setFontWeight(gridTest->font().weight());
    List1[0]->setFont(gridTest->font());
    gridTest->move(0, 0);
    setColWidth(0, tbDelete->width() + Twips::ToPixelsX(50));
    const int rowH = qMax(tbmore->height() + Twips::ToPixelsY(40), gridTest->fontMetrics().height() + 6);
    gridTest->verticalHeader()->setMinimumSectionSize(rowH);
    gridTest->verticalHeader()->setDefaultSectionSize(rowH);
    gridTest->horizontalHeader()->setMinimumHeight(rowH);
    setColWidth(1, ControlImages::CheckBox(false).width() + 12);
    m_model->DrawBox(0, 1, 1);
    m_model->DrawBox(1, 1, 1);
    m_model->SetCurrent(1, 1);
    tbmore->hide();
    tbDelete->hide();
    tbList->hide();
    txtEdit->hide();
    txtSel->hide();
    txtEdit->setText(QString());
    movingRow = false;

    subclasser = std::make_unique<cSuperClass>();
    subclasser->AddMsg(QEvent::MouseButtonPress, false);
    subclasser->AddMsg(QEvent::MouseButtonRelease, false);
    subclasser->AddMsg(QEvent::Paint, false);
    subclasser->Subclass(gridTest->horizontalHeader()->viewport(), this, false);

    // The header row's mouse messages arrive through the subclasser (After).
    for (QObject* o : {static_cast<QObject*>(gridTest), static_cast<QObject*>(gridTest->viewport()),
                       static_cast<QObject*>(gridTest->verticalHeader()->viewport())})
        o->installEventFilter(this);
    if (QWidget* corner = gridTest->findChild<QAbstractButton*>())
        corner->installEventFilter(this);
    SyncViewCurrent();
}

ucEditGrid::~ucEditGrid()
{
    subclasser.reset();
    // The children go after this part of the object: none of their signals may reach it.
    for (QObject* o : findChildren<QObject*>())
        disconnect(o, nullptr, this, nullptr);
    for (QObject* o : findChildren<QObject*>())
        o->removeEventFilter(this);
}

// ---- data and row operations ----

void ucEditGrid::ClearAll() { m_model->ClearAll(chkBoxCol, AllowZeroRow); }
void ucEditGrid::AddEmptyRow(int chk, bool allowEmptyRow) { m_model->AddEmptyRow(chkBoxCol, chk, allowEmptyRow); }
void ucEditGrid::InsertEmptyRow(int chk) { m_model->InsertEmptyRow(chkBoxCol, chk); }
void ucEditGrid::SetCheckBox(int pRow, int pChk) { m_model->SetCheckBox(chkBoxCol, pRow, pChk); }
QString ucEditGrid::GetTextMatrix(int R, int c) const { return m_model->TextMatrix(R, c); }
void ucEditGrid::SetTextMatrix(int R, int c, const QString& str) { m_model->SetTextMatrix(R, c, str); }
int ucEditGrid::GetRowData(int R) const { return m_model->RowData(R); }
int ucEditGrid::GetRows() const { return m_model->Rows(); }
int ucEditGrid::GetCols() const { return m_model->Cols(); }

void ucEditGrid::SetRowVisible(int R, bool flag)
{
    if (R < 1 || R >= m_model->Rows())
        return;
    gridTest->setRowHidden(R - 1, !flag);
    if (flag)
        gridTest->setRowHeight(R - 1, gridTest->horizontalHeader()->height());
}

int ucEditGrid::RowHeight(int r) const
{
    if (r == 0)
        return gridTest->horizontalHeader()->height();
    if (r < 1 || r >= m_model->Rows() || gridTest->isRowHidden(r - 1))
        return 0;
    return gridTest->rowHeight(r - 1);
}

void ucEditGrid::MoveRow(int r1, int r2) { m_model->MoveRow(chkBoxCol, r1, r2); }

void ucEditGrid::DeleteRow(int R)
{
    m_model->DeleteRow(R, AllowZeroRow);
    OnEnterCell();
}

void ucEditGrid::MoveUp() { m_model->MoveUp(chkBoxCol); }
void ucEditGrid::MoveDown() { m_model->MoveDown(chkBoxCol); }

void ucEditGrid::Copy()
{
    int r1 = m_model->Row(), r2 = r1, c1 = m_model->Col(), c2 = c1;
    const QModelIndexList sel = gridTest->selectionModel()->selectedIndexes();
    if (!sel.isEmpty()) {
        r1 = c1 = INT_MAX;
        r2 = c2 = -1;
        for (const QModelIndex& i : sel) {
            r1 = qMin(r1, i.row() + 1);
            r2 = qMax(r2, i.row() + 1);
            c1 = qMin(c1, i.column() + 1);
            c2 = qMax(c2, i.column() + 1);
        }
    }
    QString text;
    Try([&] { text = m_model->Clip(r1, c1, r2, c2); });
    CopyTextToClipboard(text);
}

void ucEditGrid::ClearList(int idx)
{
    if (QListWidget* l = List(idx))
        l->clear();
}

void ucEditGrid::AddList(int idx, const QString& str)
{
    if (QListWidget* l = List(idx))
        l->addItem(str);
}

QListWidget* ucEditGrid::List(int idx) const { return (idx == 0 || idx == 1) ? List1[idx] : nullptr; }

void ucEditGrid::OLEDropEnable(int flag)
{
    m_oleDropMode = flag;
    gridTest->setAcceptDrops(flag != 0);
    gridTest->viewport()->setAcceptDrops(flag != 0);
}

void ucEditGrid::AddBuilderMenu()
{
    const struct {
        const char *key, *caption;
    } items[] = {{"-", "-"},
                 {"Average", "- Average()"},
                 {"Count", "- Count()"},
                 {"Max", "- Max()"},
                 {"Min", "- Min()"},
                 {"Sum", "- Sum()"},
                 {"More", "- More ..."}};
    for (const auto& i : items)
        tbDelete->AddMenuItem(QStringLiteral("fun"), QLatin1String(i.caption), QLatin1String(i.key));
}

// ---- properties ----

int ucEditGrid::MouseRow() const
{
    const int hh = gridTest->horizontalHeader()->isVisible() ? gridTest->horizontalHeader()->height() : 0;
    if (m_mouse.y() < 0)
        return 0;
    if (m_mouse.y() < hh + gridTest->frameWidth())
        return 0;
    const int r = gridTest->rowAt(m_mouse.y() - hh - gridTest->frameWidth());
    return r < 0 ? m_model->Rows() - 1 : r + 1;
}

int ucEditGrid::MouseCol() const
{
    const int vw = gridTest->verticalHeader()->isVisible() ? gridTest->verticalHeader()->width() : 0;
    if (m_mouse.x() < 0)
        return 0;
    if (m_mouse.x() < vw + gridTest->frameWidth())
        return 0;
    const int c = gridTest->columnAt(m_mouse.x() - vw - gridTest->frameWidth());
    return c < 0 ? m_model->Cols() - 1 : c + 1;
}

int ucEditGrid::Row() const { return m_model->Row(); }
int ucEditGrid::col() const { return m_model->Col(); }

void ucEditGrid::setRow(int New_row)
{
    if (New_row != m_model->Row() && m_editOpen && !movingRow)
        pSetCellValue();
    m_model->SetRow(New_row);
}

void ucEditGrid::setCol(int New_col)
{
    if (New_col != m_model->Col() && m_editOpen && !movingRow)
        pSetCellValue();
    m_model->SetCol(New_col);
}

void ucEditGrid::setScrollBars(int v)
{
    m_scrollBars = v;
    gridTest->setHorizontalScrollBarPolicy((v & 1) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    gridTest->setVerticalScrollBarPolicy((v & 2) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

int ucEditGrid::FontSize() const { return int(gridTest->font().pointSizeF()); }

void ucEditGrid::setFontSize(int v)
{
    if (v <= 0)
        return;
    QFont f = gridTest->font();
    f.setPointSize(v);
    gridTest->setFont(f);
}

QString ucEditGrid::FontName() const { return gridTest->font().family(); }

void ucEditGrid::setFontName(const QString& name)
{
    QFont f = gridTest->font();
    f.setFamily(name);
    gridTest->setFont(f);
}

void ucEditGrid::setRows(int n) { m_model->SetRows(n); }
void ucEditGrid::setCols(int n) { m_model->SetCols(n); }
QString ucEditGrid::Text() const { return m_model->TextMatrix(m_model->Row(), m_model->Col()); }
void ucEditGrid::setText(const QString& text) { m_model->SetTextMatrix(m_model->Row(), m_model->Col(), text); }
int ucEditGrid::ColData(int pCol) const { return m_model->ColData(pCol); }

int ucEditGrid::ColWidth(int c) const
{
    if (c == 0)
        return gridTest->verticalHeader()->width();
    return gridTest->columnWidth(c - 1);
}

void ucEditGrid::setColWidth(int c, int width)
{
    if (c == 0)
        gridTest->verticalHeader()->setFixedWidth(width);
    else
        gridTest->setColumnWidth(c - 1, width);
}

void ucEditGrid::ApplyPalette()
{
    QPalette p = gridTest->palette();
    auto set = [&p](QPalette::ColorRole role, qint64 c) {
        if (c >= 0)
            p.setColor(role, OleColor::ToQColor(c));
    };
    set(QPalette::Base, m_colors[0]);
    set(QPalette::Window, m_colors[1]);
    set(QPalette::Highlight, m_colors[3]);
    set(QPalette::Text, m_colors[4]);
    set(QPalette::HighlightedText, m_colors[5]);
    gridTest->setPalette(p);
    QString css;
    if (m_colors[6] >= 0)
        css = QStringLiteral("QTableView { gridline-color: %1; }").arg(OleColor::ToQColor(m_colors[6]).name());
    gridTest->setStyleSheet(css);
    QPalette hp = gridTest->horizontalHeader()->palette();
    if (m_colors[2] >= 0) {
        hp.setColor(QPalette::Button, OleColor::ToQColor(m_colors[2]));
        hp.setColor(QPalette::Window, OleColor::ToQColor(m_colors[2]));
    }
    gridTest->horizontalHeader()->setPalette(hp);
    gridTest->verticalHeader()->setPalette(hp);
}

void ucEditGrid::setBackColor(qint64 c) { m_colors[0] = c; ApplyPalette(); }
void ucEditGrid::setBackColorBkg(qint64 c) { m_colors[1] = c; ApplyPalette(); }
void ucEditGrid::setBackColorFixed(qint64 c) { m_colors[2] = c; ApplyPalette(); }
void ucEditGrid::setBackColorSel(qint64 c) { m_colors[3] = c; ApplyPalette(); }
void ucEditGrid::setForeColor(qint64 c) { m_colors[4] = c; ApplyPalette(); }
void ucEditGrid::setForeColorSel(qint64 c) { m_colors[5] = c; ApplyPalette(); }
void ucEditGrid::setGridColor(qint64 c) { m_colors[6] = c; ApplyPalette(); }
void ucEditGrid::setGridColorFixed(qint64 c) { m_colors[7] = c; ApplyPalette(); }

void ucEditGrid::setForeColorFixed(qint64 c)
{
    for (QHeaderView* h : {gridTest->horizontalHeader(), gridTest->verticalHeader()}) {
        QPalette p = h->palette();
        p.setColor(QPalette::ButtonText, OleColor::ToQColor(c));
        h->setPalette(p);
    }
}

int ucEditGrid::BorderStyle() const { return gridTest->frameShape() == QFrame::NoFrame ? 0 : 1; }

// ---- geometry ----

QRect ucEditGrid::CellRect() const
{
    const int r = m_model->Row(), c = m_model->Col();
    const int fw = gridTest->frameWidth();
    const int hh = gridTest->horizontalHeader()->height();
    const int vw = gridTest->verticalHeader()->width();
    int x, w, y, h;
    if (c == 0) {
        x = fw;
        w = vw;
    } else {
        x = fw + vw + gridTest->columnViewportPosition(c - 1);
        w = gridTest->columnWidth(c - 1);
    }
    if (r == 0) {
        y = fw;
        h = hh;
    } else {
        y = fw + hh + gridTest->rowViewportPosition(r - 1);
        h = gridTest->isRowHidden(r - 1) ? 0 : gridTest->rowHeight(r - 1);
    }
    return QRect(x, y, w, h);
}

int ucEditGrid::CurrentRowHeight() const { return RowHeight(m_model->Row()); }

void ucEditGrid::PlaceOnCell(QWidget* w) const
{
    const QRect cell = CellRect().translated(gridTest->pos());
    w->setGeometry(cell);
}

void ucEditGrid::PlaceRightOfCell(QWidget* w) const
{
    const QRect cell = CellRect().translated(gridTest->pos());
    const QSize s = w->sizeHint();
    const int inset = Twips::ToPixelsX(20);
    w->setGeometry(cell.right() + 1 - s.width() - inset, cell.top() + qMax(0, (cell.height() - s.height()) / 2),
                   s.width(), qMin(s.height(), qMax(1, cell.height())));
}

void ucEditGrid::resizeEvent(QResizeEvent*)
{
    gridTest->setGeometry(0, 0, width(), height());
    tbmore->hide();
}

void ucEditGrid::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (chkBoxCol <= 0) {
        Try([this] {
            m_model->SetCurrent(0, 1);
            m_model->SetCellPicture(0, 1, EditGridModel::Picture::None);
        });
    }
}

// ---- cell entry ----

void ucEditGrid::SyncViewCurrent()
{
    if (!m_model->Redraw())
        return;
    const int r = m_model->Row(), c = m_model->Col();
    m_syncing = true;
    if (r >= 1 && c >= 1)
        gridTest->selectionModel()->setCurrentIndex(m_model->index(r - 1, c - 1),
                                                    QItemSelectionModel::ClearAndSelect);
    m_syncing = false;
}

void ucEditGrid::OnViewCurrentChanged()
{
    if (m_syncing)
        return;
    const QModelIndex i = gridTest->currentIndex();
    if (!i.isValid())
        return;
    // The editor belongs to the cell being left.
    if (m_editOpen && !movingRow)
        pSetCellValue();
    m_model->SetCurrent(i.row() + 1, i.column() + 1);
}

void ucEditGrid::HideLists()
{
    List1[0]->hide();
    List1[1]->hide();
}

void ucEditGrid::OnEnterCell()
{
    if (!m_model->Redraw())
        return;
    tbmore->hide();
    HideLists();
    tbList->hide();
    emit EnterCell();
    bool cancel = false;
    emit EnterCellWithCancel(cancel);
    if (cancel && EnterCellMayCancel)
        return;

    const int row = m_model->Row(), c = m_model->Col();
    const int mr = MouseRow();
    const QRect cell = CellRect().translated(gridTest->pos());
    if (mr > 0 && RowHeight(mr) > 0 && showMenu && row > 0 && MouseCol() > 0) {
        const int left = gridTest->x() + Twips::ToPixelsX(80);
        const int w = qMax(tbDelete->sizeHint().width(), ColWidth(0) - Twips::ToPixelsX(80));
        const int h = qMin(tbDelete->sizeHint().height(), cell.height());
        tbDelete->setGeometry(left, cell.top() + (cell.height() - h) / 2, qMin(w, tbDelete->sizeHint().width()), h);
        tbDelete->show();
        tbDelete->raise();
    } else {
        tbDelete->hide();
    }
    if (c == chkBoxCol) {
        tbmore->hide();
        tbList->hide();
        CloseEditor();
        return;
    }
    if ((c == ListCol0 && ListCol0 > 0) || (c == ListCol1 && ListCol1 > 0)) {
        tbmore->hide();
        CloseEditor();
        if (CurrentRowHeight() > 0) {
            PlaceRightOfCell(tbList);
            tbList->show();
            tbList->raise();
        }
        return;
    }
    tbList->hide();
    CloseEditor();
    const bool dataCol = chkBoxCol <= 0 ? c > 0 : c > 1;
    if (CurrentRowHeight() > 0 && row > 0 && dataCol) {
        PlaceRightOfCell(tbmore);
        if (ShowMoreButton) {
            tbmore->show();
            tbmore->raise();
        }
    }
}

void ucEditGrid::OnGridFocus()
{
    HideLists();
    if (!movingRow)
        pSetCellValue();
}

void ucEditGrid::OnScroll()
{
    tbDelete->hide();
    tbmore->hide();
    tbList->hide();
    HideLists();
    OnGridFocus();
    if (m_editOpen)
        PlaceOnCell(txtEdit); // an unchanged text stays open over its cell
}

// ---- editing ----

bool ucEditGrid::AskStartEdit()
{
    bool allow = true;
    emit StartEdit(allow);
    return allow;
}

void ucEditGrid::BeginCellEdit(int k, const QString& startText)
{
    if (!AskStartEdit())
        return;
    const int c = m_model->Col();
    if (c == chkBoxCol)
        return;
    if ((c == ListCol1 && ListCol1 > 0) || (c == ListCol0 && ListCol0 > 0)) {
        if (k >= 0 && k <= 32)
            ShowCellList(c == ListCol0 ? 0 : 1);
        return;
    }
    QString cellText;
    Try([&] { cellText = Text(); });
    EditGridRules::EditorStart s = EditGridRules::StartText(k, cellText);
    if (!startText.isEmpty()) {
        s.text = startText;
        s.selStart = int(startText.size());
        s.selLength = 0;
    }
    txtEdit->setText(s.text);
    txtEdit->setSelStart(s.selStart);
    txtEdit->setSelLength(s.selLength);
    int colData = 0;
    Try([&] { colData = m_model->ColData(c); });
    if (colData != 0) {
        CloseEditor();
    } else {
        PlaceOnCell(txtEdit);
        m_editOpen = true;
        txtEdit->show();
        txtEdit->raise();
    }
    tbmore->hide();
    txtEdit->setFocus();
}

void ucEditGrid::CloseEditor()
{
    m_editOpen = false;
    txtEdit->hide();
}

bool ucEditGrid::CommitCellText(const QString& text)
{
    const int r = m_model->Row(), c = m_model->Col();
    QString org;
    try {
        org = m_model->TextMatrix(r, c);
    } catch (const ControlError&) {
        return false;
    }
    if (text == org)
        return false;
    QString newText = text;
    bool cancel = false;
    emit ChangeWithCancel(r, c, newText, org, cancel);
    if (cancel)
        return false;
    Try([&] { m_model->SetTextMatrix(r, c, newText); });
    emit Change(r, c, newText, org);
    return true;
}

bool ucEditGrid::pSetCellValue()
{
    if (!m_editOpen)
        return false;
    const bool written = CommitCellText(txtEdit->Text());
    if (written || CommitHidesEditor)
        CloseEditor();
    return written;
}

void ucEditGrid::KeepDesignedFont()
{
    gridTest->setFont(QFont());
    txtEdit->setFontName(gridTest->font().family());
    txtEdit->setFontSize(int(gridTest->font().pointSizeF()));
    txtEdit->setFontWeight(gridTest->font().weight());
    List1[0]->setFont(gridTest->font());
}

void ucEditGrid::ApplyAllChanges()
{
    if (m_editOpen)
        OnEditorLostFocus();
}

void ucEditGrid::OnEditorLostFocus()
{
    if (!m_editOpen)
        return;
    CommitCellText(txtEdit->Text());
    CloseEditor();
}

void ucEditGrid::OnEditorKeyDown(int& KeyCode, int& Shift)
{
    const bool ctrl = Shift == VirtualKeys::Ctrl;
    if (ctrl && KeyCode == 'V') {
        KeyCode = 0;
        txtEdit->setSelText(GetClipboardText());
        return;
    }
    if (ctrl && KeyCode == 'C') {
        KeyCode = 0;
        CopyTextToClipboard(txtEdit->SelText());
        return;
    }
    switch (KeyCode) {
    case VirtualKeys::Escape:
        CloseEditor();
        gridTest->setFocus();
        break;
    case VirtualKeys::Tab:
    case VirtualKeys::Return:
        gridTest->setFocus();
        OnEditorLostFocus(); // when the window is not active no focus change arrives
        break;
    case VirtualKeys::Up:
    case VirtualKeys::Down: {
        const bool up = KeyCode == VirtualKeys::Up;
        KeyCode = 0;
        gridTest->setFocus();
        OnEditorLostFocus();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        const int r = m_model->Row();
        if (up ? r > 1 : r < m_model->Rows() - 1) {
            movingRow = true;
            Try([&] { m_model->SetRow(up ? r - 1 : r + 1); });
            movingRow = false;
        }
        break;
    }
    default:
        break;
    }
}

// ---- lists ----

void ucEditGrid::ShowCellList(int idx)
{
    QListWidget* list = List1[idx];
    int h = listHeight;
    const QRect cell = CellRect();
    const int gTop = gridTest->y(), gLeft = gridTest->x(), gH = gridTest->height();
    int top;
    if (gTop + cell.top() + cell.height() + h <= gTop + gH) {
        top = gTop + cell.top() + cell.height();
    } else if (gTop + cell.top() - h > 0) {
        top = gTop + cell.top() - h;
    } else {
        top = gTop + cell.top() + cell.height();
        h = gH - cell.top() - cell.height();
    }
    list->setGeometry(gLeft + cell.left(), top, cell.width(), qMax(0, h));
    if (list->count() > 0) {
        QString text;
        Try([&] { text = Text(); });
        int pick = 0;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == text) {
                pick = i;
                break;
            }
        list->setCurrentRow(pick);
    }
    list->raise();
    list->show();
    list->setFocus();
}

void ucEditGrid::OnListTake(int idx)
{
    QListWidget* list = List1[idx];
    if (QListWidgetItem* item = list->currentItem())
        CommitCellText(item->text());
    list->hide();
    gridTest->setFocus();
}

// ---- buttons and menus ----

void ucEditGrid::OnMoreClick(const QString&)
{
    const int r = m_model->Row(), c = m_model->Col();
    if (UseOtherBrowser) {
        emit ClickMore(r, c);
        return;
    }
    QString text;
    Try([&] { text = Text(); });
    int colData = 0;
    Try([&] { colData = m_model->ColData(c); });
    ValueViewerFn viewer = Viewer() ? Viewer() : ValueViewerFn(OpenValueViewer);
    if (viewer(this, text, colData == 0))
        CommitCellText(text);
}

void ucEditGrid::OnRowMenu(QAction* item)
{
    const QString key = item->data().toString();
    const int r = m_model->Row();
    if (HandleMenuExternal) {
        emit MenuClick(r, key);
        tbDelete->hide();
        return;
    }
    if (key == QLatin1String("delete")) {
        DeleteRow(r);
    } else if (key == QLatin1String("add")) {
        InsertEmptyRow(1);
    } else if (key == QLatin1String("More")) {
        emit ClickMore(r, -1);
    } else {
        Try([&] {
            const QString wrapped = EditGridRules::WrapInAggregate(key, m_model->TextMatrix(r, 2));
            m_model->SetTextMatrix(r, 2, wrapped);
        });
    }
}

void ucEditGrid::ToggleCurrentBox()
{
    // The keyboard's tick: the current row's box turns and the cell stays, so a second
    // Space turns it back.
    Try([&] {
        const int r = m_model->Row();
        if (r >= 1)
            m_model->SetCheckBox(chkBoxCol, r, m_model->RowData(r) != 0 ? 0 : 1);
    });
}

void ucEditGrid::OnCellClick(int mouseRow, int mouseCol)
{
    emit Click();
    OnEnterCell();
    if (chkBoxCol <= 0 || mouseCol != chkBoxCol)
        return;
    Try([&] { m_model->ToggleBox(chkBoxCol, mouseRow); });
}

// ---- watched messages of the header row ----

void ucEditGrid::After(int&, QObject* hwnd, int uMsg, QEvent* event)
{
    if (uMsg == QEvent::MouseButtonPress || uMsg == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        RecordMouse(hwnd, me->position().toPoint());
        if (uMsg == QEvent::MouseButtonPress) {
            pressOnFixed = true;
        } else {
            emit MouseUp(int(me->button()), VirtualKeys::FromModifiers(me->modifiers()), Twips::FromPixelsX(m_mouse.x()),
                         Twips::FromPixelsY(m_mouse.y()));
            if (me->button() == Qt::LeftButton && AllowRowMove)
                txtSel->hide();
        }
        if (me->button() != Qt::LeftButton)
            return;
    }
    OnGridMessage(uMsg);
}

void ucEditGrid::Before(int&, int&, QObject*, int, QEvent*) {}

void ucEditGrid::OnGridMessage(int msg)
{
    if (msg == QEvent::MouseButtonPress) {
        if (MouseRow() == 0 && !headerPressed) {
            headerPressed = true;
            headerReleased = false;
        }
    } else if (msg == QEvent::MouseButtonRelease) {
        if (headerPressed) {
            headerPressed = false;
            headerReleased = true;
        }
    } else if (msg == QEvent::Paint) {
        if (headerReleased) {
            headerReleased = false;
            // Painting is under way: tidy up once it is done.
            QMetaObject::invokeMethod(this, [this] { OnHeaderReleased(); }, Qt::QueuedConnection);
        }
    }
}

void ucEditGrid::OnHeaderReleased()
{
    const int need = tbDelete->sizeHint().width() + Twips::ToPixelsX(40);
    if (need > ColWidth(0))
        setColWidth(0, need);
    if (tbmore->isVisible())
        pSetCellValue();
    tbmore->hide();
    HideLists();
    tbList->hide();
}

// ---- events of the grid ----

void ucEditGrid::RecordMouse(QObject* from, const QPoint& pos)
{
    if (auto* w = qobject_cast<QWidget*>(from))
        m_mouse = w == gridTest ? pos : w->mapTo(gridTest, pos);
}

bool ucEditGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == List1[0] || watched == List1[1]) {
        const int idx = watched == List1[0] ? 0 : 1;
        if (event->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(event)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                OnListTake(idx);
                return true;
            }
            if (k == Qt::Key_Escape) {
                List1[idx]->hide();
                gridTest->setFocus();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            List1[idx]->hide();
        }
        return false;
    }

    auto* corner = qobject_cast<QAbstractButton*>(watched);
    if (corner && watched->parent() == gridTest) {
        QString t;
        Try([&] { t = m_model->TextMatrix(0, 0); });
        if (event->type() == QEvent::Enter) {
            corner->setCursor(t.isEmpty() ? QCursor() : MousePointers::Hand());
        } else if (event->type() == QEvent::MouseButtonRelease &&
                   static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // The top-left cell is a cell like the others: a click on it reaches the host.
            RecordMouse(corner, static_cast<QMouseEvent*>(event)->position().toPoint());
            emit Click();
        } else if (event->type() == QEvent::Paint && !t.isEmpty()) {
            QStylePainter p(corner);
            QStyleOptionHeader opt;
            opt.initFrom(corner);
            opt.rect = corner->rect();
            opt.text = t;
            opt.textAlignment = Qt::AlignCenter;
            opt.position = QStyleOptionHeader::OnlyOneSection;
            p.drawControl(QStyle::CE_Header, opt);
            return true;
        }
        return false;
    }

    const bool onViewport = watched == gridTest->viewport();
    switch (event->type()) {
    case QEvent::FocusIn:
        if (watched == gridTest)
            OnGridFocus();
        break;
    case QEvent::FocusOut:
        if (watched == gridTest) {
            tbDelete->hide();
            tbmore->hide();
            tbList->hide();
        }
        break;
    case QEvent::KeyPress:
        if (watched == gridTest) {
            auto* ke = static_cast<QKeyEvent*>(event);
            const int code = VirtualKeys::FromQtKey(ke->key());
            const bool ctrl = VirtualKeys::FromModifiers(ke->modifiers()) == VirtualKeys::Ctrl;
            bool consumed = false;
            if (ctrl && code == 'C' && ClipboardKeysEdit) {
                Copy();
            } else if (ctrl && code == 'C') {
                Copy();
                if (AskStartEdit())
                    skipKeyPress = true;
                consumed = true;
            } else if (ctrl && code == 'V' && ClipboardKeysEdit) {
            } else if (ctrl && code == 'V') {
                if (AskStartEdit())
                    skipKeyPress = true;
                consumed = true;
            }
            const QString text = ke->text();
            if (!text.isEmpty() && text != QLatin1String("\t")) {
                consumed = true;
                if (skipKeyPress)
                    skipKeyPress = false;
                else if (text == QLatin1String(" ") && chkBoxCol > 0 && m_model->Col() == chkBoxCol)
                    ToggleCurrentBox();
                else
                    BeginCellEdit(text.at(0).unicode());
            }
            return consumed;
        }
        break;
    case QEvent::InputMethod:
        if (watched == gridTest) {
            const QString commit = static_cast<QInputMethodEvent*>(event)->commitString();
            if (!commit.isEmpty()) {
                BeginCellEdit(commit.at(0).unicode(), commit);
                return true;
            }
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        if (watched == gridTest)
            break;
        auto* me = static_cast<QMouseEvent*>(event);
        RecordMouse(watched, me->position().toPoint());
        const int mr = MouseRow(), mc = MouseCol();
        const bool dataCell = mr >= 1 && mc >= 1;
        if (event->type() == QEvent::MouseButtonPress) {
            m_releaseEndsDblClick = false;
            pressOnFixed = !onViewport;
            if (me->button() == Qt::LeftButton && AllowRowMove && onViewport && dataCell) {
                dragStartCol = mc;
                dragStartRow = mr;
                QString t;
                Try([&] { t = m_model->TextMatrix(mr, mc); });
                txtSel->setText(t);
            }
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            if (onViewport) {
                emit DblClick();
                // The release that follows would count as a click on the cell: it would
                // close the editor just opened, or toggle the box a second time.
                m_releaseEndsDblClick = true;
                if (mc != chkBoxCol && !pressOnFixed)
                    BeginCellEdit(32);
                return true;
            }
        } else if (event->type() == QEvent::MouseMove) {
            if ((me->buttons() & Qt::LeftButton) && AllowRowMove) {
                if (!onViewport || !dataCell) {
                    txtSel->hide();
                } else {
                    dragCol = mc;
                    dragRow = mr;
                    Try([&] { m_model->SetCurrent(mr, mc); });
                    if (m_model->Row() != dragStartRow) {
                        const QRect cell = CellRect();
                        txtSel->setGeometry(gridTest->x() + m_mouse.x() + Twips::ToPixelsX(200),
                                            gridTest->y() + m_mouse.y() + Twips::ToPixelsY(100), cell.width(),
                                            cell.height());
                        txtSel->show();
                        txtSel->raise();
                    }
                    return true; // the row follows the mouse, not a selection
                }
            }
        } else {
            emit MouseUp(int(me->button()), VirtualKeys::FromModifiers(me->modifiers()),
                         Twips::FromPixelsX(m_mouse.x()), Twips::FromPixelsY(m_mouse.y()));
            if (me->button() == Qt::LeftButton && AllowRowMove) {
                if (onViewport && dataCell) {
                    dragCol = mc;
                    dragRow = mr;
                    if (dragRow != dragStartRow || dragCol != dragStartCol)
                        MoveRow(dragStartRow, dragRow);
                }
                txtSel->hide();
            }
            if (m_releaseEndsDblClick) {
                m_releaseEndsDblClick = false;
                return true;
            }
        }
        break;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
        if (onViewport && m_oleDropMode != 0) {
            static_cast<QDropEvent*>(event)->acceptProposedAction();
            return true;
        }
        break;
    case QEvent::Drop:
        if (onViewport && m_oleDropMode != 0) {
            auto* de = static_cast<QDropEvent*>(event);
            int effect = int(de->dropAction());
            const QPoint p = gridTest->viewport()->mapTo(gridTest, de->position().toPoint());
            emit OLEDragDrop(de->mimeData(), effect, int(de->buttons()), VirtualKeys::FromModifiers(de->modifiers()),
                             Twips::FromPixelsX(p.x()), Twips::FromPixelsY(p.y()));
            de->setDropAction(Qt::DropAction(effect));
            de->accept();
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}
