/*
 * Combines a model, a table view, a text editor, a list editor and a browse button into one grid
 * control with rows and columns counted from 1. Calls go down to the model or the view; the view's
 * signals come back to handlers that first let the owner answer through pointers and then act on
 * the answer. An edit runs from the view's request, through an editor laid over the cell, to a
 * write into the model and a close that hides the editors. The view holds the current cell and the
 * edit state, the model holds the contents. Saved originals live in a second model, found through
 * each row's item data, and the status calls compare against them.
 */
#include "controls/grid/ucMyGrid.h"

#include "controls/grid/GridComboEdit.h"
#include "controls/grid/GridCopyText.h"
#include "controls/grid/GridImages.h"
#include "controls/grid/GridModel.h"
#include "controls/grid/GridSortValue.h"
#include "controls/grid/GridView.h"
#include "platform/OleColor.h"
#include "controls/grid/ValueViewer.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include <cmath>
#include <stdexcept>

namespace {

// Image keys: the first three are looked up among the cell images, ASC and DES among the header
// images.
const QString kChecked = QStringLiteral("CHECKED");
const QString kTreeExp = QStringLiteral("TREEEXP");
const QString kTreeCol = QStringLiteral("TREECOL");
const QString kAsc = QStringLiteral("ASC");
const QString kDes = QStringLiteral("DES");
constexpr int kButtonTwips = 300;

// VB's Val of a row or column given as text: its leading number.
int ValOf(const QString& s) { return GridModel::TagNumber(s); }

// Reports a bad row or column as std::out_of_range. Being noreturn, it lets callers use a pointer
// they have just tested without a return after the call.
[[noreturn]] void Fail(const char* what) { throw std::out_of_range(what); }

} // namespace

ucMyGrid::ucMyGrid(QWidget* parent)
    : QWidget(parent),
      m_backColor(int(OleColor::Window)),
      m_backColorFixed(int(OleColor::ButtonFace)),
      m_backColorSel(int(OleColor::Highlight)),
      m_foreColor(int(OleColor::WindowText)),
      m_foreColorSel(int(OleColor::HighlightText)),
      m_gridColor(int(0xDCDCDC))
{
    // The children are made before the palette and the connections, which use them. The colour
    // fields are already set by the initialiser list, as ApplyPalette reads them.
    GridImages::EnsureDefaults();
    m_model = new GridModel(this);
    m_model->SetBaseFont(font());
    m_view = new GridView(m_model, this);
    m_view->setObjectName(QStringLiteral("vbGrid"));
    m_txtEdit = new QLineEdit(this);
    m_txtEdit->setObjectName(QStringLiteral("txtEdit"));
    m_txtEdit->setFrame(false);
    m_txtEdit->hide();
    m_cmbEdit = new GridComboEdit(this);
    m_cmbEdit->setObjectName(QStringLiteral("cmbEdit"));
    m_cmbEdit->hide();
    m_cmdBrowse = new QPushButton(QStringLiteral("..."), this);
    m_cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    m_cmdBrowse->setFocusPolicy(Qt::NoFocus);
    m_cmdBrowse->resize(Twips::ToPixelsX(kButtonTwips), Twips::ToPixelsY(kButtonTwips));
    m_cmdBrowse->hide();
    setFocusProxy(m_view);

    m_txtEdit->installEventFilter(this);
    m_cmbEdit->installEventFilter(this);
    // Typing in an editable combo box goes to its inner line edit, so that needs the filter too;
    // eventFilter treats both objects as the list editor.
    if (m_cmbEdit->lineEdit())
        m_cmbEdit->lineEdit()->installEventFilter(this);

    m_view->Lines().on = true;
    m_view->SetEditable(false);
    m_view->SetMultiSelect(true);
    // In a column of type 3 a single click asks for an edit, which OnEditRequest turns into a
    // toggle of the check.
    m_view->SetClickEdits([this](int c) { return ColType(c) == 3; });
    ApplyPalette();

    GridView* v = m_view;
    connect(v, &GridView::headerClicked, this, &ucMyGrid::OnHeaderClick);
    connect(v, &GridView::columnResized, this, [this](int c, int* w, bool* cancel) {
        // The button is placed by hand and does not follow the cells, so a column resize here and
        // a scroll below hide it until it is placed again.
        HideBrowse();
        emit ColumnWidthChanged(c, w, cancel);
    });
    connect(v, &GridView::headerRightClicked, this, &ucMyGrid::HeaderRightClick);
    connect(v, &GridView::selectionMoved, this, &ucMyGrid::OnSelectionChange);
    connect(v, &GridView::hotItem, this, &ucMyGrid::HotItemChange);
    connect(v, &GridView::editRequest, this, &ucMyGrid::OnEditRequest);
    connect(v, &GridView::endOfEdit, this, &ucMyGrid::OnEndOfEdit);
    connect(v, &GridView::editEnded, this, &ucMyGrid::OnEditEnd);
    connect(v, &GridView::keyDown, this, &ucMyGrid::OnKeyDown);
    connect(v, &GridView::keyUp, this, &ucMyGrid::OnKeyUp);
    connect(v, &GridView::mouseDown, this, &ucMyGrid::MouseDown);
    connect(v, &GridView::mouseMoved, this, &ucMyGrid::MouseMove);
    connect(v, &GridView::mouseUp, this, &ucMyGrid::OnMouseUp);
    connect(v, &GridView::doubleClick, this, &ucMyGrid::OnDblClick);
    connect(v, &GridView::scrolled, this, [this](int bar) {
        HideBrowse();
        emit ScrollChange(bar);
    });
    connect(m_cmbEdit, &GridComboEdit::aboutToDropDown, this, [this] {
        // Recorded before the signal, so the column is already known while the owner answers
        // DropDown, for instance by filling the list.
        m_lastDropDownCol = col();
        emit DropDown(Row(), col());
    });
    // Picking an entry ends the edit at once: OnEndOfEdit stores the chosen text, then OnEditEnd
    // hides and empties the list.
    connect(m_cmbEdit, qOverload<int>(&QComboBox::activated), this, [this] { m_view->EndEdit(); });
    connect(m_cmdBrowse, &QPushButton::clicked, this, &ucMyGrid::OnBrowseClick);
}

ucMyGrid::~ucMyGrid() = default;

// ---------------------------------------------------------------- layout and colours

void ucMyGrid::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    m_view->setGeometry(rect());
}

void ucMyGrid::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    m_view->setFocus();
}

void ucMyGrid::ApplyPalette()
{
    // Every colour setter stores its value and then comes here, where the palette is built anew
    // from the stored fields. System colours are resolved at this moment and stay as they are
    // until the next call.
    QPalette p = m_view->palette();
    const QColor base = OleColor::ToQColor(m_backColor);
    const QColor sel = OleColor::ToQColor(m_backColorSel);
    p.setColor(QPalette::Base, base);
    // A faint tint of the selection colour marks every other row.
    const QColor alt = QColor::fromRgbF(base.redF() * 0.95f + sel.redF() * 0.05f,
                                        base.greenF() * 0.95f + sel.greenF() * 0.05f,
                                        base.blueF() * 0.95f + sel.blueF() * 0.05f);
    // With a white base and a selection channel of 0, that channel becomes 0.95, about 242 of 255.
    p.setColor(QPalette::AlternateBase, alt);
    p.setColor(QPalette::Text, OleColor::ToQColor(m_foreColor));
    p.setColor(QPalette::Highlight, sel);
    p.setColor(QPalette::HighlightedText, OleColor::ToQColor(m_foreColorSel));
    // The active and inactive groups share the selection colours, so a selection keeps them when
    // the grid loses the focus.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Highlight, sel);
        p.setColor(group, QPalette::HighlightedText, OleColor::ToQColor(m_foreColorSel));
    }
    m_view->setPalette(p);
    m_view->Lines().color = OleColor::ToQColor(m_gridColor);
    m_view->LinesChanged();
}

void ucMyGrid::SetBackColor(int c) { m_backColor = c; ApplyPalette(); }
void ucMyGrid::SetBackColorSel(int c) { m_backColorSel = c; ApplyPalette(); }
void ucMyGrid::SetForeColor(int c) { m_foreColor = c; ApplyPalette(); }
void ucMyGrid::SetForeColorSel(int c) { m_foreColorSel = c; ApplyPalette(); }
void ucMyGrid::SetGridColor(int c) { m_gridColor = c; ApplyPalette(); }
int ucMyGrid::GridColorFixed() const { return int(OleColor::ButtonFace); }

// ---------------------------------------------------------------- plain properties

void ucMyGrid::SetTreeMode(bool on)
{
    // Tree rows belong to the node above them by position alone, so a header sort would tear them
    // apart; tree mode therefore forbids it. Turning the mode off allows sorting again. Row mode
    // follows the flag, whatever it was before.
    m_treeMode = on;
    m_allowRowSort = !on;
    m_view->SetRowMode(on);
}

bool ucMyGrid::RowMode() const { return m_view->RowMode(); }
void ucMyGrid::SetRowMode(bool on) { m_view->SetRowMode(on); }

void ucMyGrid::SetBorderStyle(int style)
{
    m_borderStyle = style;
    m_view->setFrameShape(style == 0 ? QFrame::NoFrame : QFrame::StyledPanel);
}

bool ucMyGrid::HotTrack() const { return m_view->HotTrack(); }
void ucMyGrid::SetHotTrack(bool on) { m_view->SetHotTrack(on); }
bool ucMyGrid::MultiSelect() const { return m_view->MultiSelect(); }
void ucMyGrid::SetMultiSelect(bool on) { m_view->SetMultiSelect(on); }
bool ucMyGrid::StretchLastColumnToFit() const { return m_view->StretchLastColumn(); }
void ucMyGrid::SetStretchLastColumnToFit(bool on) { m_view->SetStretchLastColumn(on); }
bool ucMyGrid::GridLines() const { return m_view->Lines().on; }
void ucMyGrid::SetGridLines(bool on) { m_view->Lines().on = on; m_view->LinesChanged(); }
bool ucMyGrid::Editable() const { return m_view->Editable(); }
void ucMyGrid::SetEditable(bool on) { m_view->SetEditable(on); }

// These four each ask the view for the current cell's rectangle, in twips, and keep one part of
// it; without a current cell they answer 0.
int ucMyGrid::CellLeft() const { int l = 0, t = 0, w = 0, h = 0; return m_view->CellBoundary(Row(), col(), &l, &t, &w, &h) ? l : 0; }
int ucMyGrid::CellTop() const { int l = 0, t = 0, w = 0, h = 0; return m_view->CellBoundary(Row(), col(), &l, &t, &w, &h) ? t : 0; }
int ucMyGrid::CellWidth() const { int l = 0, t = 0, w = 0, h = 0; return m_view->CellBoundary(Row(), col(), &l, &t, &w, &h) ? w : 0; }
int ucMyGrid::CellHeight() const { int l = 0, t = 0, w = 0, h = 0; return m_view->CellBoundary(Row(), col(), &l, &t, &w, &h) ? h : 0; }

int ucMyGrid::ColumnTag(int c) const
{
    // Column 0 reads as 0 and ignores writes. Another missing column throws here, while ColType
    // answers 0 for it.
    if (c == 0)
        return 0;
    const GridColumn* column = m_model->Column(c);
    if (!column)
        Fail("ColumnTag: no such column");
    return column->tagNumber;
}

void ucMyGrid::SetColumnTag(int c, int type)
{
    if (c == 0)
        return;
    if (!m_model->ValidCol(c))
        Fail("ColumnTag: no such column");
    // Setting the type also resets the sort type, so a sort type of the caller's own has to be set
    // after the tag.
    m_model->SetSortType(c, type == 3 ? GridSortType::Check : GridSortType::Text);
    m_model->SetTag(c, QString::number(type));
}

int ucMyGrid::ColType(int c) const
{
    // The types the editing code tells apart: 0 is not editable, 1 uses the text editor, 2 the
    // list editor, and 3 is a check box without an editor.
    const GridColumn* column = m_model->Column(c);
    return column ? column->tagNumber : 0;
}

QFont ucMyGrid::Font() const { return m_view->font(); }

void ucMyGrid::SetFont(const QFont& f)
{
    m_view->setFont(f);
    // OnEditRequest builds the editor's font from the model's base font, so the model has to get
    // the new font along with the view.
    m_model->SetBaseFont(f);
    // The default row height follows the font: a font 16 pixels high gives rows of 24.
    m_view->verticalHeader()->setDefaultSectionSize(QFontMetrics(f).height() + 8);
}

int ucMyGrid::ColumnSortType(int c) const
{
    const GridColumn* column = m_model->Column(c);
    return column ? column->sortType : 0;
}

void ucMyGrid::SetColumnSortType(int c, int type) { m_model->SetSortType(c, type); }

int ucMyGrid::ColWidth(int c) const
{
    if (!m_model->ValidCol(c))
        return 0;
    // The view counts columns from 0, hence the - 1. The width is in pixels, unlike CellWidth,
    // which answers in twips.
    return m_view->columnWidth(c - 1);
}

void ucMyGrid::SetColWidth(int c, int width)
{
    if (m_model->ValidCol(c) && width >= 0)
        m_view->setColumnWidth(c - 1, width);
}

int ucMyGrid::MouseRow() const { return m_view->MouseRow(); }
int ucMyGrid::MouseCol() const { return m_view->MouseCol(); }
int ucMyGrid::Row() const { return m_view->CurrentRow(); }

void ucMyGrid::SetRow(int r)
{
    if (!m_model->ValidRow(r))
        return;
    // With no current column yet, column 1 is taken, because a 0 would make SetCurrent clear the
    // current cell. SetCol does the same for the row.
    m_view->SetCurrent(r, std::max(1, col()));
}

int ucMyGrid::col() const { return m_view->CurrentCol(); }

void ucMyGrid::SetCol(int c)
{
    if (!m_model->ValidCol(c))
        return;
    m_view->SetCurrent(std::max(1, Row()), c);
}

void ucMyGrid::SetScrollBars(int bars)
{
    m_scrollBars = bars;
    // Bit 1 allows the horizontal bar and bit 2 the vertical one, so 0 allows neither and 3 both.
    // An allowed bar still shows only when the content needs it.
    m_view->setHorizontalScrollBarPolicy((bars & 1) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy((bars & 2) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

// In the default rounding mode a half goes to the even number: 8.5 gives 8 and 9.5 gives 10. A
// font sized in pixels has no point size and gives -1.
int ucMyGrid::FontSize() const { return int(std::nearbyint(m_view->font().pointSizeF())); }

void ucMyGrid::SetFontSize(int size)
{
    QFont f = m_view->font();
    // A size of 0 or less keeps the current size, but the font is still applied again.
    if (size > 0)
        f.setPointSize(size);
    SetFont(f);
}

QString ucMyGrid::FontName() const { return m_view->font().family(); }

void ucMyGrid::SetFontName(const QString& name)
{
    QFont f = m_view->font();
    f.setFamily(name);
    SetFont(f);
}

int ucMyGrid::rows() const { return m_model->Rows(); }

void ucMyGrid::SetRows(int n)
{
    if (n < 0)
        return;
    // Zero does more than set the count: it clears the grid, leaves tree mode and takes the images
    // off the remaining headers. A negative count is ignored.
    if (n != 0) {
        m_model->SetRows(n);
    } else {
        m_model->ClearGrid(false);
        m_treeMode = false;
        for (int c = 1; c <= m_model->Cols(); ++c)
            m_model->SetHeaderImage(c, -1);
    }
    HideBrowse();
}

int ucMyGrid::cols() const { return m_model->Cols(); }

void ucMyGrid::SetCols(int n)
{
    // Columns are removed from the right end or added after the last, so those that stay keep
    // their numbers. Here c is the count so far, which makes c + 1 the column just added: going
    // from 2 to 4 sets up columns 3 and 4. Their tag of 0 leaves them not editable until
    // SetColumnTag is called.
    int c = m_model->Cols();
    while (n < c && c > 0)
        m_model->RemoveColumn(c--);
    for (; c < n; ++c) {
        m_model->AddColumn(QString(), QStringLiteral(" "));
        m_model->SetColumnFlag(c + 1, true);
        m_model->SetTag(c + 1, QStringLiteral("0"));
    }
}

bool ucMyGrid::IsCheckedIcon(int icon, bool* ok) const
{
    // A cell stores an image index and not a key, so the key is turned into its index before
    // comparing.
    int checked = -1;
    *ok = GridImages::CellIndex(kChecked, &checked);
    return *ok && icon == checked;
}

QString ucMyGrid::TextMatrix(int row, int c) const
{
    // Row 0 stands for the headers. A missing column or cell reads as an empty string and does not
    // throw.
    if (row == 0) {
        const GridColumn* column = m_model->Column(c);
        return column ? column->header : QString();
    }
    const GridCell* cell = m_model->Cell(row, c);
    if (!cell)
        return QString();
    if (ColType(c) != 3)
        return cell->text;
    bool ok = false;
    const bool checked = IsCheckedIcon(cell->icon, &ok);
    // When the list has no checked image the state cannot be read from the icon, and the cell
    // reads as 1.
    return (!ok || checked) ? QStringLiteral("1") : QStringLiteral("0");
}

void ucMyGrid::SetTextMatrix(int row, int c, const QString& s)
{
    if (c == 0)
        return;
    if (row == 0) {
        m_model->SetHeader(c, s);
        return;
    }
    // Text is stored without raising CellChange here, while the check box path raises it through
    // WriteCheck when the icon changes.
    if (ColType(c) != 3) {
        m_model->SetText(row, c, s);
        return;
    }
    // Only 1, T, TRUE, Y and YES, in upper or lower case, set the check; other text, such as "on"
    // or "2", clears it.
    const QString u = s.toUpper();
    const bool on = s == QLatin1String("1") || u == QLatin1String("T") || u == QLatin1String("TRUE")
        || u == QLatin1String("Y") || u == QLatin1String("YES");
    WriteCheck(row, c, on ? 1 : 0);
}

void ucMyGrid::WriteCheck(int row, int c, int value)
{
    const GridCell* cell = m_model->Cell(row, c);
    if (!cell)
        return;
    // The old icon is read before the writes below, because the comparison at the end needs it:
    // CellChange is raised only when the icon really differs.
    const int before = cell->icon;
    int checked = -1;
    const bool ok = GridImages::CellIndex(kChecked, &checked);
    // 1 checks, 0 clears and any other value toggles; OnEditRequest passes -1. Toggling a cell
    // whose icon is -1 sets the checked image, and toggling again brings back -1. Without a
    // checked image in the list only clearing has an effect on the icon.
    if (value == 1) {
        if (ok)
            m_model->SetIcon(row, c, checked);
    } else if (value == 0) {
        m_model->SetIcon(row, c, -1);
    } else if (ok) {
        m_model->SetIcon(row, c, before != checked ? checked : -1);
    }
    m_model->SetIndent(row, c, 6);
    if (m_model->Cell(row, c)->icon != before)
        emit CellChange(row, c);
}

QString ucMyGrid::TextMatrixOrg(int row, int c) const
{
    if (!m_org || !m_model->ValidRow(row))
        return QString();
    // The original is found through the row's item data and not its position. A row saved as 5
    // that now stands at place 2 with its item data is still compared with saved row 5.
    return m_org->Text(m_model->RowItemData(row), c);
}

QString ucMyGrid::Text() const { return TextMatrix(Row(), col()); }
void ucMyGrid::SetText(const QString& s) { SetTextMatrix(Row(), col(), s); }

void ucMyGrid::Clear(bool pRemove, bool pAllowGrouping, bool pShowGridLines, bool pAllowSorting)
{
    m_lastDropDownCol = -1;
    // -1 is no row number, so a mouse release with no key press before it raises RowChange, even
    // if the row number is the same as before.
    m_lastRow = -1;
    HideBrowse();
    // An open edit is cancelled before the cells go, so that no editor can later write its text
    // into the emptied grid.
    if (m_view->IsEditing())
        m_view->CancelEdit();
    m_model->ClearGrid(pRemove);
    for (int c = 1; c <= m_model->Cols(); ++c)
        m_model->SetHeaderImage(c, -1);
    m_model->SetAllowGrouping(pAllowGrouping);
    SetGridLines(pShowGridLines);
    m_allowRowSort = pAllowSorting;
    m_treeMode = false;
}

int ucMyGrid::CellStatus(int pRow, int pCol) const
{
    // Results: -1 for a missing or hidden row, 2 for a row without item data, 1 for a cell that
    // differs from its original and 0 for an equal one. SaveOriginalValues numbers rows from 1, so
    // item data of 0 is taken to mean a row added since.
    if (!m_model->ValidRow(pRow) || !m_model->RowVisible(pRow))
        return -1;
    if (m_model->RowItemData(pRow) == 0)
        return 2;
    return TextMatrix(pRow, pCol) != TextMatrixOrg(pRow, pCol) ? 1 : 0;
}

int ucMyGrid::RowStatus(int pRow) const
{
    // The hidden test comes first, so a new row that has been marked deleted answers -1 and not 2.
    // After that, one changed cell is enough for 1.
    if (!m_model->ValidRow(pRow) || !m_model->RowVisible(pRow))
        return -1;
    if (m_model->RowItemData(pRow) == 0)
        return 2;
    for (int c = 1; c <= m_model->Cols(); ++c)
        if (CellStatus(pRow, c) == 1)
            return 1;
    return 0;
}

void ucMyGrid::AutoWidthColumn(int pCol)
{
    if (m_model->ValidCol(pCol))
        m_view->resizeColumnToContents(pCol - 1);
}

void ucMyGrid::AutosizeCols(int pMinWidth, int pStart, int pEnd, int pMaxWidth)
{
    // Without a maximum the limit is half the control's width: 250 for a width of 500. It is
    // applied after the minimum and so wins a conflict: a minimum of 300 with that limit gives
    // 250. A start or end of -1 means the first or last column.
    const int ceiling = pMaxWidth != 0 ? pMaxWidth : int(std::nearbyint(width() / 2.0));
    const int first = pStart == -1 ? 1 : pStart;
    const int last = pEnd == -1 ? cols() : pEnd;
    for (int c = first; c <= last; ++c) {
        if (!m_model->ValidCol(c))
            continue;
        AutoWidthColumn(c);
        int w = ColWidth(c);
        if (pMinWidth > 0 && w < pMinWidth)
            w = pMinWidth;
        if (w > ceiling)
            w = ceiling;
        SetColWidth(c, w);
    }
}

// ---------------------------------------------------------------- list editor

// The list's entries never replace the text being edited.
void ucMyGrid::ComboxClear()
{
    const QString text = m_cmbEdit->currentText();
    m_cmbEdit->clear();
    m_cmbEdit->setEditText(text);
}

void ucMyGrid::ComboxAddItem(const QString& pText)
{
    // The first item added to an empty combo box becomes current and puts its text into the edit
    // field, so the typed text is kept and written back.
    const QString text = m_cmbEdit->currentText();
    m_cmbEdit->addItem(pText);
    m_cmbEdit->setEditText(text);
}

void ucMyGrid::ComboxSort()
{
    QStringList items;
    for (int i = 0; i < m_cmbEdit->count(); ++i)
        items << m_cmbEdit->itemText(i);
    // Rewriting the current item's text also changes the edit field, so this is saved before the
    // loop below. Only texts change places; the number of items stays the same.
    const QString text = m_cmbEdit->currentText();
    // Exact comparison, code unit by code unit: "B" before "a".
    std::sort(items.begin(), items.end(), [](const QString& a, const QString& b) { return a.compare(b) < 0; });
    for (int i = 0; i < items.size(); ++i)
        m_cmbEdit->setItemText(i, items[i]);
    m_cmbEdit->setEditText(text);
}

void ucMyGrid::ComboxSetText(const QString& pText) { m_cmbEdit->setEditText(pText); }
int ucMyGrid::ComboxListCount() const { return m_cmbEdit->count(); }

// ---------------------------------------------------------------- rows and icons

void ucMyGrid::MarkDeleteRow(int pRow)
{
    // The row is hidden and not removed, so its data and item data can still be read, and
    // RowStatus answers -1 for it. A pRow of -1 means the current row.
    m_model->SetRowVisible(pRow == -1 ? Row() : pRow, false);
}

void ucMyGrid::SwitchRows(int pFrom, int pTo)
{
    HideBrowse();
    if (!m_model->ValidRow(pFrom) || !m_model->ValidRow(pTo))
        return;
    // Redraw is off during the swap, so the two rows are not shown half exchanged.
    m_model->SetRedraw(false);
    m_model->SwapRowContents(pFrom, pTo);
    m_model->SetRedraw(true);
}

void ucMyGrid::AddRow(int pBeforeRow)
{
    if (!m_model->AddRow(pBeforeRow))
        Fail("AddRow: no such position");
    // Rows may have shifted, which would leave the button beside the wrong one.
    HideBrowse();
}

void ucMyGrid::RemoveRow(int pRow)
{
    m_model->RemoveRow(pRow);
    HideBrowse();
}

void ucMyGrid::RemoveColumn(int pCol) { m_model->RemoveColumn(pCol); }

void ucMyGrid::EnsureVisible(int pRow, int pCol)
{
    // Model indexes count from 0, and a pCol of -1 means the first column. An invalid index
    // scrolls nothing.
    const QModelIndex i = m_model->index(pRow - 1, (pCol == -1 ? 1 : pCol) - 1);
    if (i.isValid())
        m_view->scrollTo(i);
}

void ucMyGrid::CellDetails(int lRow, int lCol, const QString& sText, const QString& iKey, int pBackColor,
                           int pForeColor, int pIndent)
{
    // -1 means no image, which is what an empty key gives.
    int icon = -1;
    if (!iKey.isEmpty() && !GridImages::CellIndex(iKey, &icon))
        icon = 0; // an unknown key shows the list's first image
    m_model->SetCellDetails(lRow, lCol, sText, icon, pBackColor, pForeColor, pIndent);
}

bool ucMyGrid::CheckCellIcon(const QString& pRow, const QString& pCol, const QString& pIcon) const
{
    const int r = ValOf(pRow);
    const int c = ValOf(pCol);
    int index = -1;
    // Row 0 is compared against the header images, other rows against the cell images. True also
    // comes back when the cell, the column or the key is not found, so it does not prove that the
    // icon is there.
    if (r != 0) {
        const GridCell* cell = m_model->Cell(r, c);
        if (!cell || !GridImages::CellIndex(pIcon, &index))
            return true;
        return cell->icon == index;
    }
    const GridColumn* column = m_model->Column(c);
    if (!column || !GridImages::HeaderIndex(pIcon, &index))
        return true;
    return column->headerImage == index;
}

void ucMyGrid::SetCellIcon(const QString& pRow, const QString& pCol, const QString& pIcon)
{
    const int r = ValOf(pRow);
    const int c = ValOf(pCol);
    int index = -1;
    // An empty key leaves the index at -1 and so removes the image. An unknown key changes
    // nothing, unlike in CellDetails.
    if (!pIcon.isEmpty()) {
        if (r != 0 ? !GridImages::CellIndex(pIcon, &index) : !GridImages::HeaderIndex(pIcon, &index))
            return;
    }
    if (r != 0)
        m_model->SetIcon(r, c, index);
    else
        m_model->SetHeaderImage(c, index);
}

// ---------------------------------------------------------------- sorting and tree

QString ucMyGrid::ColumnSortImage(int c) const
{
    // The direction is read from the image shown in the header and not from the column's sort
    // order; any other image gives an empty string.
    const GridColumn* column = m_model->Column(c);
    if (!column || column->headerImage < 0)
        return QString();
    int index = -1;
    if (GridImages::HeaderIndex(kAsc, &index) && index == column->headerImage)
        return kAsc;
    if (GridImages::HeaderIndex(kDes, &index) && index == column->headerImage)
        return kDes;
    return QString();
}

void ucMyGrid::SetColumnSortImage(int c, const QString& value)
{
    int index = -1;
    // This changes only the arrow and sorts nothing. Anything but exactly ASC or DES removes the
    // image.
    if ((value == kAsc || value == kDes) && GridImages::HeaderIndex(value, &index))
        m_model->SetHeaderImage(c, index);
    else
        m_model->SetHeaderImage(c, -1);
}

bool ucMyGrid::AllowGrouping() const { return m_model->AllowGrouping(); }
void ucMyGrid::SetAllowGrouping(bool on) { m_model->SetAllowGrouping(on); }

bool ucMyGrid::ColumnIsGrouped(const QString& c) const
{
    const GridColumn* column = m_model->Column(m_model->ColumnFromText(c));
    return column && column->grouped;
}

void ucMyGrid::SetColumnIsGrouped(const QString& c, bool grouped)
{
    m_model->SetGrouped(m_model->ColumnFromText(c), grouped);
}

void ucMyGrid::ExpandAllNodes(bool expand)
{
    // Works on the model's group rows; tree nodes, which are marked by an icon, are opened and
    // closed by TreeExp and TreeCol.
    for (int r = 1; r <= m_model->Rows(); ++r)
        if (m_model->IsGroupRow(r))
            m_model->SetGroupExpanded(r, expand);
}

void ucMyGrid::HeaderSort(int c)
{
    if (!m_model->ValidCol(c))
        return;
    GridSortKeys& keys = m_model->SortObject();
    // The test tells which keys count as grouping: those of grouped columns, and only while
    // grouping is allowed. Keeping them in front lets the clicked column sort within the groups.
    keys.ClearNonGrouping([this](int k) {
        const GridColumn* column = m_model->Column(k);
        return column && column->grouped && m_model->AllowGrouping();
    });
    // A column already among the keys keeps its place; another goes after the last. With one
    // grouping key left and a new column, k becomes 2.
    int k = keys.IndexOf(c);
    if (k <= 0)
        k = keys.Count() + 1;
    keys.SetColumn(k, c);
    keys.SetSortType(k, m_model->Column(c)->sortType);
    // Each click flips the order between 1, shown as ascending, and 2; a column with any other
    // order starts at 1.
    const int order = m_model->Column(c)->sortOrder == 1 ? 2 : 1;
    m_model->SetSortOrder(c, order);
    keys.SetOrder(k, order);
    int asc = -1, des = -1;
    GridImages::HeaderIndex(kAsc, &asc);
    GridImages::HeaderIndex(kDes, &des);
    // One column at most carries an arrow, so images on the others are removed. If an arrow image
    // is not in the list its index stays -1 and the header shows none.
    for (int i = 1; i <= m_model->Cols(); ++i) {
        if (i == c)
            m_model->SetHeaderImage(i, order == 1 ? asc : des);
        else if (m_model->Column(i)->headerImage != -1)
            m_model->SetHeaderImage(i, -1);
    }
    // Sorting comes last, since it relies on the keys and orders set above.
    m_model->Sort();
}

bool ucMyGrid::NodeRow(int row, bool* expanded) const
{
    // A row is a node only by the image in its first column: TREECOL marks an open node, TREEEXP a
    // closed one. When the answer is false, expanded is left untouched.
    const GridCell* cell = m_model->Cell(row, 1);
    if (!cell || cell->icon < 0)
        return false;
    int exp = -1, colp = -1;
    const bool hasExp = GridImages::CellIndex(kTreeExp, &exp);
    const bool hasCol = GridImages::CellIndex(kTreeCol, &colp);
    if (hasCol && cell->icon == colp) {
        *expanded = true;
        return true;
    }
    if (hasExp && cell->icon == exp) {
        *expanded = false;
        return true;
    }
    return false;
}

void ucMyGrid::NodeToggle(int row)
{
    bool expanded = false;
    if (!NodeRow(row, &expanded))
        return;
    int icon = -1;
    // The image names the action the next toggle will take, so an open node gets TREEEXP as it
    // closes.
    if (GridImages::CellIndex(expanded ? kTreeExp : kTreeCol, &icon))
        m_model->SetIcon(row, 1, icon);
    const bool show = !expanded;
    bool dummy = false;
    // The redraw state found here is put back at the end, so a caller that had drawing off keeps
    // it off.
    const bool redraw = m_model->Redraw();
    m_model->SetRedraw(false);
    // A node's children run up to the next node row, whatever that node's state, so there is only
    // one level. With nodes at rows 1 and 5, toggling row 1 shows or hides rows 2 to 4.
    for (int r = row + 1; r <= m_model->Rows() && !NodeRow(r, &dummy); ++r)
        m_model->SetRowVisible(r, show);
    m_model->SetRedraw(redraw);
}

void ucMyGrid::SetAllTree(bool expand)
{
    WaitCursor wait;
    // Lets waiting paint events run before the loop blocks; other waiting events, and their
    // handlers, can run here as well.
    QCoreApplication::processEvents();
    m_model->SetRedraw(false);
    int icon = -1;
    const bool hasIcon = GridImages::CellIndex(expand ? kTreeCol : kTreeExp, &icon);
    bool dummy = false;
    for (int r = 1; r <= m_model->Rows(); ++r) {
        // Node rows stay visible even when collapsing, or nothing would be left to open them by.
        // All other rows follow the flag, including those above the first node.
        if (NodeRow(r, &dummy)) {
            m_model->SetRowVisible(r, true);
            if (hasIcon)
                m_model->SetIcon(r, 1, icon);
        } else {
            m_model->SetRowVisible(r, expand);
        }
    }
    m_model->SetRedraw(true);
}

void ucMyGrid::TreeCol() { SetAllTree(false); }
void ucMyGrid::TreeExp() { SetAllTree(true); }

// ---------------------------------------------------------------- copy, viewer, originals

void ucMyGrid::Copy()
{
    SetMousePointer(11);
    QCoreApplication::processEvents();
    // The text comes from TextMatrix, so check boxes are copied as 1 or 0 and not as images.
    const QString text = GridCopyText::Compose(
        rows(), cols(), [this](int r, int c) { return m_view->IsSelected(r, c); },
        [this](int r, int c) { return TextMatrix(r, c); });
    if (QClipboard* cb = QGuiApplication::clipboard()) {
        cb->clear();
        cb->setText(text);
    }
    SetMousePointer(0);
}

void ucMyGrid::BrowseCell(bool formatText, const QString& text, const QString& caption, int cellUpdate)
{
    if (cols() < 1 || rows() < 1)
        return;
    // The cell is fixed before the modal viewer opens, so an update goes to the cell it was opened
    // for, even if the current cell changes meanwhile.
    const int r = Row();
    const int c = col();
    QString value = text.isEmpty() ? TextMatrix(r, c) : text;
    if (formatText)
        value = QStringLiteral("-- Formatted by Trelvic\r\n") + ValueViewer::Format(value);
    // Updating needs a text column and a cellUpdate of 0 or 1; the owner can set another value in
    // BrowseBeforeShowWindow to have the value shown without the buttons.
    const bool writable = ColType(c) == 1 && (cellUpdate == 0 || cellUpdate == 1);
    ValueViewer::Request req;
    req.showButtons = writable;
    req.caption = !caption.isEmpty() ? caption
                                     : QStringLiteral("Row:%1 , Column:%2").arg(r).arg(TextMatrix(0, c));
    req.text = value;
    req.colorIndex = ColorIndex;
    req.parent = this;
    const bool updated = ValueViewer::Show(req);
    if (writable && updated)
        m_model->SetText(r, c, req.text);
}

void ucMyGrid::SaveOriginalValues()
{
    // The second model is made on the first call only; later calls clear it and fill it again.
    if (!m_org) {
        WaitCursor wait;
        QCoreApplication::processEvents();
        m_org = std::make_unique<GridModel>();
        m_org->setObjectName(QStringLiteral("vbGrid0"));
    }
    m_org->ClearGrid(true);
    for (int c = 1; c <= cols(); ++c)
        m_org->AddColumn(QString(), QStringLiteral(" "));
    if (rows() > 0)
        m_org->SetRows(rows());
    for (int r = 1; r <= rows(); ++r) {
        // Saving through TextMatrix stores check boxes as 1 or 0, the same form in which
        // CellStatus later compares them.
        for (int c = 1; c <= cols(); ++c)
            m_org->SetText(r, c, TextMatrix(r, c));
        // The item data becomes the saved row's number, the link that TextMatrixOrg follows. It
        // overwrites what SetRowData stored, and a later SetRowData on the row changes which
        // original it is compared with.
        m_model->SetRowItemData(r, r);
    }
}

int ucMyGrid::RowData(int row) const { return m_model->RowItemData(row); }
void ucMyGrid::SetRowData(int row, int value) { m_model->SetRowItemData(row, value); }

bool ucMyGrid::RowVisible(int row) const
{
    // A missing row throws, so a false answer can only mean a hidden row.
    if (!m_model->ValidRow(row))
        Fail("RowVisible: no such row");
    return m_model->RowVisible(row);
}

void ucMyGrid::SetRowVisible(int row, bool visible)
{
    if (!m_model->ValidRow(row))
        Fail("RowVisible: no such row");
    m_model->SetRowVisible(row, visible);
}

void ucMyGrid::SetColAlignment(int c, int alignment)
{
    m_model->SetColumnAlign(c, alignment == 1 ? 2 : (alignment == 2 ? 1 : 0));
    for (int r = 1; r <= rows(); ++r)
        m_model->SetCellAlign(r, c, alignment);
}

int ucMyGrid::ColAlignment(int c) const
{
    const GridColumn* column = m_model->Column(c);
    if (!column)
        Fail("ColAlignment: no such column");
    return column->align;
}

void ucMyGrid::SetMousePointer(int pointer)
{
    m_mousePointer = pointer;
    // Only 11 has a cursor of its own; other values are stored, and the widget goes back to the
    // inherited cursor.
    if (pointer == 11)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

bool ucMyGrid::NoVerticalGridLines() const { return m_view->Lines().noVertical; }
void ucMyGrid::SetNoVerticalGridLines(bool on) { m_view->Lines().noVertical = on; m_view->LinesChanged(); }
bool ucMyGrid::NoHorizontalGridLines() const { return m_view->Lines().noHorizontal; }
void ucMyGrid::SetNoHorizontalGridLines(bool on) { m_view->Lines().noHorizontal = on; m_view->LinesChanged(); }

namespace {
// The getters below read through the reference at once; the setters call this only for its
// exception and drop the result.
const GridCell& CellOrFail(const GridModel* m, int r, int c)
{
    const GridCell* cell = m->Cell(r, c);
    if (!cell)
        Fail("no such cell");
    return *cell;
}
} // namespace

bool ucMyGrid::CellBold(int r, int c) const { return CellOrFail(m_model, r, c).fontFlags & GridModel::Bold; }
void ucMyGrid::SetCellBold(int r, int c, bool on) { CellOrFail(m_model, r, c); m_model->SetFontFlag(r, c, GridModel::Bold, on); }
bool ucMyGrid::Italic(int r, int c) const { return CellOrFail(m_model, r, c).fontFlags & GridModel::Italic; }
void ucMyGrid::SetItalic(int r, int c, bool on) { CellOrFail(m_model, r, c); m_model->SetFontFlag(r, c, GridModel::Italic, on); }
bool ucMyGrid::Underline(int r, int c) const { return CellOrFail(m_model, r, c).fontFlags & GridModel::Underline; }
void ucMyGrid::SetUnderline(int r, int c, bool on) { CellOrFail(m_model, r, c); m_model->SetFontFlag(r, c, GridModel::Underline, on); }
int ucMyGrid::CellForeColor(int r, int c) const { return CellOrFail(m_model, r, c).foreColor; }
void ucMyGrid::SetCellForeColor(int r, int c, int color) { CellOrFail(m_model, r, c); m_model->SetForeColor(r, c, color); }
int ucMyGrid::CellBackColor(int r, int c) const { return CellOrFail(m_model, r, c).backColor; }
void ucMyGrid::SetCellBackColor(int r, int c, int color) { CellOrFail(m_model, r, c); m_model->SetBackColor(r, c, color); }

bool ucMyGrid::Redraw() const { return m_model->Redraw(); }
void ucMyGrid::SetRedraw(bool on) { m_model->SetRedraw(on); }

void ucMyGrid::CellBoundary(int row, int c, int& left, int& top, int& width, int& height) const
{
    int l = 0, t = 0, w = 0, h = 0;
    // When there is no such cell the caller's variables keep their values, so they should be set
    // beforehand.
    if (m_view->CellBoundary(row, c, &l, &t, &w, &h)) {
        left = l;
        top = t;
        width = w;
        height = h;
    }
}

QList<QWidget*> ucMyGrid::GetControls() const
{
    return {m_view, m_txtEdit, m_cmbEdit, m_cmdBrowse};
}

// ---------------------------------------------------------------- notifications

void ucMyGrid::HideBrowse() { m_cmdBrowse->hide(); }

void ucMyGrid::OnHeaderClick(int c)
{
    HideBrowse();
    // The owner hears of the click before any sorting and can cancel it; a cancelled click leaves
    // keys, arrows and rows alone.
    bool cancel = false;
    emit ColumnClick(c, &cancel);
    if (cancel || !m_allowRowSort || m_treeMode)
        return;
    HeaderSort(c);
}

void ucMyGrid::OnEditRequest(int row, int c, int key, bool* cancel)
{
    // The owner is asked first. Whenever cancel ends up true, the view does not enter its edit
    // state.
    emit RequestEdit(row, c, cancel);
    if (*cancel)
        return;
    // A type of 0 refuses editing, and m_copyKeyHeld keeps the key press that copied from also
    // starting an edit.
    const GridColumn* column = m_model->Column(c);
    if (!column || column->tagNumber == 0 || m_copyKeyHeld) {
        *cancel = true;
        return;
    }
    int l = 0, t = 0, w = 0, h = 0;
    m_view->CellBoundary(row, c, &l, &t, &w, &h);
    const QString& tag = column->tag;
    if (tag == QLatin1String("3")) {
        // A check box needs no editor: -1 toggles it, and the cancel ends the request there.
        WriteCheck(row, c, -1);
        *cancel = true;
        return;
    }
    // Any other type passes uncancelled, so the view counts as editing with no built-in editor
    // shown; OnSelectionChange cancels such an edit.
    if (tag != QLatin1String("1") && tag != QLatin1String("2"))
        return;
    const bool list = tag == QLatin1String("2");
    const QString start = m_model->Text(row, c);
    QLineEdit* line = list ? m_cmbEdit->lineEdit() : m_txtEdit;
    QWidget* editor = list ? static_cast<QWidget*>(m_cmbEdit) : m_txtEdit;
    // The printable key that started the edit is put in front of the old text, which is then
    // selected, so the next key replaces it. Key 65 on "12" gives "A12" with "12" selected. With a
    // lower key the whole old text is selected.
    if (key >= 32) {
        const QString text = QString(QChar(key)) + start;
        line->setText(text);
        line->setSelection(1, int(text.size()));
    } else {
        line->setText(start);
        line->selectAll();
    }
    const GridCell* cell = m_model->Cell(row, c);
    QFont f = m_model->BaseFont();
    if (cell && cell->fontFlags) {
        f.setBold(cell->fontFlags & GridModel::Bold);
        f.setItalic(cell->fontFlags & GridModel::Italic);
        f.setUnderline(cell->fontFlags & GridModel::Underline);
    }
    editor->setFont(f);
    QPalette p = editor->palette();
    // A back colour of -1 means the cell has none of its own, and the grid's colour is used.
    p.setColor(QPalette::Base, OleColor::ToQColor(cell && cell->backColor != -1 ? cell->backColor : m_backColor));
    editor->setPalette(p);
    // Cell rectangles are relative to the view and in twips, while the editors are children of
    // this widget and placed in pixels; hence the added position and the conversions.
    const QPoint grid = m_view->pos();
    const int px = Twips::FromPixelsY(1);
    if (!list) {
        m_txtEdit->setGeometry(grid.x() + Twips::ToPixelsX(l + 5), grid.y() + Twips::ToPixelsY(t + px + 10),
                               Twips::ToPixelsX(w - 5), Twips::ToPixelsY(h - 10));
    } else {
        m_cmbEdit->move(grid.x() + Twips::ToPixelsX(l), grid.y() + Twips::ToPixelsY(t + px));
        // The list takes the cell's width but keeps its own preferred height, whatever the row
        // height.
        m_cmbEdit->resize(Twips::ToPixelsX(w), m_cmbEdit->sizeHint().height());
    }
    // Showing comes before focusing, because a hidden widget cannot hold the focus.
    editor->show();
    editor->raise();
    editor->setFocus();
}

void ucMyGrid::OnEndOfEdit(int row, int c)
{
    const int type = ColType(c);
    if (!m_model->ValidCol(c) || type == 0 || type == 3)
        return;
    // The editors must be read here, before the view reports the edit as closed, since OnEditEnd
    // empties the list.
    const QString text = type == 2 ? m_cmbEdit->currentText() : m_txtEdit->text();
    // The view's own edit cell goes before the signal's arguments, which serve only when the view
    // holds none.
    const int er = m_view->EditRow() > 0 ? m_view->EditRow() : row;
    const int ec = m_view->EditCol() > 0 ? m_view->EditCol() : c;
    // Unchanged text is not written and raises no CellChange.
    if (text != m_model->Text(er, ec)) {
        m_model->SetText(er, ec, text);
        emit CellChange(row, c);
    }
}

void ucMyGrid::OnEditEnd()
{
    HideBrowse();
    m_txtEdit->hide();
    m_cmbEdit->hide();
    // Emptied so that the next edit, perhaps in another column, does not start with this one's
    // entries.
    m_cmbEdit->clear();
}

void ucMyGrid::OnSelectionChange(int row, int c)
{
    // Moving off a cell being edited ends its edit; one without an editor has nothing to keep.
    if (m_view->IsEditing()) {
        if (m_txtEdit->isVisible() || m_cmbEdit->isVisible())
            m_view->EndEdit();
        else
            m_view->CancelEdit();
    }
    // Raised after the old edit is settled, so the owner already sees its stored text. The browse
    // button comes last and can use what the owner changed here.
    emit SelectionChange(row, c);
    PlaceBrowseButton(row, c);
}

void ucMyGrid::PlaceBrowseButton(int row, int c)
{
    // While redraw is off the button is neither moved nor hidden.
    if (!m_showBrowse || !m_model->Redraw())
        return;
    if (ColType(c) == 3) {
        HideBrowse();
        return;
    }
    // Node rows get no button. CheckCellIcon also answers true for a missing row or image, and the
    // button is hidden then too.
    if (m_treeMode && (CheckCellIcon(QString::number(row), QStringLiteral("1"), kTreeExp)
                       || CheckCellIcon(QString::number(row), QStringLiteral("1"), kTreeCol))) {
        HideBrowse();
        return;
    }
    QString caption;
    bool cancel = false;
    emit BrowseBeforeShow(&caption, &cancel);
    if (cancel) {
        HideBrowse();
        return;
    }
    m_cmdBrowse->show();
    if (m_treeMode) {
        // In tree mode a wholly empty row gets no button; for other rows it goes beside the last
        // column, whichever cell is current.
        bool allEmpty = true;
        for (int i = 1; i <= cols() && allEmpty; ++i)
            allEmpty = TextMatrix(row, i).isEmpty();
        if (allEmpty) {
            HideBrowse();
            return;
        }
        c = cols();
    }
    int l = 0, t = 0, w = 0, h = 0;
    if (!m_view->CellBoundary(row, c, &l, &t, &w, &h))
        return;
    const int bw = Twips::FromPixelsX(m_cmdBrowse->width());
    // The button goes 5 twips right of the cell unless that falls within two button widths of the
    // view's right edge. With the view at 0, 6000 wide, and a button of 300, the limit is 5400, so
    // a cell ending at 5395 is already too far right.
    int x = l + w + 5;
    const int gridLeft = Twips::FromPixelsX(m_view->x());
    const int gridWidth = Twips::FromPixelsX(m_view->width());
    if (gridLeft + gridWidth - 2 * bw <= x) {
        // A single column takes the button inside its own right end. Otherwise it moves into the
        // right end of the column before: one ending at 4000 gives 4000 - 300 - 5 = 3695. If that
        // cell has no rectangle, x stays.
        if (cols() == 1) {
            x = l + w - bw - 5;
        } else {
            int pl = 0, pt = 0, pw = 0, ph = 0;
            if (m_view->CellBoundary(row, c - 1, &pl, &pt, &pw, &ph))
                x = pl + pw - bw - 5;
        }
    }
    m_cmdBrowse->move(Twips::ToPixelsX(x), Twips::ToPixelsY(t + 20));
    m_cmdBrowse->setText(caption.isEmpty() ? QStringLiteral("...") : caption);
    m_cmdBrowse->show();
    m_cmdBrowse->raise();
}

void ucMyGrid::OnBrowseClick()
{
    // The defaults left by an owner that answers nothing show the cell's own text, writable in a
    // text column. BrowseBeforeShowWindow is raised even after a cancel, which only stops the
    // viewer.
    bool cancel = false;
    bool formatText = false;
    QString text;
    emit BrowseClick(&cancel, &formatText, &text);
    QString caption;
    int cellUpdate = 0;
    emit BrowseBeforeShowWindow(&caption, &cellUpdate);
    if (!cancel)
        BrowseCell(formatText, text, caption, cellUpdate);
}

void ucMyGrid::OnKeyDown(int* keyCode, int* shift)
{
    // The owner may change the key or shift here, and the copy test below sees the changed values.
    emit KeyDown(keyCode, shift);
    // The row is noted at the press, so that the release can tell whether this key moved it.
    m_lastRow = Row();
    if (*keyCode == 67 && *shift == 2) {
        // Set before Copy, which processes waiting events and could let an edit request through.
        m_copyKeyHeld = true;
        Copy();
    }
}

void ucMyGrid::OnKeyUp(int* keyCode, int* shift)
{
    emit KeyUp(keyCode, shift);
    // The release of any key clears the flag, and edits can start again.
    m_copyKeyHeld = false;
    RowChangeCheck();
}

void ucMyGrid::OnMouseUp(int* button, int* shift, float* x, float* y)
{
    emit MouseUp(button, shift, x, y);
    RowChangeCheck();
}

void ucMyGrid::RowChangeCheck()
{
    const int r = Row();
    if (r != m_lastRow) {
        // Waiting events run before the owner is told. They, or the owner's handler, can move the
        // current row, so it is read again below and r is not reused.
        QCoreApplication::processEvents();
        emit RowChange();
    }
    m_lastRow = Row();
}

void ucMyGrid::OnDblClick()
{
    emit DblClick();
    // NodeToggle ignores rows that are not nodes, so a double click elsewhere has no effect on the
    // tree.
    if (m_treeMode)
        NodeToggle(Row());
}

bool ucMyGrid::eventFilter(QObject* o, QEvent* e)
{
    const bool inText = o == m_txtEdit;
    const bool inList = o == m_cmbEdit || o == m_cmbEdit->lineEdit();
    if (inText || inList) {
        if (e->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(e)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                m_view->EndEdit();
                // The key is consumed, so it does not also reach the editor or a parent such as a
                // dialog with a default button. Enter keeps the text, Escape drops it.
                return true;
            }
            if (k == Qt::Key_Escape) {
                m_view->CancelEdit();
                return true;
            }
        } else if (e->type() == QEvent::FocusOut && inText && m_txtEdit->isVisible()) {
            // Leaving the text editor keeps its text. When OnEditEnd hides the editor the focus
            // leaves too, but it is then no longer visible, so the edit is not ended twice. The
            // list editor is left out, as its focus can also go to its own popup.
            m_view->EndEdit();
        }
    }
    return QWidget::eventFilter(o, e);
}
