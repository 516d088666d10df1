#pragma once

#include "objects/ObjectListControl.h"

// The objects opened recently, newest first, from a recent-objects file.
class ucRecent : public ObjectListControl {
    Q_OBJECT
public:
    explicit ucRecent(QWidget* parent = nullptr);

    // First call only: loads the file and widens the name column to the list.
    void Initialized(const QString& file);
    void LoadRecentFile(const QString& file);
    // Records the entry, dated today, at the top of the file; reload refills the list
    // from the file loaded last, once initialised.
    void SaveToRecentFile(const QString& recentFile, const QString& name, const QString& type, bool reload);
    QString RecentFile() const { return m_file; }

protected:
    void Refresh() override;
    void OwnTool(const QString& key) override;

private:
    bool m_initialized = false;
    QString m_file;
};
