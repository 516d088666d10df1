#pragma once

#include <QString>
#include <QStringList>

// The File menu's recent files: at most 20 full paths, newest first, compared exactly.
// Kept between runs in "lastfiles.idx", oldest line first.
class RecentFiles {
public:
    static constexpr int kCapacity = 20;

    const QStringList& Files() const { return m_files; }
    // Puts the path on top; one already listed moves there, the oldest falls off a full list.
    void Add(const QString& path);
    // Every non-empty line, oldest first, as if added in that order.
    void LoadText(const QString& text);
    QString SaveText() const;

    void Load(const QString& path);
    // Failures leave the file as it was; nothing is shown.
    void Save(const QString& path) const;
    static QString DefaultPath();

private:
    QStringList m_files;
};
