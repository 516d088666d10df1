#pragma once

#include "controls/flexgrid/FlexCellStore.h"

#include <QAbstractTableModel>
#include <QColor>

#include <functional>
#include <vector>

// The view's model over a flex grid's cells: view row i is grid row i + 1 and view column j
// grid column j + 1; grid row 0 answers the horizontal header and grid column 0 the
// vertical one. Every change of the cells goes through here so the view always knows it.
// A view that reaches the end asks for more rows through the fetch hook.
class FlexGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FlexGridModel(QObject* parent = nullptr);

    FlexCellStore& Store() { return m_store; }
    const FlexCellStore& Store() const { return m_store; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // What a cell shows, as data() gives it for the display, background, foreground, font and
    // alignment roles; false for an index outside the cells.
    struct Look {
        QString text;
        QColor back;
        QColor fore;
        bool bold = false;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    };
    bool CellLook(const QModelIndex& index, Look* look) const;

    // Grid coordinates (row 0 and column 0 the fixed ones).
    void SetRows(int rows);
    void SetCols(int cols);
    void SetText(int r, int c, const QString& text);
    void SetCellBackColor(int r, int c, quint32 colour);
    void SetCellForeColor(int r, int c, quint32 colour);
    void SetBold(int r, int c, bool bold);
    void Insert(int index, const std::vector<FlexCellStore::Row>& rows);
    void Remove(int r);
    // FlexCellStore::Permute, told to the view as a change of layout; the current cell and
    // the selection stay where they are.
    void Permute(int first, const std::vector<int>& order);

    // Column alignment for the display, Qt flags per grid column.
    void SetAlignment(std::function<Qt::Alignment(int c)> f) { m_alignment = std::move(f); }
    // Whether more rows can be had, and getting them; both unset: none.
    void SetFetchHook(std::function<bool()> canFetch, std::function<void()> fetch);
    void SetColours(const QColor& fore, const QColor& fixedBack, const QColor& fixedFore);

private:
    FlexCellStore m_store;
    std::function<Qt::Alignment(int)> m_alignment;
    std::function<bool()> m_canFetch;
    std::function<void()> m_fetch;
    QColor m_fore;
    QColor m_fixedBack;
    QColor m_fixedFore;
};
