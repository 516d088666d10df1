#pragma once

#include "objects/PanelFetch.h"
#include "ora/OraPtr.h"

#include <QWidget>

#include <functional>

class QBoxLayout;
class ucMyGrid;

// What one object refers to ("References") and what refers to it ("Referenced By"), as a
// two-node tree. A header click reads both groups again, sorted by that column.
class DetailPanel;

class ucReference : public QWidget {
    Q_OBJECT
public:
    explicit ucReference(QWidget* parent = nullptr);
    // A panel's tree, made on first need: at the end of the frame's layout, in the panel's
    // colours (none below 0).
    static ucReference* CreateIn(QWidget* frame, QBoxLayout* layout, int colorIndex);

    // Runs a query for the tree (on the host's session worker).
    std::function<PanelFetch(const PanelQuery&)> fetch;

    // The host's connection, handed to the Describe window of the browse button.
    OraSessionPtr oraSession;
    OraDatabasePtr oraDatabase;
    QString username;
    QString password; // memory only
    QString servername;
    int ColorIndex = -1;
    bool isSelectAnyTable = false;
    // Takes the host panel's connection for the browse button.
    void BorrowConnection(const DetailPanel& host);

    // Fills the tree; no fetch means an empty grid without columns. Returns the failure's
    // text, empty when both groups were read.
    QString ShowDep(const QString& owner, const QString& name, const QString& type, int orderColumn = 0,
                    const QString& desc = QString());
    void Clear();
    QList<QWidget*> GetControls() const { return findChildren<QWidget*>(); }
    ucMyGrid* Grid() const { return msFlexFrame; }

private:
    void OnBrowseClick(bool* cancel);

    ucMyGrid* msFlexFrame = nullptr;
    QString m_owner, m_name, m_type;
};
