#pragma once

#include "dba/topsql/PlanStatSql.h"
#include "ora/OraPtr.h"

#include <QVector>
#include <QWidget>

class ucMyGrid3;
struct SqlAreaFetch;

// The cached plan of one statement with the run-time figures the server collected per
// plan line (rows, current-mode and consistent gets, disk reads and writes, elapsed time),
// summed over all executions or of the last one: a flat list, sortable by its headers,
// with a Describe button on the lines that name an object.
class ucPlanStat : public QWidget {
    Q_OBJECT
public:
    explicit ucPlanStat(QWidget* parent = nullptr);

    // Fills the list from the rows of PlanStatSql::Query; false with the failure's text
    // when a row could not be shown (the rows before it stay).
    bool Fill(const SqlAreaFetch& rows, QString& error);
    QList<QWidget*> GetControls() const;
    ucMyGrid3* ucMyPlan() const { return m_grid; }

signals:
    void DescribeObject(const QString& owner, const QString& name);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    bool HasObject(int row) const;

    ucMyGrid3* m_grid = nullptr;
    int m_browseImageIndex = -1;
};
