#pragma once

#include "ora/OraPtr.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class ucMyGrid;
class QToolButton;
class QMenu;

// The worksheet's Variables tab: name, value and type of every variable the statements of
// the current run used, with the values that came back through the in/out parameters. A
// button over the selected value cell opens the value.
class ucMyVariable : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int ColorIndex MEMBER ColorIndex)
public:
    explicit ucMyVariable(QWidget* parent = nullptr);

    QList<QWidget*> GetControls() const;
    void ClearVariables();
    void ClearLastVariables();
    void AddVariable(const QString& name, const QString& value, const QString& type);
    void RefreshVariables();
    void ClearObjects();
    QString rows() const;
    int RowCount() const;
    QString TextMatrix(int row, int col) const;
    void SetTextMatrix(int row, int col, const QString& text);

    int ColorIndex = -1;
    OraDatabasePtr oraDatabase;
    OraSessionPtr oraSession;

    // The cursor window shows a returned REF CURSOR's rows modally; the program installs it.
    using CursorViewerFn = std::function<void(const OraDynasetPtr&, const OraDatabasePtr&, const OraSessionPtr&,
                                              int colorIndex, QWidget* owner)>;
    static CursorViewerFn& CursorViewer();

    // For tests: the value button and its menu.
    QToolButton* MoreButton() const { return m_more; }
    ucMyGrid* Grid() const { return m_grid; }
    // What the button does for the current row, as the click runs it.
    void ButtonClick();
    void ButtonMenuClick(const QString& key);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void RefreshVariableRow(int row);
    void OnSelectionChange(int row, int col);
    void OpenLobVariable();
    void OpenCursorVariable();
    void SaveLobVariable();
    QString CurrentName() const;
    QString CurrentType() const;

    ucMyGrid* m_grid = nullptr;
    QToolButton* m_more = nullptr;
    QMenu* m_menu = nullptr;
};
