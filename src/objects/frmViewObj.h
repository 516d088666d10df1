#pragma once

#include "common/ChildWindow.h"
#include "objects/ObjectBrowserHost.h"
#include "objects/ObjectWindowState.h"

#include <QFrame>
#include <QWidget>

#include <array>
#include <memory>
#include <set>

class PopupMenu;
class QFrame;
class QLabel;
class KindTabStrip;
class QToolButton;
class WorkerThread;
class ucObjFm;

// The object window: one browser panel per object kind (0 to 11) on a session of its own,
// each kind either a tab of the strip on the left or a window in the column on the right.
class frmViewObj : public QWidget, public ChildWindow, public ObjectBrowserHost {
    Q_OBJECT
public:
    explicit frmViewObj(QWidget* parent = nullptr);
    ~frmViewObj() override;

    // --- ChildWindow ---------------------------------------------------------------------------
    QWidget* Form() override { return this; }
    QString FormType() const override { return QStringLiteral("frmViewObj"); }
    void ResetSQLConnection() override;
    QString reConnect() override;
    bool isRTBChanging() const { return false; }
    // "SessionWorker": the worker every statement of the window's session runs on.
    QVariant Property(const QString& name) const override;

    // --- ObjectBrowserHost -----------------------------------------------------------------------
    void Executing(bool flag) override;
    void ChangeSchemaTo(int kindIndex) override;
    void SetKindTitle(int kindIndex, const QString& text) override;
    WorkerThread& SessionWorker() override;
    bool Closing() const override { return m_closeWhenIdle; }

    bool isSelectAnyTable = false;

    // --- what the user does -----------------------------------------------------------------------
    // A click on the kind tab at that position (0-based).
    void ClickTab(int position);
    // The main title's right arrow: the selected kind moves to the right-hand column.
    void OpenSelectedOnRight();
    // A kind window's close button: the kind goes back to the end of the strip.
    void CloseKindWindow(int kind);
    void CloseAllKindWindows();
    void Maximize(int kind);
    void Minimize(int kind);
    void LayoutWindow();
    // The tab strip's context menu at a point of the strip.
    void ShowTabMenu(const QPoint& at);

    // --- state read by tests ------------------------------------------------------------------------
    ucObjFm* Panel(int kind) const { return kind >= 0 && kind < 12 ? m_panels[kind] : nullptr; }
    const ObjectWindowState& State() const { return m_state; }
    KindTabStrip* TabStrip1 = nullptr;
    QLabel* lbMTitle = nullptr;
    QString MainTitleTag() const { return m_mainTag; }
    QString KindTitle(int kind) const;
    QWidget* TitleBar(int kind) const { return m_titles[kind].bar; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct KindBar {
        QFrame* bar = nullptr;
        QLabel* icon = nullptr;
        QLabel* caption = nullptr;
        QToolButton* down = nullptr;
        QToolButton* up = nullptr;
        QToolButton* open = nullptr;
        QToolButton* close = nullptr;
    };
    QFrame* MakeTitleBar(QLabel*& icon, QLabel*& caption);
    void SelectKindTab();
    void CreatePanel(int kind);
    void RebuildTabs();
    void UpdateTabEnabled();
    void ReleasePanels();
    void CloseWhenIdle();
    int Px(int twips) const;
    int Tw(int pixels) const;

    ObjectWindowState m_state;
    std::array<ucObjFm*, 12> m_panels{};
    std::array<KindBar, 12> m_titles{};
    QFrame* picMTitle = nullptr;
    QLabel* picTM = nullptr;
    QToolButton* imgMCL = nullptr;
    QToolButton* imgMCenter = nullptr;
    QFrame* Picture1 = nullptr;
    QString m_mainTag;
    std::unique_ptr<WorkerThread> m_worker;
    std::unique_ptr<PopupMenu> m_tabMenu;
    int m_busy = 0;
    bool m_selecting = false;
    bool m_rebuilding = false;
    bool m_splitDrag = false;
    int m_dragKind = -1;
    int m_dragOffset = 0;
    bool m_closed = false;
    bool m_closeWhenIdle = false;
    bool m_loaded = false;
    std::set<int> m_readded; // kinds back in the strip carry their name as tool tip
};
