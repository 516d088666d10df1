#include "dba/security/SortedGridItems.h"

#include "controls/flexgrid/FlexGrid.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"

#include <QStringList>
#include <QWidget>

namespace {
// Keeps the current row and switches drawing off for its lifetime.
class Quiet {
public:
    explicit Quiet(FlexGrid& g) : m_grid(g), m_row(g.Row()) { g.setRedraw(false); }
    ~Quiet()
    {
        if (m_row < m_grid.Rows())
            m_grid.setRow(m_row);
        m_grid.setRedraw(true);
    }

private:
    FlexGrid& m_grid;
    int m_row;
};

int AddSorted(FlexGrid& grid, const QStringList& texts)
{
    Quiet quiet(grid);
    const int n = int(texts.size());
    const auto cells = [&](int r) {
        QStringList c;
        for (int i = 1; i <= n; ++i)
            c << grid.TextMatrix(r, i);
        return c;
    };
    const auto place = [&](int r) {
        for (int i = 1; i <= n; ++i)
            grid.setTextMatrix(r, i, texts[i - 1]);
        return r;
    };
    for (int r = 1; r < grid.Rows(); ++r) {
        const QStringList row = cells(r);
        int cmp = 0;
        for (int i = 0; i < n && cmp == 0; ++i)
            cmp = QString::compare(row[i], texts[i], Qt::CaseSensitive);
        if (cmp == 0) {
            Dialogs::Get().MsgBox(QStringLiteral("This item is already selected !"));
            return -1;
        }
        if (cmp > 0) {
            grid.AddItem(QString(), r);
            return place(r);
        }
    }
    grid.setRows(grid.Rows() + 1);
    return place(grid.Rows() - 1);
}
} // namespace

int SortedGridItems::Add(FlexGrid& grid, const QString& text) { return AddSorted(grid, {text}); }

int SortedGridItems::Add3(FlexGrid& grid, const QString& text1, const QString& text2, const QString& text3)
{
    return AddSorted(grid, {text1, text2, text3});
}

void SortedGridItems::PlaceRowButton(QWidget& button, FlexGrid& grid)
{
    const int col = grid.Col();
    if (col <= 0)
        return;
    bool shown = false;
    for (int r = 1; r < grid.Rows() && !shown; ++r)
        shown = grid.RowHeight(r) > 0;
    if (!shown)
        return;
    grid.setRedraw(false);
    grid.setCol(0);
    button.setGeometry(grid.x() + Twips::ToPixelsX(grid.CellLeft()), grid.y() + Twips::ToPixelsY(grid.CellTop()),
                       Twips::ToPixelsX(grid.CellWidth()), Twips::ToPixelsY(grid.CellHeight()));
    button.raise();
    button.show();
    grid.setCol(col);
    grid.setRedraw(true);
}

int SortedGridItems::GetObjectTypeImage(const QString& type)
{
    static const char* const kTypes[] = {"DIRECTORY", "FUNCTION", "INDEXTYPE", "JAVA CLASS", "JAVA SOURCE",
                                         "MATERIALIZED VIEW", "OPERATOR", "PACKAGE", "PROCEDURE", "QUEUE",
                                         "SEQUENCE", "TABLE", "TYPE", "VIEW", "LIBRARY"};
    for (int i = 0; i < int(sizeof kTypes / sizeof *kTypes); ++i)
        if (type == QLatin1String(kTypes[i]))
            return i + 3;
    return 2;
}
