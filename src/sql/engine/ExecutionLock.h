#pragma once

class WorksheetHost;

// Keeps the user out of a worksheet while it runs: editors stop their completion keys, text
// boxes turn read-only, every other control but the splitter "Picture2" is disabled. The
// worksheet counts as locked while its tab strip is disabled.
class ExecutionLock {
public:
    explicit ExecutionLock(WorksheetHost& host) : m_host(host) {}

    void LockObjects(bool pFlag);
    // LockObjects, then the worksheet's LockExecute event for the SQL window.
    void LockExecute(bool pFlag);
    bool isLocking() const;

private:
    WorksheetHost& m_host;
};
