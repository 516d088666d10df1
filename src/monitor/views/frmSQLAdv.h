#pragma once

#include <QString>
#include <QWidget>

class KeyedToolbar;
class frmRunSQL;
class ucRT;

namespace halvane {

// The monitor's SQL Tuning Advisor window: the server's advisor report for one cached
// statement, to save as a text file or copy. One window serves the whole program; every
// statement goes through the monitor's query runner on its one session.
class frmSQLAdv : public QWidget {
    Q_OBJECT
public:
    explicit frmSQLAdv(frmRunSQL& run, QWidget* parent = nullptr);

    // The one window, created on first use.
    static frmSQLAdv* Get(frmRunSQL& run);

    // Tunes the statement (its sql id looked up from the address when not given) and shows
    // the report, or the failure's text in its place.
    void GetAdv(const QString& address, const QString& sqlId);
    void SaveFile();
    void SaveFileAs(const QString& proposed);
    void CopyReport();
    void ToolbarClick(const QString& key);

    ucRT* txtAdv() const { return m_txtAdv; }
    KeyedToolbar* Toolbar1() const { return m_toolbar; }
    QString FileName() const { return m_fileName; }
    QString SqlId() const { return m_sqlId; }
    bool SaveEnabled() const;

    static QString NoStatementText(const QString& address);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    bool WriteTo(const QString& file);

    frmRunSQL& m_run;
    KeyedToolbar* m_toolbar = nullptr;
    ucRT* m_txtAdv = nullptr;
    QString m_fileName;
    QString m_sqlId;
};

} // namespace halvane
