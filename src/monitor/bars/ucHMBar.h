#pragma once

#include "monitor/bars/BarListControl.h"
#include "monitor/bars/BarPicture.h"
#include "platform/PopupMenu.h"

#include <QPixmap>
#include <QString>

#include <vector>

class QToolButton;

// The monitor's ranked list of multi-segment bars. The host fills the text columns of the
// grid (GetFlex) and a status code per row (RowData); the list adds each row's total in
// column bColumn and, in the column after it, a bar of one shaded segment per value, all bars
// on one scale (the largest total fills 99 % of the column). Column 0 shows a status picture
// per row, the header a sort arrow; a double click on a header sorts by its column, and a
// drill-down button with a menu of eight dimensions floats on the current row.
//
// Per refresh: ResetValue, settings, SetNumBar, SetBarName, the grid's texts with SetBarValue
// per row, DrawBar (which uses the values and then discards them). Sizes are in twips,
// colours red + 256 green + 65536 blue.
class ucHMBar : public BarListControl {
    Q_OBJECT
public:
    explicit ucHMBar(QWidget* parent = nullptr);

    // The drill-down button on the current row; column 0 then shows no status pictures.
    bool gShowMenu = false;
    bool gShowLeftImage = true;
    // 0 or more: every segment of a row in GetStatColor of the row's text in this column.
    int gAutoColorColumn = -1;
    bool gAllowSort = true;
    // Odd data rows white, even ones light grey.
    bool gColorLine = false;
    // 0 or more: DrawBar puts the arrow on this column, up when gFirstSortAorD is not 0.
    int gFirstSortColumn = -1;
    int gFirstSortAorD = 0;
    // Totals as "[hhh:mm:ss.cc]" of hundredths of a second, else as plain numbers.
    bool gShowAsTime = true;
    // The total column; the bars go one column further. Below 1: no totals and no bars.
    int bColumn = 0;
    int MyWidth = 80;
    // The column the user sorted last.
    int gLastSortCol = -1;

    // Index 0 to 50, else std::out_of_range.
    void SetColWidth(int index, int pWidth);
    void SetLabel(const QString& text);
    void ResetValue();
    // index 0 to the field count, else std::out_of_range.
    void SetBarName(int index, const QString& name, qint64 colour);
    // Room for rows 0 to pBars + 1; everything stored before is dropped.
    void SetNumBar(int pBars, int pFields);
    // A row's values; a row beyond the room grows it to row + 100 rows. A failure is shown.
    void SetBarValue(int row, const std::vector<double>& values);
    // The grid back to its header row; the stored values stay.
    void InitControl();
    // The totals alone, keeping the values.
    void DrawBarValue();
    void DrawBar();
    // Sorts the data rows by the column (negative: the current one) in its sort mode (ColData:
    // 1 ascending, 2 descending) and moves the arrow there.
    void SortRows(int pCol);
    // Places the drill-down button on the current row.
    void msf_EnterCell();
    void Enable(bool enable) { EnableObjects(enable); }
    // The status picture of code idx, 0 to 2, else std::out_of_range.
    void SetPicture(const QPixmap& picture, int idx);
    // With the drill-down button on: every menu item enabled but the one of the key;
    // an unknown key raises std::out_of_range.
    void DisableMenuItem(const QString& key);

    // What the last DrawBar left in a row: its bar, its status picture (-1 none).
    bool BarOf(int row, BarPicture& bar) const;
    int StatusPictureOf(int row) const;
    // The header arrow's column (-1 none) and direction.
    int ArrowColumn() const { return m_arrowCol; }
    bool ArrowUp() const { return m_arrowUp; }
    int NumBars() const { return m_numBars; }
    QToolButton* MenuButton() const { return m_button; }
    PopupMenu& Menu() { return m_menu; }

signals:
    void myClick(int row, int col);
    void MenuClick(const QString& key);
    void MouseUp(int button, int shift, float x, float y);

protected:
    void FirstShown() override { InitControl(); }
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct RowLook {
        bool hasBar = false;
        double width = 0;
        std::vector<BarPicture::Box> boxes;
        int status = -1;
    };
    double Value(int row, int field) const;
    double RowTotal(int row) const;
    void WriteTotals();
    void HeaderDoubleClick(int col);
    void ShowMenu();
    bool ArrowAtRight(int col) const;

    BarListGrid* m_grid;
    QToolButton* m_button;
    PopupMenu m_menu;
    QPixmap m_img[3];
    QPixmap m_arrow;
    QRgb m_arrowColour = 0;
    bool m_arrowPictureUp = false;
    std::vector<double> m_values; // (row, field), numFields + 1 a row
    std::size_t m_valueRows = 1;
    int m_numBars = 0;
    int m_numFields = 0;
    std::vector<QString> m_barNames;
    std::vector<qint64> m_barColors;
    double m_maxTotal = 0;
    std::vector<int> m_colWidths;
    QString m_label;
    bool m_inDraw = false;
    std::vector<RowLook> m_looks; // by grid row, kept in step with the grid's rows
    int m_arrowCol = -1;
    bool m_arrowUp = false;
};
