#include "monitor/bars/ucHMBar.h"

#include "common/DisplayRoutines.h"
#include "controls/flexgrid/FlexGridModel.h"
#include "monitor/MonitorFormat.h"
#include "monitor/bars/BarListGrid.h"
#include "monitor/bars/BarPictures.h"
#include "ora/core/OraError.h"
#include "platform/Dialogs.h"
#include "platform/OleColor.h"
#include "platform/Twips.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHeaderView>
#include <QToolButton>

#include <stdexcept>

namespace {
constexpr qint64 kShade = OleColor::Rgb(234, 234, 234);
constexpr qint64 kWhite = OleColor::Rgb(255, 255, 255);

struct MenuEntry {
    const char* caption;
    const char* key;
};
constexpr MenuEntry kDrillDown[] = {{"Session", "session"}, {"User", "user"},         {"SQL", "sql"},
                                    {"Object", "object"},   {"Datafile", "datafile"}, {"Program", "program"},
                                    {"Module", "module"},   {"Action", "action"}};

QColor SplitColour(qint64 colour)
{
    int red = 0, green = 0, blue = 0;
    DisplayRoutines::SplitRGB(colour, red, green, blue);
    return QColor(red & 0xFF, green & 0xFF, blue & 0xFF);
}
} // namespace

ucHMBar::ucHMBar(QWidget* parent) : BarListControl(parent), m_grid(Grid()), m_menu(this)
{
    for (int i = 0; i < 3; ++i)
        m_img[i] = BarPictures::Status(i);
    m_values.assign(1, 0.0);
    m_barNames.assign(1, QString());
    m_barColors.assign(1, 0);
    m_colWidths.assign(51, 0);
    m_looks.assign(1, RowLook());

    m_grid->SetBars([this](int row, int col, BarPicture& bar) { return col == bColumn + 1 && BarOf(row, bar); }, nullptr);
    m_grid->SetRowPictures([this](int row) {
        CellPicture pic;
        const int status = StatusPictureOf(row);
        if (status >= 0) {
            pic.pixmap = &m_img[status];
            pic.margin = 30;
        }
        return pic;
    });
    m_grid->SetHeaderPictures([this](int col) {
        CellPicture pic;
        if (col == m_arrowCol && col >= 0) {
            // In the header's text colour, so it shows on any header ground.
            const QColor colour = OleColor::ToQColor(m_grid->ForeColorFixed());
            if (m_arrow.isNull() || m_arrowColour != colour.rgb() || m_arrowPictureUp != m_arrowUp) {
                m_arrow = BarPictures::Arrow(m_arrowUp, colour);
                m_arrowColour = colour.rgb();
                m_arrowPictureUp = m_arrowUp;
            }
            pic.pixmap = &m_arrow;
            pic.right = ArrowAtRight(col);
            pic.margin = 60;
        }
        return pic;
    });

    // The pictures a row shows stay with it when the host adds, removes or empties rows.
    FlexGridModel* model = m_grid->Model();
    connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        const std::size_t at = std::min(m_looks.size(), std::size_t(first) + 1);
        m_looks.insert(m_looks.begin() + std::ptrdiff_t(at), std::size_t(last - first + 1), RowLook());
    });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int last) {
        const std::size_t from = std::min(m_looks.size(), std::size_t(first) + 1);
        const std::size_t to = std::min(m_looks.size(), std::size_t(last) + 2);
        m_looks.erase(m_looks.begin() + std::ptrdiff_t(from), m_looks.begin() + std::ptrdiff_t(to));
    });
    connect(model, &QAbstractItemModel::modelReset, this,
            [this] { m_looks.assign(std::size_t(std::max(1, m_grid->Rows())), RowLook()); });

    connect(m_grid, &FlexGrid::EnterCell, this, &ucHMBar::msf_EnterCell);
    connect(m_grid, &FlexGrid::Scroll, this, &ucHMBar::msf_EnterCell);
    connect(m_grid, &FlexGrid::Click, this, [this] { emit myClick(m_grid->Row(), m_grid->Col()); });
    connect(m_grid, &FlexGrid::MouseUp, this, [this](int button, int shift, float x, float y) {
        if (m_grid->MouseRow() > 0 && m_grid->Rows() > 1)
            emit MouseUp(button, shift, x, y);
    });
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int section) { HeaderDoubleClick(section + 1); });
    // Column 0's header cell is the grid's corner.
    for (QAbstractButton* corner : m_grid->findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly))
        corner->installEventFilter(this);

    m_button = new QToolButton(this);
    m_button->setObjectName(QStringLiteral("fun"));
    m_button->setToolTip(QStringLiteral("Drilldown to ..."));
    m_button->setIcon(BarPictures::DrillDown());
    m_button->setIconSize(QSize(16, 12));
    m_button->setAutoRaise(false);
    m_button->setFixedSize(Twips::ToPixelsX(435), std::max(Twips::ToPixelsY(195), 16));
    m_button->hide();
    connect(m_button, &QToolButton::clicked, this, &ucHMBar::ShowMenu);
    for (const MenuEntry& e : kDrillDown)
        m_menu.AddItem(QString::fromLatin1(e.caption), QString(), 0, 0, QIcon(), false, true, QString::fromLatin1(e.key));
    resize(Twips::ToPixelsX(9000), Twips::ToPixelsY(4000));
}

void ucHMBar::SetColWidth(int index, int pWidth)
{
    if (index < 0 || index > 50)
        throw std::out_of_range("Subscript out of range");
    m_colWidths[std::size_t(index)] = pWidth;
}

void ucHMBar::SetLabel(const QString& text)
{
    m_label = text;
}

void ucHMBar::ResetValue()
{
    m_grid->setRows(1);
    m_values.assign(1, 0.0);
    m_valueRows = 1;
    m_barNames.assign(1, QString());
    m_barColors.assign(1, 0);
    m_numBars = 0;
    m_numFields = 0;
}

void ucHMBar::SetBarName(int index, const QString& name, qint64 colour)
{
    if (index < 0 || std::size_t(index) >= m_barNames.size())
        throw std::out_of_range("Subscript out of range");
    m_barNames[std::size_t(index)] = name;
    m_barColors[std::size_t(index)] = colour;
}

void ucHMBar::SetNumBar(int pBars, int pFields)
{
    if (pBars < 0 || pFields < 0)
        throw std::out_of_range("Subscript out of range");
    m_numBars = pBars;
    m_numFields = pFields;
    m_barNames.assign(std::size_t(pFields) + 1, QString());
    m_barColors.assign(std::size_t(pFields) + 1, 0);
    m_valueRows = std::size_t(pBars) + 2;
    m_values.assign(m_valueRows * (std::size_t(pFields) + 1), 0.0);
}

void ucHMBar::SetBarValue(int row, const std::vector<double>& values)
{
    try {
        if (row < 0)
            throw std::out_of_range("Subscript out of range");
        const std::size_t stride = std::size_t(m_numFields) + 1;
        if (row > m_numBars) {
            m_numBars = row + 100;
            m_valueRows = std::size_t(m_numBars) + 1;
            m_values.resize(m_valueRows * stride, 0.0);
        }
        for (int f = 0; f < m_numFields; ++f) {
            if (std::size_t(f) >= values.size() || std::size_t(row) >= m_valueRows || std::size_t(row) * stride + std::size_t(f) >= m_values.size())
                throw std::out_of_range("Subscript out of range");
            m_values[std::size_t(row) * stride + std::size_t(f)] = values[std::size_t(f)];
        }
    } catch (const std::exception& e) {
        MsgBox(OraError::TextOf(e));
    }
}

double ucHMBar::Value(int row, int field) const
{
    const std::size_t stride = std::size_t(m_numFields) + 1;
    const std::size_t at = std::size_t(row) * stride + std::size_t(field);
    return row >= 0 && std::size_t(row) < m_valueRows && at < m_values.size() ? m_values[at] : 0.0;
}

double ucHMBar::RowTotal(int row) const
{
    double total = 0;
    for (int f = 0; f < m_numFields; ++f)
        total += Value(row, f);
    return total;
}

void ucHMBar::InitControl()
{
    PlaceGrid();
    m_grid->setRows(1);
}

void ucHMBar::WriteTotals()
{
    for (int r = 1; r < m_grid->Rows(); ++r) {
        const double total = RowTotal(r);
        m_grid->setTextMatrix(r, bColumn,
                              gShowAsTime ? QLatin1Char('[') + DisplayRoutines::FormatCentiseconds(total) + QLatin1Char(']')
                                          : MonitorFormat::GeneralNumber(total));
    }
}

void ucHMBar::DrawBarValue()
{
    if (bColumn >= 1)
        WriteTotals();
}

void ucHMBar::DrawBar()
{
    m_inDraw = true;
    m_button->hide();
    const int rows = m_grid->Rows();
    m_looks.resize(std::size_t(std::max(rows, 1)));
    if (bColumn >= 1) {
        double max = 0;
        for (int r = 1; r < rows; ++r)
            max = std::max(max, RowTotal(r));
        const double w = m_grid->ColWidth(bColumn + 1);
        WriteTotals();
        FlexGridModel* model = m_grid->Model();
        for (int r = 1; r < rows; ++r) {
            if (gColorLine)
                for (int c = 0; c < m_grid->Cols(); ++c)
                    model->SetCellBackColor(r, c, quint32(r % 2 == 0 ? kShade : kWhite));
            RowLook& look = m_looks[std::size_t(r)];
            look.hasBar = false;
            look.boxes.clear();
            const double total = RowTotal(r);
            // Values at or below 0 draw nothing; a row of such a total has no bar at all.
            if (max <= 0 || total <= 0)
                continue;
            // Segments on the bar's own scale, 99 % of the column, so no bar's end is cut.
            const double scale = 0.99 * w / max;
            look.width = scale * total;
            const QColor rowColour = gAutoColorColumn >= 0
                                         ? SplitColour(DisplayRoutines::GetStatColor(m_grid->TextMatrix(r, gAutoColorColumn)))
                                         : QColor();
            double x = 0;
            for (int f = 0; f < m_numFields; ++f) {
                const double v = Value(r, f);
                if (v <= 0)
                    continue;
                const double width = MonitorFormat::RoundHalfEven(v * scale);
                look.boxes.push_back({x, width, rowColour.isValid() ? rowColour : SplitColour(m_barColors[std::size_t(f)])});
                x += width;
            }
            look.hasBar = true;
        }
        m_maxTotal = max;
    } else {
        for (RowLook& look : m_looks)
            look.hasBar = false;
    }
    if (!gShowMenu && gShowLeftImage) {
        for (int r = 1; r < rows; ++r) {
            const qint64 code = m_grid->RowData(r);
            m_looks[std::size_t(r)].status = code >= 0 && code <= 2 ? int(code) : 0;
        }
    }
    if (gAllowSort) {
        m_grid->setGridLinesFixed(1);
        if (gFirstSortColumn >= 0) {
            m_arrowCol = gFirstSortColumn;
            m_arrowUp = gFirstSortAorD != 0;
        } else if (gLastSortCol >= 0) {
            m_arrowCol = gLastSortCol;
            m_arrowUp = m_grid->ColData(gLastSortCol) == 1;
        } else {
            m_arrowCol = 1;
            m_arrowUp = gFirstSortAorD != 0;
        }
    } else {
        m_grid->setGridLinesFixed(0);
        m_arrowCol = -1;
    }
    m_inDraw = false;
    if (rows > 1) {
        m_grid->setRow(1);
        m_grid->setCol(1);
        msf_EnterCell();
    }
    // Every refresh hands its values in again.
    m_values.assign(1, 0.0);
    m_valueRows = 1;
    m_grid->Repaint();
}

bool ucHMBar::BarOf(int row, BarPicture& bar) const
{
    if (row < 1 || std::size_t(row) >= m_looks.size() || !m_looks[std::size_t(row)].hasBar)
        return false;
    const RowLook& look = m_looks[std::size_t(row)];
    const double rowHeight = m_grid->RowHeight(1);
    bar.left = 0;
    bar.width = look.width;
    bar.height = 0.75 * rowHeight;
    bar.top = (rowHeight - bar.height) / 2;
    bar.boxes = look.boxes;
    return true;
}

int ucHMBar::StatusPictureOf(int row) const
{
    return row >= 1 && std::size_t(row) < m_looks.size() ? m_looks[std::size_t(row)].status : -1;
}

bool ucHMBar::ArrowAtRight(int col) const
{
    const int a = m_grid->ColAlignment(col);
    return a == 0 || a == 1 || a == 2 || a == 9;
}

void ucHMBar::SortRows(int pCol)
{
    if (pCol >= 0)
        m_grid->setCol(pCol);
    const int col = m_grid->Col();
    const std::vector<int> order = m_grid->Sort(int(m_grid->ColData(col)));
    if (!order.empty() && m_looks.size() == order.size() + 1) {
        std::vector<RowLook> moved(order.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            moved[i] = std::move(m_looks[std::size_t(order[i]) + 1]);
        std::move(moved.begin(), moved.end(), m_looks.begin() + 1);
    }
    gLastSortCol = col;
    m_arrowCol = col;
    m_arrowUp = m_grid->ColData(col) == 1;
    m_grid->Repaint();
}

void ucHMBar::HeaderDoubleClick(int col)
{
    if (!gAllowSort || m_grid->Rows() <= 1 || col == bColumn + 1)
        return;
    m_grid->setRedraw(false);
    m_grid->setCol(col);
    m_grid->setColData(col, m_grid->ColData(col) == 1 ? 2 : 1);
    SortRows(-1);
    m_grid->setRedraw(true);
}

void ucHMBar::msf_EnterCell()
{
    if (m_inDraw)
        return;
    if (!gShowMenu) {
        m_button->hide();
        return;
    }
    if (m_grid->Rows() <= 1)
        return;
    const int row = m_grid->Row();
    if (row < 1) {
        m_button->hide();
        return;
    }
    // On the current row, while it is in view: the button scrolls with it.
    const int y = m_grid->rowViewportPosition(row - 1);
    const int h = m_grid->rowHeight(row - 1);
    if (y < 0 || y + h > m_grid->viewport()->height()) {
        m_button->hide();
        return;
    }
    const QPoint at = m_grid->viewport()->mapTo(this, QPoint(0, y));
    const QPoint left = m_grid->mapTo(this, QPoint(0, 0));
    m_button->move(left.x() + Twips::ToPixelsX(10) + m_grid->frameWidth(), at.y() + (h - m_button->height()) / 2);
    m_button->show();
    m_button->raise();
}

void ucHMBar::ShowMenu()
{
    const int chosen = m_menu.ShowAt(m_button->geometry().bottomLeft());
    if (chosen > 0)
        emit MenuClick(m_menu.ItemKey(chosen));
}

void ucHMBar::SetPicture(const QPixmap& picture, int idx)
{
    if (idx < 0 || idx > 2)
        throw std::out_of_range("Subscript out of range");
    m_img[idx] = picture;
    m_grid->Repaint();
}

void ucHMBar::DisableMenuItem(const QString& key)
{
    if (!gShowMenu)
        return;
    for (int i = 1; i <= m_menu.Count(); ++i)
        m_menu.SetEnabled(i, true);
    const int index = m_menu.IndexForKey(key);
    if (index <= 0)
        throw std::out_of_range("Element not found");
    m_menu.SetEnabled(index, false);
}

void ucHMBar::resizeEvent(QResizeEvent* event)
{
    BarListControl::resizeEvent(event);
    msf_EnterCell();
}

bool ucHMBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick && qobject_cast<QAbstractButton*>(watched)) {
        HeaderDoubleClick(0);
        return true;
    }
    return BarListControl::eventFilter(watched, event);
}
