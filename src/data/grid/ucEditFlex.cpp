#include "data/grid/ucEditFlex.h"

#include "common/Clipboard.h"
#include "common/ChildWindow.h"
#include "common/ColorThemes.h"
#include "common/FieldText.h"
#include "common/MainWindowHost.h"
#include "controls/flexgrid/FlexGrid.h"
#include "controls/flexgrid/FlexGridModel.h"
#include "controls/shared/CellToolbar.h"
#include "controls/shared/EditGridModel.h"
#include "controls/shared/KeyedToolbar.h"
#include "controls/shared/ucEditGrid.h"
#include "controls/shared/ucText.h"
#include "data/chart/ucRptCtl.h"
#include "data/export/frmExportData.h"
#include "data/grid/CellEditKeys.h"
#include "data/grid/CellTypes.h"
#include "data/grid/CellValueActions.h"
#include "data/grid/CellWriter.h"
#include "data/grid/GridMouseActions.h"
#include "common/GridOptions.h"
#include "data/grid/GridPaintingOff.h"
#include "data/grid/GridRowLoader.h"
#include "data/grid/GridRowTexts.h"
#include "ora/OraDynaset.h"
#include "ora/OraFields.h"
#include "ora/core/OraTypes.h"
#include "platform/Dialogs.h"
#include "platform/IconRegistry.h"
#include "platform/OleColor.h"
#include "platform/PopupMenu.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"

#include <QApplication>
#include <QMouseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QScrollBar>

#include <cmath>
#include <exception>

namespace {
// The edit-mode picture in the corner cell; column 0 is never narrower than it plus 40 twips.
constexpr int kImgEditTwips = 240;
const QString kImageList = QStringLiteral("ilucEditGrid");

QString ErrorText(const std::exception& e) { return OraError::TextOf(e); }

KeyedToolbar* MakeBar(QWidget* parent, const QString& name)
{
    auto* bar = new KeyedToolbar(parent);
    bar->setObjectName(name);
    bar->setIconSize(QSize(16, 16));
    bar->hide();
    return bar;
}
} // namespace

ucEditFlex::ucEditFlex(QWidget* parent) : QWidget(parent)
{
    LoadGridOptions();
    MSFlexGrid1 = new FlexGrid(this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    ucEditGrid1 = new ucEditGrid(this);
    ucEditGrid1->setObjectName(QStringLiteral("ucEditGrid1"));
    ucEditGrid1->hide();
    T1 = new ucText(this);
    T1->setObjectName(QStringLiteral("T1"));
    T1->hide();
    tbAdd = MakeBar(this, QStringLiteral("tbAdd"));
    tbLeft = MakeBar(this, QStringLiteral("tbLeft"));
    tbEdit = MakeBar(this, QStringLiteral("tbEdit"));
    tbDel = MakeBar(this, QStringLiteral("tbDel"));
    tbRight = MakeBar(this, QStringLiteral("tbRight"));
    tbmore = MakeBar(this, QStringLiteral("tbmore"));
    picEdit = new QLabel(this);
    picEdit->setObjectName(QStringLiteral("picEdit"));
    picEdit->setAlignment(Qt::AlignCenter);
    picEdit->setAutoFillBackground(true);
    picEdit->hide();
    picEdit->installEventFilter(this);
    txtColor = new QLineEdit(this);
    txtColor->setObjectName(QStringLiteral("txtColor"));
    txtColor->hide();
    txtSel = new QLineEdit(this);
    txtSel->setObjectName(QStringLiteral("txtSel"));
    txtSel->hide();

    IconRegistry& icons = IconRegistry::Instance();
    tbLeft->AddButton(QStringLiteral("bFirst"), icons.Icon(kImageList, QStringLiteral("FIRST")), QStringLiteral("Goto First record"));
    tbLeft->AddButton(QStringLiteral("bPrevious"), icons.Icon(kImageList, QStringLiteral("PREV")), QStringLiteral("Previous Record"));
    tbRight->AddButton(QStringLiteral("bNext"), icons.Icon(kImageList, QStringLiteral("NEXT")), QStringLiteral("Next Record"));
    tbRight->AddButton(QStringLiteral("bLast"), icons.Icon(kImageList, QStringLiteral("LAST")), QStringLiteral("Goto Last Record"));
    tbEdit->AddButton(QStringLiteral("new"), icons.Icon(kImageList, QStringLiteral("ADD")), QStringLiteral("Create New Records"));
    tbDel->AddButton(QStringLiteral("del"), icons.Icon(kImageList, QStringLiteral("DEL")), QStringLiteral("Delete the Current Record"));
    tbAdd->AddButton(QStringLiteral("add"), icons.Icon(kImageList, QStringLiteral("SAVE")), QStringLiteral("Save Record"));
    tbAdd->AddButton(QStringLiteral("back"), icons.Icon(kImageList, QStringLiteral("BROWSEREC")), QStringLiteral("Back to browse records"));
    tbmore->AddButton(QStringLiteral("lob"), icons.Icon(QStringLiteral("ilucBrowse"), QStringLiteral("MORE")), QString(), true);
    tbmore->AddButton(QStringLiteral("object"), icons.Icon(QStringLiteral("ilucBrowse"), QStringLiteral("MORE")), QString(), true);
    const struct {
        const char *button, *caption, *key;
    } moreItems[] = {{"lob", "Open", "open"},          {"lob", "Open with...", "openwith"},
                     {"lob", "Save as...", "saveAs"},  {"lob", "Update...", "update"},
                     {"lob", "-", "sep"},              {"lob", "Set as Null", "setNull"},
                     {"lob", "Set as Empty", "setEmpty"}, {"object", "Edit ...", "edit"},
                     {"object", "Set as Null", "setNull"}};
    for (const auto& i : moreItems)
        tbmore->AddMenuItem(QLatin1String(i.button), QLatin1String(i.caption), QLatin1String(i.key));
    m_values = std::make_unique<CellValueActions>(*this);
    m_mouse = std::make_unique<GridMouseActions>(*this);
    m_rows = std::make_unique<GridRowLoader>(*this);
    m_texts = std::make_shared<GridRowTexts>(*this);
    MSFlexGrid1->Model()->Store().SetSource(m_texts);
    connect(tbLeft, &KeyedToolbar::ButtonClick, this, [this](const QString& key) {
        if (key == QLatin1String("bFirst"))
            FirstRec();
        else if (key == QLatin1String("bPrevious"))
            MovePrevRecord();
    });
    connect(tbRight, &KeyedToolbar::ButtonClick, this, [this](const QString& key) {
        if (key == QLatin1String("bNext"))
            MoveNextRecord();
        else if (key == QLatin1String("bLast"))
            LastRec();
    });
    connect(tbAdd, &KeyedToolbar::ButtonClick, this, &ucEditFlex::OnAddButton);
    connect(tbEdit, &KeyedToolbar::ButtonClick, this, [this](const QString& key) {
        if (key == QLatin1String("new"))
            SetViewMode(true, true);
    });
    connect(tbDel, &KeyedToolbar::ButtonClick, this, [this](const QString& key) {
        if (key != QLatin1String("del") || !HasDataRows())
            return;
        const QString question = QStringLiteral("Delete the current record (") +
                                 MSFlexGrid1->TextMatrix(MSFlexGrid1->Row(), 0) + QStringLiteral(") ?");
        if (Dialogs::Get().MsgBox(question, Mb::YesNo | Mb::DefaultButton2, QString(), this) == Mb::Yes)
            DeleteRecord();
    });
    connect(tbmore, &KeyedToolbar::ButtonClick, this, [this](const QString& key) {
        if (key == QLatin1String("lob") || key == QLatin1String("object"))
            m_values->ViewCellValue(0);
    });
    connect(tbmore, &KeyedToolbar::ButtonMenuClick, this,
            [this](const QString& button, QAction* item) { m_values->MenuPick(button, item->data().toString()); });

    // Start-up: the grid font for the grid, the editor and the measuring of texts.
    MSFlexGrid1->setFont(GridFont(MSFlexGrid1->font()));
    setFont(MSFlexGrid1->font());
    T1->setFontName(MSFlexGrid1->font().family());
    T1->setFontSize(int(std::lround(MSFlexGrid1->font().pointSizeF())));
    gEditFlag = false;
    QPalette sel = txtColor->palette();
    sel.setColor(QPalette::Base, OleColor::ToQColor(MSFlexGrid1->BackColorSel()));
    sel.setColor(QPalette::Text, OleColor::ToQColor(MSFlexGrid1->ForeColorSel()));
    txtColor->setPalette(sel);
    AllowEdit = true;
    SetEditable(false);

    ucEditGrid1->showMenu = false;
    ucEditGrid1->chkBoxCol = 0;
    ucEditGrid1->UseOtherBrowser = true;
    ucEditGrid1->setCols(3);
    ucEditGrid1->setRows(1);
    ucEditGrid1->SetTextMatrix(0, 1, QStringLiteral("Field Name"));
    ucEditGrid1->SetTextMatrix(0, 2, QStringLiteral("Value"));
    ucEditGrid1->Model()->SetColAlignment(1, Qt::AlignLeft | Qt::AlignTop);
    ucEditGrid1->Model()->SetColAlignment(2, Qt::AlignLeft | Qt::AlignTop);
    ucEditGrid1->Model()->SetColData(1, -1);
    ucEditGrid1->Model()->SetColData(2, -1);
    connect(ucEditGrid1, &ucEditGrid::ChangeWithCancel, this, &ucEditFlex::OnRecordChange, Qt::DirectConnection);
    connect(ucEditGrid1, &ucEditGrid::MouseUp, this, &ucEditFlex::OnRecordMouseUp);
    connect(ucEditGrid1, &ucEditGrid::OLEDragDrop, this,
            [this](const QMimeData* data, int& effect, int button, int shift, double x, double y) {
                emit OLEDragDrop(data, effect, button, shift, float(x), float(y));
            },
            Qt::DirectConnection);
    connect(ucEditGrid1, &ucEditGrid::EnterCell, this, [this] { m_values->RecordEnterCell(); });
    connect(ucEditGrid1, &ucEditGrid::StartEdit, this, [this](bool& allow) { m_values->RecordStartEdit(allow); },
            Qt::DirectConnection);
    connect(ucEditGrid1, &ucEditGrid::ClickMore, this, [this](int, int) { m_values->RecordClickMore(); });
    connect(ucEditGrid1, &ucEditGrid::tbMoreButtonMenuClick, this, [this](int, int, QAction* item) {
        // The item hangs in the menu of its button, whose name is the button's key.
        const QObject* menu = item ? item->parent() : nullptr;
        const QString button = menu && menu->parent() ? menu->parent()->objectName() : QString();
        m_values->MenuPick(button, item ? item->data().toString() : QString());
    });
    if (QTableView* inner = ucEditGrid1->GetFlex())
        inner->installEventFilter(this);

    connect(T1, &ucText::KeyDown, this, &ucEditFlex::OnEditorKeyDown, Qt::DirectConnection);
    connect(T1, &ucText::LostFocus, this, &ucEditFlex::OnEditorLostFocus);
    T1->hwnd()->installEventFilter(this);
    connect(MSFlexGrid1, &FlexGrid::KeyDown, this, &ucEditFlex::OnGridKeyDown, Qt::DirectConnection);
    connect(MSFlexGrid1, &FlexGrid::KeyPress, this, &ucEditFlex::OnGridKeyPress, Qt::DirectConnection);
    connect(MSFlexGrid1, &FlexGrid::LeaveCell, this, &ucEditFlex::OnGridLeaveCell);
    connect(MSFlexGrid1, &FlexGrid::LostFocus, this, [this] {
        m_mouse->gColumnDrag = false;
        tbmore->hide();
    });

    connect(MSFlexGrid1, &FlexGrid::EnterCell, this, &ucEditFlex::CellEntered);
    connect(MSFlexGrid1, &FlexGrid::Scroll, this, [this]() {
        if (EndCellEdit())
            m_rows->OnGridScroll();
    });
    connect(MSFlexGrid1, &FlexGrid::Click, this, [this] {
        if (MSFlexGrid1->Cols() >= 2 && MSFlexGrid1->Rows() >= 2)
            gOrgText = MSFlexGrid1->Text();
        m_values->PlaceCellButton();
        emit Click();
    });
    connect(MSFlexGrid1, &FlexGrid::DblClick, this, [this] {
        emit DblClick();
        if (MSFlexGrid1->MouseRow() != 0 && gEditFlag)
            ShowCellEditor();
    });
    connect(MSFlexGrid1, &FlexGrid::GotFocus, this, [this]() { gFocusCtl = MSFlexGrid1; });
    m_mouse->Attach();
    connect(MSFlexGrid1, &FlexGrid::OLEDragDrop, this,
            [this](const QMimeData* data, int& effect, int button, int shift, float x, float y) {
                emit OLEDragDrop(data, effect, button, shift, x, y);
            },
            Qt::DirectConnection);
    Layout();
}

ucEditFlex::~ucEditFlex()
{
    // The children outlive the members their signals reach: cut them off first.
    for (QObject* child : children())
        QObject::disconnect(child, nullptr, this, nullptr);
    ClearObjects();
    MSFlexGrid1->Model()->Store().SetSource(nullptr);
    delete gRptCtl;
    gRptCtl = nullptr;
}

// ---- binding and loading -------------------------------------------------------------

void ucEditFlex::SetDynaset(const OraDynasetPtr& psqlDynaset, const OraDatabasePtr& pOradatabase,
                            const OraSessionPtr& poraSession)
{
    // An open edit belongs to the rows shown: written to their result before another comes.
    if (psqlDynaset != sqldynaset && sqldynaset && !m_busy)
        SettleOrCancelCellEdit();
    oraSession = poraSession;
    oraDatabase = pOradatabase;
    sqldynaset = psqlDynaset;
}

void ucEditFlex::LoadHeader()
{
    OraFields& fields = sqldynaset->Fields();
    const int n = fields.count();
    GridPaintingOff off(MSFlexGrid1);
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setCols(n + 1);
    for (int i = 0; i < n; ++i) {
        MSFlexGrid1->setTextMatrix(0, i + 1, fields[i].Name());
        MSFlexGrid1->setColData(i + 1, i);
    }
    MSFlexGrid1->setFixedCols(MSFlexGrid1->Cols() > 1 ? 1 : 0);
    MSFlexGrid1->setFixedRows(MSFlexGrid1->Rows() > 1 ? 1 : 0);
}

void ucEditFlex::SizeColumns(FlexGrid* grid, int firstCol, int lastCol)
{
    GridPaintingOff off(grid);
    const int rows = grid->Rows();
    const int step = rows <= 100 ? 1 : 10;
    if (firstCol < 0)
        firstCol = 0;
    if (lastCol < 0)
        lastCol = grid->Cols() - 1;
    const QFontMetrics fm(grid->font());
    const int extra = fm.horizontalAdvance(QLatin1Char('W'));
    for (int c = firstCol; c <= lastCol && c < grid->Cols(); ++c) {
        int widest = 0;
        for (int r = 0; r < rows; r += step)
            widest = qMax(widest, fm.horizontalAdvance(grid->TextMatrix(r, c)));
        // The last row too: after Last it holds the longest numbers of the run.
        if (rows > 1)
            widest = qMax(widest, fm.horizontalAdvance(grid->TextMatrix(rows - 1, c)));
        const int twips = Twips::FromPixelsX(widest + extra);
        grid->setColWidth(c, twips >= 10000 ? 10000 : twips);
    }
    if (grid->ColWidth(0) < kImgEditTwips)
        grid->setColWidth(0, kImgEditTwips);
    grid->setFixedCols(grid->Cols() > 1 ? 1 : 0);
    grid->setFixedRows(grid->Rows() > 1 ? 1 : 0);
}

void ucEditFlex::WidenColumn0()
{
    if (MSFlexGrid1->ColWidth(0) < kImgEditTwips + 40)
        MSFlexGrid1->setColWidth(0, kImgEditTwips + 40);
}

void ucEditFlex::AutoColumnSizing()
{
    try {
        SizeColumns(MSFlexGrid1, -1, -1);
        WidenColumn0();
    } catch (...) {
    }
}

void ucEditFlex::Refresh(bool pRunAsReport)
{
    FlexGrid* g = MSFlexGrid1;
    if (m_busy) {
        m_pendingReload = pRunAsReport ? Reload::Report : Reload::Refresh;
        return;
    }
    SettleOrCancelCellEdit();
    if (!sqldynaset) {
        SetEditable(false);
        SetViewMode(false, false);
        g->setRows(2);
        g->setCols(2);
        g->setTextMatrix(1, 1, QString());
        return;
    }
    if (pRunAsReport) {
        CreateChartCtl();
        if (gRptCtl) {
            try {
                gRptCtl->ShowReportOption(sqldynaset);
            } catch (...) {
            }
            gRptCtl->raise();
            gRptCtl->show();
        }
        return;
    }
    if (gRptCtl)
        gRptCtl->hide();
    gHighlightRow = 0;
    gHighlightCol = 0;
    g->setRows(1);
    try {
        LoadHeader();
    } catch (...) {
    }
    m_rows->FetchNextRows(kFirstBlock);
    SizeColumns(g, -1, -1);
    if (g->Rows() > 1) {
        g->setRow(1);
        if (g->Col() == 0 && g->Cols() > 1)
            g->setCol(1);
    }
    WidenColumn0();
    SetEditable(false);
    SetViewMode(false, false);
}

void ucEditFlex::RefreshRecord()
{
    FlexGrid* g = MSFlexGrid1;
    if (m_busy) {
        if (m_pendingReload == Reload::None)
            m_pendingReload = Reload::Record;
        return;
    }
    SettleOrCancelCellEdit();
    if (!sqldynaset) {
        SetEditable(false);
        SetViewMode(false, false);
        g->setRows(1);
        g->setCols(1);
        return;
    }
    gHighlightRow = 0;
    gHighlightCol = 0;
    {
        WaitCursor wait;
        g->setRows(1);
        m_rows->FetchNextRows(kFirstBlock);
        SizeColumns(g, -1, -1);
        WidenColumn0();
    }
    SetEditable(false);
}

void ucEditFlex::ChangeEditMode(int mode)
{
    EditMode = mode;
    emit EditModeChange(mode);
}

void ucEditFlex::ClearRecords()
{
    SettleOrCancelCellEdit();
    SetViewMode(false, false);
    SetEditable(false);
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setCols(1);
    MSFlexGrid1->show();
    MSFlexGrid1->raise();
    ucEditGrid1->hide();
    {
        GridPaintingOff off(MSFlexGrid1);
        MSFlexGrid1->setRow(0);
        MSFlexGrid1->setCol(0);
    }
    sqldynaset.reset();
}

void ucEditFlex::Reset()
{
    oraSession.reset();
    oraDatabase.reset();
    sqldynaset.reset();
    ClearRecords();
}

void ucEditFlex::ClearObjects()
{
    oraSession.reset();
    oraDatabase.reset();
    sqldynaset.reset();
    gFocusCtl = nullptr;
}

// ---- navigation -------------------------------------------------------------------------

bool ucEditFlex::HasDataRows() const
{
    return MSFlexGrid1->Rows() > 1;
}

qint64 ucEditFlex::FirstLoadedRow() const
{
    return HasDataRows() ? MSFlexGrid1->TextMatrix(1, 0).toLongLong() : 0;
}

qint64 ucEditFlex::LastLoadedRow() const
{
    return HasDataRows() ? MSFlexGrid1->TextMatrix(MSFlexGrid1->Rows() - 1, 0).toLongLong() : 0;
}

QString ucEditFlex::BusyText()
{
    return QStringLiteral("Query is running, please wait.");
}

void ucEditFlex::GotoRecord(qint64 idx) { m_rows->GotoRecord(idx); }
void ucEditFlex::GotoRec() { m_rows->GotoRec(); }
void ucEditFlex::CellEntered()
{
    FlexGrid* g = MSFlexGrid1;
    tbmore->hide();
    if (!g->Redraw() || !g->isVisibleTo(this))
        return;
    try {
        emit EnterCell();
        if (g->Row() != gLastRow)
            emit RowChange();
        gLastRow = g->Row();
        if (gTitleHighlight)
            HighlightCell();
        if (g->Row() == 0 || g->Col() == 0)
            return;
        g->setTag(QString::number(g->TopRow()));
        if (g->Row() < g->TopRow() && HasDataRows())
            g->setRow(g->TopRow());
        m_values->PlaceCellButton();
        if (gEditFlag && g->Row() >= 1 && g->Col() >= 1 && HasDataRows() && g->isVisibleTo(this)) {
            tbmore->hide();
            T1->hide();
            gOrgText = g->Text();
            if (isVisible())
                g->setFocus();
        }
    } catch (const std::exception& e) {
        Dialogs::Get().MsgBox(ErrorText(e), Mb::OKOnly, QString(), this);
    }
}

void ucEditFlex::FirstRec() { m_rows->FirstRec(); }
void ucEditFlex::LastRec() { m_rows->LastRec(); }
void ucEditFlex::MoveNextRecord() { m_rows->MoveNextRecord(); }
void ucEditFlex::MovePrevRecord() { m_rows->MovePrevRecord(); }
void ucEditFlex::ReloadAtTopRow() { m_rows->ReloadAtTopRow(); }
// ---- edit and view state ------------------------------------------------------------------

bool ucEditFlex::EndCellEdit()
{
    if (!gEditFlag)
        return true;
    ucEditGrid1->ApplyAllChanges();
    if (!T1->isVisibleTo(this))
        return true;
    if (!CommitCellEdit())
        return false;
    // Written: an editor left open would write its text again when it loses the focus.
    gCellChanged = false;
    CloseCellEditor();
    return true;
}

void ucEditFlex::CancelCellEdit()
{
    if (!T1->isVisibleTo(this))
        return;
    T1->setText(gOrgText);
    MSFlexGrid1->setText(gOrgText);
    gCellChanged = false;
    CloseCellEditor();
}

void ucEditFlex::SettleOrCancelCellEdit()
{
    if (!EndCellEdit())
        CancelCellEdit();
}

bool ucEditFlex::CellEditorOpen() const
{
    return T1->isVisibleTo(this);
}

bool ucEditFlex::isUpdatable() const
{
    return AllowEdit && sqldynaset && sqldynaset->Updatable();
}

void ucEditFlex::SetEditable(bool pEditable)
{
    try {
        if (!AllowEdit || !sqldynaset || !sqldynaset->Updatable()) {
            picEdit->hide();
            ChangeEditMode(0);
            return;
        }
        picEdit->setProperty("Tag", pEditable ? QStringLiteral("GRIDEDIT") : QStringLiteral("GRIDREAD"));
        picEdit->setToolTip(pEditable ? QStringLiteral("Editable") : QStringLiteral("Read-Only"));
        UpdateEditIndicator();
        picEdit->raise();
        picEdit->show();
        gEditFlag = pEditable;
        ucEditGrid1->Model()->SetColData(2, pEditable ? 0 : -1);
        ChangeEditMode(pEditable ? 2 : 1);
        Layout();
    } catch (const std::exception& e) {
        MSFlexGrid1->setRedraw(true);
        Dialogs::Get().MsgBox(ErrorText(e), Mb::OKOnly, QString(), this);
    }
}

void ucEditFlex::UpdateEditIndicator()
{
    const QString tag = picEdit->property("Tag").toString();
    if (tag.isEmpty())
        return;
    const int side = Twips::ToPixelsX(kImgEditTwips);
    picEdit->resize(side, side);
    QPalette p = picEdit->palette();
    p.setColor(QPalette::Window, OleColor::ToQColor(MSFlexGrid1->BackColorFixed()));
    picEdit->setPalette(p);
    picEdit->setPixmap(IconRegistry::Instance().Icon(kImageList, tag).pixmap(16, 16));
}

// ---- highlight and the in-cell editor --------------------------------------------------------

void ucEditFlex::PaintHighlight(int row, int col, qint64 colour)
{
    FlexGrid* g = MSFlexGrid1;
    if (row < 0 || col < 0 || row >= g->Rows() || col >= g->Cols())
        return;
    g->setRow(row);
    g->setCol(col);
    g->setCellBackColor(colour);
}

void ucEditFlex::HighlightCell()
{
    FlexGrid* g = MSFlexGrid1;
    if (!gTitleHighlight)
        return;
    const int r = g->Row();
    const int c = g->Col();
    if (r == 0 || c == 0 || !g->Redraw())
        return;
    try {
        GridPaintingOff off(g);
        // A data cell gets back its band colour, or the grid's own.
        auto normal = [&](int row) -> qint64 {
            return gRowColorEnabled && g->TextMatrix(row, 0).toLongLong() % 2 == 0 ? gRowColor : -1;
        };
        if (gHighlightRow > 0) {
            PaintHighlight(gHighlightRow, 0, -1);
            PaintHighlight(gHighlightRow + 1, 0, -1);
        }
        if (gHighlightCol > 0)
            PaintHighlight(0, gHighlightCol, -1);
        if (gHighlightRow > 0 && gHighlightCol > 0) {
            if (gHighlightRow < g->Rows())
                PaintHighlight(gHighlightRow, gHighlightCol, normal(gHighlightRow));
            if (gHighlightRow + 1 < g->Rows())
                PaintHighlight(gHighlightRow + 1, gHighlightCol, normal(gHighlightRow + 1));
        }
        PaintHighlight(r, 0, gTitleHighlightColor);
        PaintHighlight(0, c, gTitleHighlightColor);
        PaintHighlight(r, c, gTitleHighlightColor);
        gHighlightRow = r;
        gHighlightCol = c;
        g->setRow(r);
        g->setCol(c);
    } catch (...) {
        g->setRedraw(true);
    }
}

int ucEditFlex::FieldType(int col) const
{
    try {
        if (!sqldynaset || col < 1 || col >= MSFlexGrid1->Cols())
            return 0;
        return sqldynaset->Fields()[int(MSFlexGrid1->ColData(col))].OraIDataType();
    } catch (...) {
        return 0;
    }
}

bool ucEditFlex::CanEditCellText() const
{
    if (!sqldynaset)
        return true;
    try {
        return CellTypes::CanEditText(sqldynaset->Fields()[int(MSFlexGrid1->ColData(MSFlexGrid1->Col()))].OraIDataType());
    } catch (...) {
        return true;
    }
}

void ucEditFlex::ShowCellEditor()
{
    FlexGrid* g = MSFlexGrid1;
    if (!gEditFlag || !CanEditCellText() || g->Row() < 1 || g->Col() < 1)
        return;
    gCellChanged = true;
    const QRect cell(g->pos() + QPoint(Twips::ToPixelsX(g->CellLeft()), Twips::ToPixelsY(g->CellTop())),
                     QSize(Twips::ToPixelsX(g->CellWidth()), Twips::ToPixelsY(g->CellHeight())));
    T1->setGeometry(cell);
    const QString text = EditText(g->Row(), g->Col());
    T1->setText(text);
    T1->show();
    T1->setSelStart(text.size());
    T1->setSelLength(0);
    T1->raise();
    T1->hwnd()->setFocus();
}

bool ucEditFlex::CommitCellEdit()
{
    if (!HasDataRows())
        return true;
    if (T1->Text() == gOrgText || !gCellChanged)
        return true;
    QString shown;
    if (!WriteCellValue(false, &shown)) {
        MSFlexGrid1->setText(gOrgText);
        return false;
    }
    MSFlexGrid1->setText(shown);
    // The cell holds the written value now: the same text again is no change.
    gOrgText = shown;
    gCellChanged = false;
    return true;
}

bool ucEditFlex::WriteCellValue(bool pSetNull, QString* shown)
{
    FlexGrid* g = MSFlexGrid1;
    if (!sqldynaset || !HasDataRows())
        return false;
    // The box about a refused value takes the focus from the editor: that is no lost focus
    // that writes the same value again.
    const bool wasWriting = m_writingCell;
    m_writingCell = true;
    const CellWriter::Outcome o = CellWriter::Write(sqldynaset, oraDatabase, oraSession, g->RowData(g->Row()),
                                                    int(g->ColData(g->Col())), T1->Text(), pSetNull);
    struct Restore {
        bool& flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{m_writingCell, wasWriting};
    if (o.differs) {
        // The record holds what the server made of the text: so does the cell, and an edit
        // given up afterwards goes back to that, never to a value the record no longer has.
        gOrgText = o.stored;
        g->setText(o.stored);
        Dialogs::Get().MsgBox(QStringLiteral("Invalid value."), Mb::OKOnly, QString(), this);
    } else if (!o.ok) {
        Dialogs::Get().MsgBox(o.error, Mb::Exclamation, QStringLiteral("Trelvic"), this);
        g->setText(gOrgText);
    }
    if (shown)
        *shown = o.differs ? o.stored : o.ok ? o.shown : gOrgText;
    // a refused write changed nothing: there is nothing to commit for it
    if (o.ok || o.differs)
        emit Change();
    return o.ok;
}

QString ucEditFlex::EditText(int row, int col) const
{
    // A date is edited with its century, whatever the grid shows of its year.
    if (FieldType(col) == OraType::Date && sqldynaset && row >= 1 && row < MSFlexGrid1->Rows()) {
        try {
            sqldynaset->MoveTo(MSFlexGrid1->RowData(row));
            const OraValue v = sqldynaset->Fields()[int(MSFlexGrid1->ColData(col))].Value();
            if (!v.IsNull() && v.GetKind() == OraValue::Kind::Date)
                return CellWriter::EditText(v.ToDateTime());
        } catch (const std::exception&) {
            // the text shown, then
        }
    }
    return MSFlexGrid1->TextMatrix(row, col);
}

void ucEditFlex::CloseCellEditor()
{
    // Hiding the focused editor moves the focus: that is no lost focus of an open edit.
    m_closingEditor = true;
    T1->hide();
    m_closingEditor = false;
    if (isVisible())
        MSFlexGrid1->setFocus();
}

void ucEditFlex::OnEditorKeyDown(int& keyCode, int& shift)
{
    Q_UNUSED(shift);
    gCellChanged = true;
    FlexGrid* g = MSFlexGrid1;
    const CellEditKeys::Outcome o =
        CellEditKeys::Decide(keyCode, T1->SelStart(), int(T1->Text().size()), g->Row(), g->Col(), g->Rows(), g->Cols());
    switch (o.action) {
    case CellEditKeys::Action::None:
        return;
    case CellEditKeys::Action::Cancel:
        CancelCellEdit();
        keyCode = 0;
        return;
    case CellEditKeys::Action::Settle:
    case CellEditKeys::Action::Move:
        keyCode = 0;
        if (!CommitCellEdit()) {
            T1->show();
            T1->raise();
            T1->hwnd()->setFocus();
            return;
        }
        if (o.action == CellEditKeys::Action::Settle) {
            gCellChanged = false;
        } else {
            g->setRow(o.row);
            g->setCol(o.col);
        }
        CloseCellEditor();
        return;
    }
}

void ucEditFlex::OnEditorLostFocus()
{
    if (!m_closingEditor && !m_writingCell)
        WriteAndHideEditor();
}

void ucEditFlex::WriteAndHideEditor()
{
    if (!T1->isVisibleTo(this))
        return;
    gCellChanged = true;
    CommitCellEdit();
    gCellChanged = false;
    m_closingEditor = true;
    T1->hide();
    m_closingEditor = false;
}

void ucEditFlex::OnGridKeyDown(int& keyCode, int& shift)
{
    FlexGrid* g = MSFlexGrid1;
    if (keyCode == 67 && shift == 2) {
        CopyTextToClipboard(g->Clip());
        if (gEditFlag)
            gSkipKeyPress = true;
    } else if (keyCode == 86 && shift == 2) {
        if (gEditFlag)
            gSkipKeyPress = true;
    } else if (keyCode == 115) {
        SetEditable(!gEditFlag);
    }
}

void ucEditFlex::OnGridKeyPress(int& keyAscii)
{
    if (gSkipKeyPress) {
        gSkipKeyPress = false;
        keyAscii = 0;
        return;
    }
    FlexGrid* g = MSFlexGrid1;
    if (!gEditFlag || keyAscii == 27 || !CanEditCellText() || !HasDataRows() || g->Row() < 1 || g->Col() < 1)
        return;
    if (!gCellChanged)
        gOrgText = g->Text();
    const QString typed = QString(QChar(keyAscii));
    g->setText(typed);
    ShowCellEditor();
    T1->setText(typed);
    T1->setSelStart(typed.size());
    keyAscii = 0;
}

void ucEditFlex::OnGridLeaveCell()
{
    if (HasDataRows() && gCellChanged) {
        CommitCellEdit();
        gCellChanged = false;
    }
}

void ucEditFlex::AfterHeaderResize()
{
    try {
        tbmore->hide();
        WidenColumn0();
        WriteAndHideEditor();
    } catch (...) {
    }
}

// ---- records: delete and add -------------------------------------------------------------------

void ucEditFlex::DeleteRecord()
{
    FlexGrid* g = MSFlexGrid1;
    if (!HasDataRows() || !gEditFlag || m_busy) {
        emit EnterCell();
        return;
    }
    try {
        sqldynaset->MoveTo(g->RowData(g->Row()));
        sqldynaset->Delete();
        emit Change();
    } catch (const std::exception& e) {
        Dialogs::Get().MsgBox(ErrorText(e), Mb::OKOnly, QString(), this);
        emit EnterCell();
        return;
    }
    const int r = g->Row();
    const int c = g->Col();
    if (g->Rows() == 2)
        g->setRows(1);
    else
        g->RemoveItem(r);
    gHighlightRow = 0;
    gHighlightCol = 0;
    if (r < g->Rows()) {
        g->setRow(r);
        g->setCol(c);
        if (isVisible())
            g->setFocus();
        CellEntered();
    }
    emit EnterCell();
}

QString ucEditFlex::AddRec()
{
    if (!sqldynaset)
        return QStringLiteral("No record set");
    if (m_busy)
        return BusyText();
    try {
        OraDynaset& dyn = *sqldynaset;
        dyn.AddNew();
        try {
            for (int i = 1; i < ucEditGrid1->rows(); ++i) {
                const QString text = ucEditGrid1->TextMatrix(i, 2);
                if (!text.isEmpty()) {
                    OraField& f = dyn.Fields()[ucEditGrid1->GetRowData(i)];
                    f.SetValue(CellWriter::TypedValue(f.OraIDataType(), text));
                }
            }
            dyn.Update();
        } catch (...) {
            dyn.CancelUpdate();
            throw;
        }
        {
            WaitCursor wait;
            dyn.MoveLast();
            m_rows->ReloadAroundRow(dyn.RowPosition());
        }
        emit Change();
        return QString();
    } catch (const std::exception& e) {
        return ErrorText(e);
    }
}

void ucEditFlex::OnAddButton(const QString& key)
{
    if (key == QLatin1String("add")) {
        EndCellEdit();
        const QString failure = AddRec();
        if (!failure.isEmpty()) {
            Dialogs::Get().MsgBox(failure, Mb::OKOnly, QString(), this);
            if (isVisible())
                ucEditGrid1->setFocus();
        } else {
            ShowEmptyRecord();
        }
        emit EnterCell();
    } else if (key == QLatin1String("back")) {
        SetViewMode(false, false);
    }
}

// ---- view modes and the record view ----------------------------------------------------------

bool ucEditFlex::isListMode() const
{
    return !MSFlexGrid1->isHidden();
}

void ucEditFlex::SetViewMode(bool pBrowse, bool pIsAdd)
{
    if (!sqldynaset)
        return;
    auto step = [](auto&& f) {
        try {
            f();
        } catch (...) {
        }
    };
    bool settled = true;
    step([&] { settled = EndCellEdit(); });
    if (!settled)
        return;
    auto indicator = [&] {
        if (EditMode >= 1) {
            picEdit->show();
            picEdit->raise();
        } else {
            picEdit->hide();
        }
    };
    if (pBrowse) {
        step([&] { ShowRecord(pIsAdd); });
        ucEditGrid1->show();
        ucEditGrid1->raise();
        if (pIsAdd) {
            tbAdd->show();
            tbAdd->raise();
            for (QWidget* w : {static_cast<QWidget*>(tbLeft), static_cast<QWidget*>(tbRight),
                               static_cast<QWidget*>(tbEdit), static_cast<QWidget*>(tbDel), static_cast<QWidget*>(picEdit)})
                w->hide();
        } else {
            tbAdd->hide();
            tbLeft->show();
            tbRight->show();
            tbLeft->raise();
            tbRight->raise();
            tbEdit->hide();
            tbDel->hide();
            indicator();
        }
        tbmore->hide();
        MSFlexGrid1->hide();
    } else {
        MSFlexGrid1->show();
        MSFlexGrid1->raise();
        if (isVisible())
            MSFlexGrid1->setFocus();
        ucEditGrid1->hide();
        tbLeft->hide();
        tbRight->hide();
        tbAdd->hide();
        tbEdit->show();
        tbDel->show();
        tbEdit->raise();
        tbDel->raise();
        indicator();
    }
    step([&] { Layout(); });
    emit ViewModeChange(pBrowse);
}

void ucEditFlex::FillRecordLines(bool emptyValues, bool browseWidths)
{
    FlexGrid* g = MSFlexGrid1;
    EditGridModel* m = ucEditGrid1->Model();
    m->SetRedraw(false);
    ucEditGrid1->setCols(3);
    ucEditGrid1->setRows(qMax(1, g->Cols()));
    ucEditGrid1->SetTextMatrix(0, 1, QStringLiteral("Field Name"));
    ucEditGrid1->SetTextMatrix(0, 2, QStringLiteral("Value"));
    if (QTableView* inner = ucEditGrid1->GetFlex()) {
        const int w = Twips::FromPixelsX(inner->width());
        const int c1 = int(std::lround(w / 3.0));
        const int c2 = browseWidths ? w - 600 - c1 - 400 : int(std::lround(2.0 * w / 3.0 - 900));
        ucEditGrid1->setColWidth(0, Twips::ToPixelsX(600));
        ucEditGrid1->setColWidth(1, Twips::ToPixelsX(c1));
        ucEditGrid1->setColWidth(2, qMax(0, Twips::ToPixelsX(c2)));
    }
    m->SetColAlignment(2, Qt::AlignLeft | Qt::AlignBottom);
    const bool hasRow = g->Rows() > 1 && g->Row() >= 1;
    for (int i = 1; i < g->Cols(); ++i) {
        ucEditGrid1->SetTextMatrix(i, 0, QString::number(i));
        ucEditGrid1->SetTextMatrix(i, 1, g->TextMatrix(0, i));
        m->SetCellFontBold(i, 1, true);
        if (browseWidths)
            m->SetRowData(i, int(g->ColData(i)));
        ucEditGrid1->SetTextMatrix(i, 2, emptyValues || !hasRow ? QString() : EditText(g->Row(), i));
    }
    if (ucEditGrid1->rows() >= 2)
        m->SetCurrent(1, 2);
    m->SetRedraw(true);
}

void ucEditFlex::ShowRecord(bool pIsAdd)
{
    if (!sqldynaset)
        return;
    if (gIsAdd) {
        gIsAdd = false;
        SetViewMode(true, false);
    }
    gIsAdd = pIsAdd;
    try {
        FillRecordLines(gIsAdd, true);
    } catch (...) {
        ucEditGrid1->Model()->SetRedraw(true);
    }
    ucEditGrid1->Model()->SetColData(2, isEditing() ? 0 : -1);
}

void ucEditFlex::ShowEmptyRecord()
{
    FillRecordLines(true, false);
}

void ucEditFlex::OnRecordChange(int Row, int Column, QString& NewText, const QString& orgText, bool& Cancel)
{
    Q_UNUSED(Row);
    Q_UNUSED(Column);
    if (gIsAdd)
        return;
    gOrgText = orgText;
    T1->setText(NewText);
    QString shown;
    const bool written = WriteCellValue(false, &shown);
    MSFlexGrid1->setText(written ? shown : gOrgText);
    // A value stored in another form than typed: the record view shows what is stored too.
    if (written || shown != orgText)
        NewText = EditText(MSFlexGrid1->Row(), MSFlexGrid1->Col());
    else
        Cancel = true;
}

void ucEditFlex::OnRecordMouseUp(int button, int shift, double x, double y)
{
    try {
        if (button != 2)
            return;
        if (UseExternalMenu) {
            emit MouseUp(button, shift, float(x), float(y));
            return;
        }
        if (sqldynaset && MSFlexGrid1->Rows() >= 2)
            m_mouse->ShowPopMenu(float(x) + Twips::FromPixelsX(MSFlexGrid1->x()),
                                 float(y) + Twips::FromPixelsY(MSFlexGrid1->y()), QStringLiteral("browse"));
    } catch (...) {
    }
}

bool ucEditFlex::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == picEdit && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        SetEditable(!GetEditFlag());
        return true;
    }
    if (event->type() == QEvent::FocusIn) {
        if (watched == ucEditGrid1->GetFlex())
            gFocusCtl = ucEditGrid1;
        else if (watched == T1->hwnd())
            m_mouse->gColumnDrag = false;
    }
    return QWidget::eventFilter(watched, event);
}

void ucEditFlex::Copy()
{
    if (gFocusCtl == MSFlexGrid1)
        CopyTextToClipboard(MSFlexGrid1->Clip());
    else if (gFocusCtl == ucEditGrid1)
        ucEditGrid1->Copy();
}

void ucEditFlex::CopyShownView()
{
    if (isListMode())
        CopyTextToClipboard(MSFlexGrid1->Clip());
    else
        ucEditGrid1->Copy();
}

bool ucEditFlex::HasDuplicateNames() const
{
    if (!sqldynaset)
        return false;
    OraFields& f = sqldynaset->Fields();
    const int n = f.Count();
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (f.Item(i).Name().toUpper() == f.Item(j).Name().toUpper())
                return true;
    return false;
}

void ucEditFlex::MyExport(const QString& pType)
{
    if (!sqldynaset)
        return;
    if (m_busy) {
        Dialogs::Get().MsgBox(BusyText(), Mb::OKOnly, QString(), this);
        return;
    }
    if (HasDuplicateNames()) {
        MsgBox(QStringLiteral("Recordset contains duplicated column name, please rename the duplicated column."));
        return;
    }
    frmExportData* dlg = frmExportData::Get();
    auto step = [](auto&& f) {
        try {
            f();
        } catch (...) {
        }
    };
    step([&] {
        QString user, server;
        if (MainWindowHost* host = MainWindowHost::Get())
            if (ChildWindow* active = host->ActiveForm()) {
                user = active->username;
                server = active->servername;
            }
        dlg->setWindowTitle(user + QLatin1Char('@') + server + QStringLiteral(" - Export Data"));
    });
    step([&] { ColorThemes::SetFormColor(dlg, ColorIndex, false); });
    step([&] { dlg->SelectTab(pType); });
    step([&] { dlg->sqldynaset = sqldynaset; });
    step([&] { dlg->ShowObjectFrame(false); });
    step([&] { dlg->Reset(); });
    step([&] {
        QStringList headers;
        for (int c = 1; c < MSFlexGrid1->Cols(); ++c)
            headers << MSFlexGrid1->TextMatrix(0, c);
        dlg->SetColumns(sqldynaset, &headers);
    });
    dlg->exec();
}

void ucEditFlex::CreateChartCtl()
{
    if (gRptCtl)
        return;
    WaitCursor wait;
    QApplication::processEvents();
    gRptCtl = new ucRptCtl(this);
    gRptCtl->setObjectName(QStringLiteral("ucRptCtl1"));
    Layout();
}

QTableView* ucEditFlex::GetFlex(bool pGetListFlex) const
{
    return pGetListFlex ? static_cast<QTableView*>(MSFlexGrid1) : ucEditGrid1->GetFlex();
}

QList<QWidget*> ucEditFlex::GetControls() const
{
    return findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

KeyedToolbar* ucEditFlex::Toolbar(const QString& name) const
{
    for (KeyedToolbar* bar : {tbAdd, tbLeft, tbEdit, tbDel, tbRight, tbmore})
        if (bar->objectName() == name)
            return bar;
    return nullptr;
}

// ---- layout ---------------------------------------------------------------------------------

void ucEditFlex::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Layout();
}

void ucEditFlex::Layout()
{
    const int W = width();
    const int H = height();
    const int gap40 = Twips::ToPixelsY(40);
    const int gap20 = Twips::ToPixelsY(20);
    auto barHeight = [](KeyedToolbar* b) { return b->sizeHint().height(); };
    auto barWidth = [](KeyedToolbar* b) { return b->sizeHint().width(); };
    int gridH = H;
    if (isEditing() && !MSFlexGrid1->isHidden()) {
        gridH = H - barHeight(tbEdit) - gap40;
        tbEdit->show();
        tbDel->show();
    } else {
        tbEdit->hide();
        tbDel->hide();
    }
    MSFlexGrid1->setGeometry(0, 0, W, qMax(0, gridH));
    tbEdit->setGeometry(0, gridH + gap20, barWidth(tbEdit), barHeight(tbEdit));
    tbDel->setGeometry(W - barWidth(tbDel), gridH + gap20, barWidth(tbDel), barHeight(tbDel));
    const int recH = qMax(0, H - barHeight(tbLeft) - gap40);
    ucEditGrid1->setGeometry(0, 0, W, recH);
    QTableView* inner = ucEditGrid1->GetFlex();
    if (inner && ucEditGrid1->cols() >= 3) {
        const int iw = Twips::FromPixelsX(inner->width());
        const int c1 = int(std::lround(iw / 3.0));
        ucEditGrid1->setColWidth(0, Twips::ToPixelsX(600));
        ucEditGrid1->setColWidth(1, Twips::ToPixelsX(c1));
        ucEditGrid1->setColWidth(2, qMax(0, Twips::ToPixelsX(iw - 600 - c1 - 400)));
    }
    tbLeft->setGeometry(0, recH + gap20, barWidth(tbLeft), barHeight(tbLeft));
    tbRight->setGeometry(W - barWidth(tbRight), recH + gap20, barWidth(tbRight), barHeight(tbRight));
    tbAdd->setGeometry(tbLeft->geometry().topLeft().x(), tbLeft->y(), barWidth(tbAdd), barHeight(tbAdd));
    picEdit->move(Twips::ToPixelsX(40), Twips::ToPixelsY(10));
    if (!AllowEdit)
        picEdit->hide();
    if (gRptCtl)
        gRptCtl->setGeometry(MSFlexGrid1->geometry());
}

void ucEditFlex::SetControlsLocked(bool locked)
{
    for (QWidget* w : GetControls()) {
        if (auto* le = qobject_cast<QLineEdit*>(w))
            le->setReadOnly(locked);
        else
            w->setEnabled(!locked);
    }
}

// ---- property surface -----------------------------------------------------------------------

int ucEditFlex::MouseRow() const { return MSFlexGrid1->MouseRow(); }
int ucEditFlex::MouseCol() const { return MSFlexGrid1->MouseCol(); }
int ucEditFlex::Row() const { return MSFlexGrid1->Row(); }
void ucEditFlex::setRow(int New_row) { MSFlexGrid1->setRow(New_row); }
int ucEditFlex::col() const { return MSFlexGrid1->Col(); }
void ucEditFlex::setCol(int New_col) { MSFlexGrid1->setCol(New_col); }
int ucEditFlex::rows() const { return MSFlexGrid1->Rows(); }
void ucEditFlex::setRows(int New_rows) { MSFlexGrid1->setRows(New_rows); }
int ucEditFlex::cols() const { return MSFlexGrid1->Cols(); }
void ucEditFlex::setCols(int New_cols) { MSFlexGrid1->setCols(New_cols); }
QString ucEditFlex::TextMatrix(int Row, int col) const { return MSFlexGrid1->TextMatrix(Row, col); }
void ucEditFlex::setTextMatrix(int Row, int col, const QString& Text) { MSFlexGrid1->setTextMatrix(Row, col, Text); }
QString ucEditFlex::Text() const { return MSFlexGrid1->Text(); }
void ucEditFlex::setText(const QString& Text) { MSFlexGrid1->setText(Text); }

qint64 ucEditFlex::BackColor() const { return MSFlexGrid1->BackColor(); }
void ucEditFlex::setBackColor(qint64 pColor)
{
    MSFlexGrid1->setBackColor(pColor);
    ucEditGrid1->setBackColor(pColor);
}
qint64 ucEditFlex::BackColorBkg() const { return MSFlexGrid1->BackColorBkg(); }
void ucEditFlex::setBackColorBkg(qint64 pColor)
{
    MSFlexGrid1->setBackColorBkg(pColor);
    ucEditGrid1->setBackColorBkg(pColor);
}
qint64 ucEditFlex::BackColorFixed() const { return MSFlexGrid1->BackColorFixed(); }
void ucEditFlex::setBackColorFixed(qint64 pColor)
{
    MSFlexGrid1->setBackColorFixed(pColor);
    ucEditGrid1->setBackColorFixed(pColor);
    UpdateEditIndicator();
}
qint64 ucEditFlex::BackColorSel() const { return MSFlexGrid1->BackColorSel(); }
void ucEditFlex::setBackColorSel(qint64 pColor)
{
    MSFlexGrid1->setBackColorSel(pColor);
    ucEditGrid1->setBackColorSel(pColor);
    QPalette p = txtColor->palette();
    p.setColor(QPalette::Base, OleColor::ToQColor(pColor));
    txtColor->setPalette(p);
}
qint64 ucEditFlex::ForeColor() const { return MSFlexGrid1->ForeColor(); }
void ucEditFlex::setForeColor(qint64 pColor)
{
    MSFlexGrid1->setForeColor(pColor);
    ucEditGrid1->setForeColor(pColor);
}
qint64 ucEditFlex::ForeColorSel() const { return MSFlexGrid1->ForeColorSel(); }
void ucEditFlex::setForeColorSel(qint64 pColor)
{
    MSFlexGrid1->setForeColorSel(pColor);
    ucEditGrid1->setForeColorSel(pColor);
    QPalette p = txtColor->palette();
    p.setColor(QPalette::Text, OleColor::ToQColor(pColor));
    txtColor->setPalette(p);
}
qint64 ucEditFlex::ForeColorFixed() const { return MSFlexGrid1->ForeColorFixed(); }
void ucEditFlex::setForeColorFixed(qint64 pColor)
{
    MSFlexGrid1->setForeColorFixed(pColor);
    ucEditGrid1->setForeColorFixed(pColor);
}
qint64 ucEditFlex::GridColor() const { return MSFlexGrid1->GridColor(); }
void ucEditFlex::setGridColor(qint64 pColor)
{
    MSFlexGrid1->setGridColor(pColor);
    ucEditGrid1->setGridColor(pColor);
}
qint64 ucEditFlex::GridColorFixed() const { return MSFlexGrid1->GridColorFixed(); }
void ucEditFlex::setGridColorFixed(qint64 pColor)
{
    MSFlexGrid1->setGridColorFixed(pColor);
    ucEditGrid1->setGridColorFixed(pColor);
}
int ucEditFlex::BorderStyle() const { return MSFlexGrid1->BorderStyle(); }
bool ucEditFlex::Redraw() const { return MSFlexGrid1->Redraw(); }
void ucEditFlex::setRedraw(bool pRedraw) { MSFlexGrid1->setRedraw(pRedraw); }
QString ucEditFlex::Tag() const { return MSFlexGrid1->Tag(); }
void ucEditFlex::setTag(const QString& pTag) { MSFlexGrid1->setTag(pTag); }
int ucEditFlex::TopRow() const { return MSFlexGrid1->TopRow(); }
void ucEditFlex::setTopRow(int pTopRow) { MSFlexGrid1->setTopRow(pTopRow); }
int ucEditFlex::MergeCells() const { return MSFlexGrid1->MergeCells(); }
QFont ucEditFlex::Font() const { return MSFlexGrid1->font(); }
int ucEditFlex::GridLinesFixed() const { return MSFlexGrid1->GridLinesFixed(); }
void ucEditFlex::setGridLinesFixed(int pGridLinesFixed) { MSFlexGrid1->setGridLinesFixed(pGridLinesFixed); }
int ucEditFlex::ColWidth(int col) const { return MSFlexGrid1->ColWidth(col); }
void ucEditFlex::setColWidth(int col, int width) { MSFlexGrid1->setColWidth(col, width); }
void ucEditFlex::SetEnabled(bool pEnabled) { SetControlsLocked(!pEnabled); }
int ucEditFlex::OLEDropMode() const { return MSFlexGrid1->OLEDropMode(); }
void ucEditFlex::setOLEDropMode(int pOLEDropMode)
{
    MSFlexGrid1->setOLEDropMode(pOLEDropMode);
    ucEditGrid1->setOLEDropMode(pOLEDropMode);
}
int ucEditFlex::ScrollBars() const { return MSFlexGrid1->ScrollBars(); }
void ucEditFlex::setScrollBars(int New_ScrollBars)
{
    MSFlexGrid1->setScrollBars(New_ScrollBars);
    ucEditGrid1->setScrollBars(New_ScrollBars);
}
int ucEditFlex::FontSize() const { return int(std::lround(MSFlexGrid1->font().pointSizeF())); }
void ucEditFlex::setFontSize(int size)
{
    QFont f = MSFlexGrid1->font();
    f.setPointSize(size);
    MSFlexGrid1->setFont(f);
    ucEditGrid1->setFontSize(size);
}
QString ucEditFlex::FontName() const { return MSFlexGrid1->font().family(); }
void ucEditFlex::setFontName(const QString& name)
{
    QFont f = MSFlexGrid1->font();
    f.setFamily(name);
    MSFlexGrid1->setFont(f);
    ucEditGrid1->setFontName(name);
}
void ucEditFlex::AddItem(const QString& pItem, int pIndex) { MSFlexGrid1->AddItem(pItem, pIndex < 0 ? -1 : pIndex); }
