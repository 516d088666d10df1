#pragma once

#include "ora/OraPtr.h"
#include "plsql/ProfilerFigures.h"

#include <QHash>
#include <QPixmap>

#include <QWidget>

class FlexGrid;
class QComboBox;
class QLabel;
class QToolBar;

// The "PL/SQL Profiler" pane of a file tab: the profiler's runs, the units of the chosen
// run, and the chosen unit's source lines with their counts, times and share of the
// unit's time as a bar.
class ucProfiler : public QWidget {
    Q_OBJECT
public:
    explicit ucProfiler(QWidget* parent = nullptr);

    OraDatabasePtr oraDatabase;
    OraSessionPtr oraSession;

    void Refresh();
    void ClearObjects();
    QList<QWidget*> GetControls() const;
    void CopyAllText();

    QComboBox* cmbRun = nullptr;
    QComboBox* cmbUnit = nullptr;
    FlexGrid* msGrid = nullptr;
    QToolBar* Toolbar1 = nullptr;

    // The figures of the lines shown, row 1 first, and the bars drawn in their Tot(%) cells.
    const QVector<ProfilerFigures::Row>& Figures() const { return m_rows; }
    bool HasBar(int row) const { return m_bars.contains(row); }

    static const QString& RunsSql();
    static const QString& UnitsSql();
    static const QString& UnitSql();
    static QString LinesSql();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    bool LoadProfilerRuns();
    void LoadProfilerUnits();
    void LoadProfilerLines();
    void ShowError(const QString& text);
    void ResetGrid();

    QLabel* lbRun = nullptr;
    QLabel* lbUnit = nullptr;
    bool isLoading = false;
    QVector<ProfilerFigures::Row> m_rows;
    QHash<int, QPixmap> m_bars; // by grid row
};
