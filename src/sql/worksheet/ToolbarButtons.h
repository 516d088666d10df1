#pragma once

#include "sql/worksheet/WorksheetToolbar.h"

#include <QList>
#include <QPointer>

class QAction;
class QToolBar;

// A WorksheetToolbar over a QToolBar: every action with an object name is a button, the
// name its key; the dynamic property "Tag" is its tag and "Image" its image number in the
// icon list named by the toolbar's property "ImageList" ("ilSQlToolbar" when unset).
// A value applies to checkable actions only.
class ToolbarButtons : public WorksheetToolbar {
public:
    explicit ToolbarButtons(QToolBar* toolbar);

    int ButtonCount() const override;
    int IndexOf(const QString& key) const override;
    QString Key(int i) const override;
    QString Tag(int i) const override;
    bool Enabled(int i) const override;
    void SetEnabled(int i, bool on) override;
    int Value(int i) const override;
    void SetValue(int i, int value) override;
    int Image(int i) const override;
    void SetImage(int i, int image) override;
    void Refresh() override;

    QToolBar* Bar() const { return m_bar; }

private:
    QList<QAction*> Buttons() const;
    QAction* At(int i) const; // throws std::out_of_range
    QPointer<QToolBar> m_bar;
};
