#pragma once

#include <QString>

// What the SQL details panel does when a tab is chosen or the statement changes: which
// page loads for which address, and when the advisor runs. The advisor is a server job
// (its task is dropped and made anew), so it runs only when the user chooses its tab, at
// most once in a row for one address, never because the list's row or a timer moved on.
class SqlDetailsDispatch {
public:
    class Target {
    public:
        virtual ~Target() = default;
        virtual void LoadGeneral(const QString& address) = 0;
        virtual void LoadPlan(const QString& address) = 0;
        virtual void LoadObjectStatistics(const QString& address) = 0;
        virtual void LoadPlanStatistics(const QString& address, bool last) = 0;
        // False when the run could not start (another request runs).
        virtual bool RunAdvisor(const QString& address) = 0;
        // The advisor tab shows its last report, which is for another statement than address.
        virtual void AdvisorShowsOther(const QString& address) = 0;
        // The advisor tab comes to the front with its last report, which is for address.
        virtual void AdvisorShowsOwn(const QString& address) = 0;
    };

    explicit SqlDetailsDispatch(Target& target) : m_target(target) {}

    // The user chose a tab (also the one already chosen).
    void Choose(const QString& key);
    // A statement to show: a non-empty address becomes the current one, then the chosen tab
    // loads for it, the advisor excepted.
    void Refresh(const QString& address);

    QString CurrentAddress() const { return m_current; }
    QString CurrentKey() const { return m_key; }
    QString LastAdvisedAddress() const { return m_lastAdvised; }

private:
    void Load(bool byUser);

    Target& m_target;
    QString m_key = QStringLiteral("General");
    QString m_current;
    QString m_lastAdvised;
};
