#pragma once

#include "common/ChildWindow.h"

#include <QString>
#include <QVector>
#include <QWidget>

#include <memory>

class KeyedToolbar;
class QFrame;
class QLabel;
class QRadioButton;
class QTabBar;
class QTimer;
class QToolButton;
class SessionDetailPanel;
class ucSessionList;

// The session window: the session list of the instance beside (summary layout) or above
// (detail layout) the detail frame of one session, with the tab strip of what the list
// measures, the counts of active, inactive and locked sessions, the time of the last
// refresh, the automatic refresh of the list or of the details, and two splitters.
class frmViewSess : public QWidget, public ChildWindow {
    Q_OBJECT
public:
    explicit frmViewSess(QWidget* parent = nullptr);
    ~frmViewSess() override;

    // --- ChildWindow ----------------------------------------------------------------------
    QWidget* Form() override { return this; }
    QString FormType() const override { return QStringLiteral("frmViewSess"); }
    void Show() override;
    void ResetSQLConnection() override;
    QString reConnect() override;
    QString Loaddb(const QString& server, const QString& user, const QString& pass) override;
    QString ReLoaddb(const QString& server, const QString& user, const QString& pass) override;

    // --- what the user does ---------------------------------------------------------------
    void ToolbarClick(const QString& key);
    void TabClick(int index);
    // An item of the "Auto" menu, by its key ("Off", "5s", ...).
    void ChooseAutoRefresh(const QString& itemKey);
    // The option buttons: 0 the session list, 1 the details.
    void ChooseRefreshTarget(int option);
    void SetSummaryMode(bool summary);
    void ToggleSummaryMode();
    void ApplyHideDetails();
    void LayoutWindow();
    // Drags a splitter as the mouse would: by dx (the vertical one) or dy pixels, then lets go.
    void DragVerticalSplitter(int dx);
    void DragHorizontalSplitter(int dy);

    // --- for tests and the layout ---------------------------------------------------------
    ucSessionList* List() const { return ucSessionList1; }
    KeyedToolbar* Toolbar() const { return Toolbar1; }
    KeyedToolbar* UpperBar() const { return tbUpper; }
    QToolButton* AutoButton() const;
    QRadioButton* RefreshOption(int i) const { return optRef[i]; }
    QTabBar* Tabs() const { return TabStrip1; }
    QLabel* LastRefresh() const { return lbLast; }
    QLabel* StatusLabel(int i) const { return lbStatus[i]; }
    QWidget* DetailArea() const;
    QWidget* VerticalSplitter() const { return PictureV2; }
    QWidget* HorizontalSplitter() const { return Picture2; }
    QTimer* DetailTimer() const { return Timer1; }
    bool Summary() const { return m_summary; }
    bool DetailsHidden() const { return m_detailsHidden; }
    QString RefreshType() const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void Setup();
    void AddWaitClassTabs();
    void UpdateLastTimeButtons();
    void EnableSessionControls(bool on);
    void OnClickSession(const QString& sid, const QString& serial);
    void ShowSessionDetails(qint32 sid, qint32 serial);
    void OnAutoRefreshDetail(int ms);
    // Stops the details' automatic refresh; the "Auto" button then reads off.
    void StopDetailTimer();
    // The list for the tab now selected.
    void TabChanged();
    void DetailTick();
    QString RefreshTarget() const;
    void PaintSplitter(QWidget* bar, bool dragging);
    int ScaleWidthTwips() const;
    int ScaleHeightTwips() const;

    KeyedToolbar* Toolbar1 = nullptr;
    KeyedToolbar* tbUpper = nullptr;
    QRadioButton* optRef[2] = {nullptr, nullptr};
    QTabBar* TabStrip1 = nullptr;
    QFrame* fmStatus = nullptr;
    QLabel* lbLast = nullptr;
    QLabel* lbStatus[3] = {nullptr, nullptr, nullptr};
    QLabel* imgStatus[4] = {nullptr, nullptr, nullptr, nullptr};
    ucSessionList* ucSessionList1 = nullptr;
    QFrame* m_detailPlace = nullptr; // where the detail frame goes
    std::unique_ptr<SessionDetailPanel> ucSessionDetailFrame1;
    QWidget* PictureV2 = nullptr;
    QWidget* Picture2 = nullptr;
    QTimer* Timer1 = nullptr;

    bool m_summary = true;
    bool m_detailsHidden = false;
    int m_horizontalDrag = 0;
    int m_splitLeft = 0; // twips
    int m_splitTop = 3180; // twips
    QPoint m_dragStart;
    bool m_closed = false;
};
