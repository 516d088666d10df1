#pragma once

#include "dba/security/QuotaClauses.h"
#include "dba/security/TabPanel.h"

#include <QWidget>

#include <memory>

class ucMyGrid;

// The Quota tab of the user manager: every tablespace with the user's quota on it, as an
// "Unlimited" check and a size typed in place ("10M", "500K"). GetSQL writes one ALTER USER
// with a QUOTA clause for each changed tablespace. Its queries run on the manager's worker.
class ucUserQuota : public QWidget, public TabPanel {
    Q_OBJECT
public:
    explicit ucUserQuota(QWidget* parent = nullptr);
    ~ucUserQuota() override;

    QWidget* Widget() override { return this; }
    void InitObjects(const TabPanelContext& context) override;
    QList<QWidget*> GetControls() override;
    void Refresh(const QString& grantee, bool asNew) override;
    void Reset() override;
    bool Loading() const override { return m_loading; }
    ScriptSection GetSQL(const QString& grantee) override;

    // The rows as the grid holds them, in its current order.
    QVector<QuotaRow> Rows() const;
    int RowOf(const QString& tablespace) const;

    ucMyGrid* vbGrid = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Both queued as one request; asNew with quotas: the grantee's quotas over the list.
    void Load(bool withQuotas, bool asNew);
    bool ShowTablespaces(const PanelFetch& f);
    void ShowQuotas(const PanelFetch& f, bool asNew);
    void Put(int row, const QuotaRow& q);
    QuotaRow At(int row) const;
    void Failed(const QString& text);

    TabPanelContext m_context;
    std::unique_ptr<WorkerThread> m_ownWorker;
    QString m_grantedTo;
    bool m_widthSet = false;
    bool m_loading = false;
    int m_editRow = 0;
    QString m_editBefore;
};
