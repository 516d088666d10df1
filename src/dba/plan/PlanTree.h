#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// One plan line as a plan source gives it, every field as display text (NULL is empty).
struct PlanLine {
    QString id, parent_id, operation, options, optimizer, cost, cardinality, bytes, object_owner, object_name,
        partition_start, partition_stop;
};

// One row of the plan grid: its ten cells (columns 1 to 10), icon and tree data.
struct PlanRow {
    QStringList cells; // Main, Object, Optimizer, Cost, Rows, Bytes, PStart, PStop, Owner, ID
    QString icon;
    qint32 itemData = 0;
    int level = 1;
    bool leaf = true;
    int state = 0;
};

// Builds the plan tree row by row in plan order: the root line is level 1 and a node,
// every other line hangs one level under the nearest earlier row whose id is its parent
// id (which becomes a node), or at level 1 when there is none.
class PlanTree {
public:
    static constexpr int kMaxRows = 32767;

    // Raises std::runtime_error for an id that is not a number or a row beyond the last.
    void Add(const PlanLine& line);
    const QVector<PlanRow>& Rows() const { return m_rows; }
    void Clear() { m_rows.clear(); }

    // "###,###,###": grouped digits without decimals; zero, empty or not a number is empty.
    static QString FormatPlanFigure(const QString& text);
    // "###,###,##0": as above, but a zero shows as "0".
    static QString FormatStatFigure(const QString& text);
    // The plan as indented text: the Main text of row 1, then each row indented by
    // (level * 5 - 5) blanks (at most 248); every line ends with CR LF.
    static QString CopyText(const QStringList& mains, const QVector<int>& levels);

private:
    QVector<PlanRow> m_rows;
};
